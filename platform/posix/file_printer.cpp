#include "platform/posix/file_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/fd_streams.h"
#include "platform/posix/signal_watch.h"
#include "text/quoted.h"

namespace armorpen::platform {

FilePrinter::FilePrinter(std::string path, const SessionEnd* end)
    : path_(std::move(path)), end_(end) {
  // A FIFO whose reader has gone must give EPIPE, not end the program.
  ignoreBrokenPipes();
}

FilePrinter::~FilePrinter() { closeFile(); }

void FilePrinter::closeFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void FilePrinter::cutBack(off_t sizeBefore, std::size_t written) {
  // What the file held before stays a whole number of sheets: the part of a
  // sheet that went out before the disk filled up (or the file reached its
  // size limit) is taken back, unless another session has appended since.
  struct stat after {};
  if (::fstat(fd_, &after) != 0 || after.st_size != sizeBefore + static_cast<off_t>(written)) return;
  while (::ftruncate(fd_, sizeBefore) != 0 && errno == EINTR) {
  }
}

PrinterReport FilePrinter::openFile() {
  if (fd_ >= 0) return {};
  // Non-blocking only for the open, so a FIFO without a reader fails at
  // once instead of hanging the program; writes then block.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
  if (fd_ < 0) return PrinterReport::fault("cannot open " + text::quoteName(path_) + ": " + std::strerror(errno));
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  return {};
}

PrinterReport FilePrinter::appendToFile(std::string_view bytes) {
  struct stat before {};
  const bool regular = ::fstat(fd_, &before) == 0 && S_ISREG(before.st_mode);
  std::size_t written = 0;
  const int error = writeAll(fd_, bytes, end_, stalled_, &written);
  if (error != 0 && written > 0 && regular) cutBack(before.st_size, written);
  if (error == EAGAIN && stalled_) {
    // The session is ending and the device takes nothing.
    return PrinterReport::fault(text::quoteName(path_) + " did not take the page in time; it may not have been printed");
  }
  if (error != 0) {
    // Opened again for the next page: the trouble may have passed.
    closeFile();
    return PrinterReport::fault("cannot write to " + text::quoteName(path_) + ": " + std::strerror(error));
  }
  return {};
}

}  // namespace armorpen::platform
