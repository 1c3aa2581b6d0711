#ifndef ARMORPEN_PLATFORM_POSIX_FILE_PRINTER_H
#define ARMORPEN_PLATFORM_POSIX_FILE_PRINTER_H

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/appending_printer.h"
#include "platform/session_end.h"

namespace armorpen::platform {

// A printer that is a file or a device named by its path, appended to
// with O_APPEND (the file is created if missing): each append is one
// write, so a sheet lands in one piece even when other sessions append to
// the same file. An append that fails part way (a full disk, the file-size
// limit) is cut back off a regular file, so the file never ends in a torn
// sheet. Failures name the path in quotes. Once the session must
// end (`end`), a write that stalls gives up after a while.
class FilePrinter : public AppendingPrinter {
 public:
  explicit FilePrinter(std::string path, const SessionEnd* end = nullptr);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

 private:
  PrinterReport openFile() override;
  PrinterReport appendToFile(std::string_view bytes) override;
  void closeFile() override;
  void cutBack(off_t sizeBefore, std::size_t written);

  std::string path_;
  const SessionEnd* end_;
  int fd_ = -1;
  bool stalled_ = false;
};

}  // namespace armorpen::platform

#endif
