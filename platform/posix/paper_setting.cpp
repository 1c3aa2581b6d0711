#include "platform/posix/paper_setting.h"

#include <langinfo.h>
#include <locale.h>
#include <paper.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "text/quoted.h"

namespace armorpen::platform {

namespace {

// libpaper's tables, open for as long as one of these lives.
struct PaperLibrary {
  PaperLibrary() { paperinit(); }
  ~PaperLibrary() { paperdone(); }
  PaperLibrary(const PaperLibrary&) = delete;
  PaperLibrary& operator=(const PaperLibrary&) = delete;
};

bool fromLibrary(const char* name, PaperSize& paper) {
  const struct paper* found = paperinfo(name);
  if (found == nullptr) return false;
  paper = {papername(found), paperpswidth(found), paperpsheight(found)};
  return true;
}

// The paper of the user's LC_PAPER locale (glibc gives its size in
// millimetres), read without changing the program's own locale.
bool fromLocale(PaperSize& paper) {
  locale_t locale = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  const auto millimetres = [&](nl_item item) {
    // The value is an integer in the pointer itself.
    return static_cast<double>(
        static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(item, locale))));
  };
  const double width = millimetres(_NL_PAPER_WIDTH) * 72 / 25.4;
  const double height = millimetres(_NL_PAPER_HEIGHT) * 72 / 25.4;
  ::freelocale(locale);
  if (!(width > 0 && height > 0)) return false;
  // The locale's size is in whole millimetres; libpaper's in points.
  const struct paper* found = paperfirst();
  while (found != nullptr &&
         !(std::abs(paperpswidth(found) - width) < 2 && std::abs(paperpsheight(found) - height) < 2)) {
    found = papernext(found);
  }
  if (found != nullptr) {
    paper = {papername(found), paperpswidth(found), paperpsheight(found)};
  } else {
    paper = {"locale", width, height};
  }
  return true;
}

}  // namespace

PaperChoice choosePaper() {
  PaperLibrary library;
  PaperChoice choice;
  const char* override = std::getenv("ARMORPEN_PAPER");
  if (override != nullptr && override[0] != '\0') {
    if (fromLibrary(override, choice.paper)) return choice;
    choice.notice = "unknown paper size " + text::quoteValue(override) +
                    " in ARMORPEN_PAPER (try a4 or letter); using the system's paper";
  }
  // libpaper's answer is allocated for the caller.
  std::unique_ptr<char, decltype(&std::free)> system(systempapername(), &std::free);
  if (system != nullptr) {
    if (fromLibrary(system.get(), choice.paper)) return choice;
    if (choice.notice.empty()) {
      choice.notice = "unknown paper size " + text::quoteValue(system.get()) + " in the system's paper setting";
    }
  }
  if (fromLocale(choice.paper)) return choice;
  choice.paper = a4Paper();
  return choice;
}

}  // namespace armorpen::platform
