#ifndef ARMORPEN_PLATFORM_POSIX_SESSION_PRINTER_H
#define ARMORPEN_PLATFORM_POSIX_SESSION_PRINTER_H

#include <memory>
#include <string_view>

#include "platform/printer.h"
#include "platform/session_end.h"

namespace armorpen::platform {

// The printer of a session, as choosePrinter() reads ARMORPEN_PRINTER:
// - a file name ending in ".pdf": a PDF of the session's pages
//   (PdfFilePrinter);
// - any other file or device: the text, appended (FilePrinter);
// - unset or empty: the print spooler, one job per page; the job is the
//   page's text for a raw queue and a one-page PDF for a queue that takes
//   documents, as the scheduler tells, or as ARMORPEN_PRINT_FORMAT (text
//   or pdf) forces.
// PDF pages are laid out for the paper of choosePaper(). The text file and
// spooler printers bound their waits by `end`.
std::unique_ptr<Printer> openSessionPrinter(const SessionEnd* end = nullptr);

}  // namespace armorpen::platform

#endif
