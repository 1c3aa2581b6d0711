#include "platform/fd_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signal_watch.h"

namespace armorpen::platform {

namespace {

// How long output may stall, once the session is ending, before the rest is
// dropped: a terminal paused with Ctrl-S, or a pipe nobody reads, must not
// keep the program from its orderly end.
constexpr int kEndingOutputWaitMs = 1000;

// Writes while the session is ending: only what the descriptor takes within
// kEndingOutputWaitMs. Once output has stalled, later writes of the same
// output drop their text at once, so a paused terminal costs one wait, not
// one a line. The descriptor is made non-blocking for the write
// alone, since its flags are shared with whoever else holds the terminal.
int writeWhileEnding(int fd, std::string_view text, bool& stalled) {
  if (stalled) return EAGAIN;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  const bool madeNonBlocking = (flags & O_NONBLOCK) == 0;
  if (madeNonBlocking) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int result = 0;
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd out = {fd, POLLOUT, 0};
      if (::poll(&out, 1, kEndingOutputWaitMs) > 0) continue;
      result = EAGAIN;  // stalled: the rest is dropped
      stalled = true;
      break;
    }
    result = written < 0 ? errno : EIO;
    break;
  }
  if (madeNonBlocking) ::fcntl(fd, F_SETFL, flags);
  return result;
}

}  // namespace

int writeAll(int fd, std::string_view text) {
  bool stalled = false;
  return writeAll(fd, text, stalled);
}

int writeAll(int fd, std::string_view text, bool& stalledWhileEnding) {
  while (!text.empty()) {
    // Once a signal ends the session, no write may block for good: an
    // interrupted or stalled write gives up after a short wait.
    if (sessionEndSignal() != 0) return writeWhileEnding(fd, text, stalledWhileEnding);
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor left non-blocking by whoever opened it: wait until it
      // takes more.
      struct pollfd out = {fd, POLLOUT, 0};
      ::poll(&out, 1, -1);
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

void FdOutput::write(std::string_view text) { writeAll(fd_, text, stalled_); }

}  // namespace armorpen::platform
