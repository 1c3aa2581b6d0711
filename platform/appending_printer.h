#ifndef ARMORPEN_PLATFORM_APPENDING_PRINTER_H
#define ARMORPEN_PLATFORM_APPENDING_PRINTER_H

#include <string>
#include <string_view>

#include "platform/printer.h"

namespace armorpen::platform {

// A printer that appends to a file: what every system's file printer does
// the same way. The complete lines of each write go out in one append, so
// a line is on its way as soon as it is complete and a sheet that Devices
// hands over in one piece lands in one piece; the line in progress waits
// for its line end (or for finish()). The file is opened at the first
// line, so a session that prints nothing leaves no file. A failure to open
// or append is reported once per page; the rest of that page is dropped,
// and the next page (after its form feed) tries again.
//
// Each system's file printer gives the three file calls.
class AppendingPrinter : public Printer {
 public:
  PrinterReport write(std::string_view text) final;
  // Appends the line in progress, if any, and closes the file.
  PrinterReport finish() final;

 protected:
  // Opens the file for appending unless it is open. Reports a fault when
  // it cannot be opened.
  virtual PrinterReport openFile() = 0;
  // Appends all of the bytes to the open file. Reports a fault when they
  // did not all go out; the file may then be closed, to be
  // opened again for the next page.
  virtual PrinterReport appendToFile(std::string_view bytes) = 0;
  virtual void closeFile() = 0;

 private:
  PrinterReport appendLines(std::string_view lines);

  // The line in progress: it goes out with its line end.
  std::string pendingLine_;
  // Whether the current page has failed (and said so).
  bool pageFailed_ = false;
};

}  // namespace armorpen::platform

#endif
