#ifndef ARMORPEN_PLATFORM_POSIX_PAPER_SETTING_H
#define ARMORPEN_PLATFORM_POSIX_PAPER_SETTING_H

#include <string>

#include "report/page_layout.h"

namespace armorpen::platform {

// The paper the printed pages are laid out for, and the text of a printer
// notice when a setting could not be used (empty when all went well).
struct PaperChoice {
  PaperSize paper;
  std::string notice;
};

// The paper named by ARMORPEN_PAPER; else the system's paper setting as
// libpaper reads it (PAPERSIZE, PAPERCONF or /etc/papersize); else the
// paper of the locale's LC_PAPER category; else A4. A name that libpaper
// does not know is passed over, with a notice.
PaperChoice choosePaper();

}  // namespace armorpen::platform

#endif
