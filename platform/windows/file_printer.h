#ifndef ARMORPEN_PLATFORM_WINDOWS_FILE_PRINTER_H
#define ARMORPEN_PLATFORM_WINDOWS_FILE_PRINTER_H

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace armorpen::platform {

// A printer that is a file named by its path (UTF-8), as on other systems:
// lines are appended (the file is created if missing) and written through
// at every line end, so a line is on its way as soon as it is complete. The
// bytes are the printer's own: "\n" line ends, no translation. The file is
// opened at the first line, so a session that prints nothing leaves no
// file. A failure to open or write is reported once per page; the rest of
// that page is dropped, and the next page tries again.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  std::optional<std::string> write(std::string_view text) override;
  std::optional<std::string> finish() override;

 private:
  std::optional<std::string> writeLines(std::string_view lines);
  std::optional<std::string> failure(std::string message);
  void close();

  std::string path_;
  void* file_ = nullptr;
  // The line in progress: it goes out with its line end.
  std::string pendingLine_;
  // Whether the current page has failed (and said so).
  bool pageFailed_ = false;
};

// A printer that cannot print: each page that reaches it is reported with
// the same message, once (for a PDF file that this build cannot draw).
class UnavailablePrinter : public Printer {
 public:
  explicit UnavailablePrinter(std::string message) : message_(std::move(message)) {}

  std::optional<std::string> write(std::string_view text) override;
  std::optional<std::string> finish() override;

 private:
  std::string message_;
  // Whether the current page has been reported; a page with no text yet
  // is not reported.
  bool pageReported_ = false;
  bool afterFormFeed_ = false;
};

}  // namespace armorpen::platform

#endif
