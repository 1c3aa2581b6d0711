#ifndef ARMORPEN_PLATFORM_POSIX_FILE_PRINTER_H
#define ARMORPEN_PLATFORM_POSIX_FILE_PRINTER_H

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace armorpen::platform {

// A printer that is a file or a device named by its path: the complete
// lines of each write are appended (O_APPEND; the file is created if
// missing) in one write, so a line is on its way as soon as it is complete,
// and a sheet that Devices hands over in one piece lands in one piece even
// when other sessions append to the same file. The file is opened at the
// first line, so a session that prints nothing leaves no file. A failure to
// open or write is reported once per page, naming the path in quotes; the
// rest of that page is dropped, and the next page tries again. Once the
// session must end (`end`), a write that stalls gives up after a while.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path, const SessionEnd* end = nullptr);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  std::optional<std::string> write(std::string_view text) override;
  std::optional<std::string> finish() override;

 private:
  std::optional<std::string> writeLines(std::string_view lines);
  std::optional<std::string> failure(std::string message);

  std::string path_;
  const SessionEnd* end_;
  int fd_ = -1;
  bool stalled_ = false;
  // The line in progress: it goes out with its line end.
  std::string pendingLine_;
  // Whether the current page has failed (and said so).
  bool pageFailed_ = false;
};

}  // namespace armorpen::platform

#endif
