#ifndef ARMORPEN_PLATFORM_POSIX_FILE_PRINTER_H
#define ARMORPEN_PLATFORM_POSIX_FILE_PRINTER_H

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace armorpen::platform {

// A printer that is a file or a device named by its path: lines are
// appended (the file is created if missing) and written through at every
// line end, so a line is on its way as soon as it is complete. The file is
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

  std::string path_;
  int fd_ = -1;
  // The line in progress: it goes out with its line end.
  std::string pendingLine_;
  // Whether the current page has failed (and said so).
  bool pageFailed_ = false;
};

}  // namespace armorpen::platform

#endif
