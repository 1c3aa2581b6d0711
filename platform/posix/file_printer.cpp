#include "platform/posix/file_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/fd_streams.h"
#include "platform/posix/signal_watch.h"
#include "platform/quoted.h"

namespace armorpen::platform {

FilePrinter::FilePrinter(std::string path, const SessionEnd* end)
    : path_(std::move(path)), end_(end) {
  // A FIFO whose reader has gone must give EPIPE, not end the program.
  ignoreBrokenPipes();
}

FilePrinter::~FilePrinter() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> FilePrinter::failure(std::string message) {
  if (pageFailed_) return std::nullopt;
  pageFailed_ = true;
  return message;
}

std::optional<std::string> FilePrinter::writeLines(std::string_view lines) {
  std::optional<std::string> result;
  // The page ends after its form feed; a failure of the next one is news.
  const bool endsPage = lines.find('\f') != std::string_view::npos;
  if (!pageFailed_) {
    if (fd_ < 0) {
      // Non-blocking only for the open, so a FIFO without a reader fails
      // at once instead of hanging the program; writes then block.
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                   0666);
      if (fd_ < 0) {
        result = failure("Printer error: cannot open " + quoteName(path_) + ": " + std::strerror(errno));
      } else {
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
      }
    }
    if (fd_ >= 0) {
      if (const int error = writeAll(fd_, lines, end_, stalled_); error == EAGAIN && stalled_) {
        // The session is ending and the device takes nothing.
        result = failure("Printer error: " + quoteName(path_) +
                         " did not take the page in time; it may not have been printed");
      } else if (error != 0) {
        result = failure("Printer error: cannot write to " + quoteName(path_) + ": " + std::strerror(error));
        // Opened again for the next page: the trouble may have passed.
        ::close(fd_);
        fd_ = -1;
      }
    }
  }
  if (endsPage) pageFailed_ = false;
  return result;
}

std::optional<std::string> FilePrinter::write(std::string_view text) {
  const std::size_t lastLineEnd = text.rfind('\n');
  if (lastLineEnd == std::string_view::npos) {
    pendingLine_ += text;
    return std::nullopt;
  }
  std::string lines = std::move(pendingLine_);
  lines += text.substr(0, lastLineEnd + 1);
  pendingLine_ = std::string(text.substr(lastLineEnd + 1));
  return writeLines(lines);
}

std::optional<std::string> FilePrinter::finish() {
  std::optional<std::string> result;
  if (!pendingLine_.empty()) {
    result = writeLines(pendingLine_);
    pendingLine_.clear();
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  return result;
}

}  // namespace armorpen::platform
