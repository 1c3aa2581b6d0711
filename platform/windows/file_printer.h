#ifndef ARMORPEN_PLATFORM_WINDOWS_FILE_PRINTER_H
#define ARMORPEN_PLATFORM_WINDOWS_FILE_PRINTER_H

#include <string>
#include <string_view>

#include "platform/appending_printer.h"
#include "platform/printer.h"

namespace armorpen::platform {

// A printer that is a file named by its path (UTF-8), appended to as on
// other systems (the file is created if missing). The bytes are the
// printer's own: "\n" line ends, no translation.
class FilePrinter : public AppendingPrinter {
 public:
  explicit FilePrinter(std::string path);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

 private:
  PrinterReport openFile() override;
  PrinterReport appendToFile(std::string_view bytes) override;
  void closeFile() override;

  std::string path_;
  void* file_ = nullptr;
};

// A printer that cannot print: each page that reaches it is reported with
// the same message, once (for a PDF file that this build cannot draw).
class UnavailablePrinter : public Printer {
 public:
  explicit UnavailablePrinter(PrinterReport report) : report_(std::move(report)) {}

  PrinterReport write(std::string_view text) override;
  PrinterReport finish() override;

 private:
  PrinterReport report_;
  // Whether the current page has been reported; a page with no text yet
  // is not reported.
  bool pageReported_ = false;
  bool afterFormFeed_ = false;
};

}  // namespace armorpen::platform

#endif
