#include "platform/fd_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signal_watch.h"

namespace armorpen::platform {

int writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      // A blocked write gives up when the session is ending, so a stalled
      // reader cannot keep the program from its end.
      if (sessionEndSignal() != 0) return EINTR;
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever opened it: wait until it
      // takes more.
      struct pollfd out = {fd, POLLOUT, 0};
      if (::poll(&out, 1, -1) < 0 && errno == EINTR && sessionEndSignal() != 0) return EINTR;
      continue;
    }
    return written < 0 ? errno : EIO;
  }
  return 0;
}

std::size_t FdInput::read(char* buffer, std::size_t capacity) {
  while (!ended_) {
    watch_.waitReadable(fd_, -1);
    const ssize_t count = ::read(fd_, buffer, capacity);
    if (count > 0) return static_cast<std::size_t>(count);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    ended_ = true;
  }
  return 0;
}

FdOutput::FdOutput(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

void FdOutput::write(std::string_view text) { writeAll(fd_, text); }

}  // namespace armorpen::platform
