#include "platform/posix/fd_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/posix/signal_watch.h"

namespace armorpen::platform {

namespace {

// How long output may stall, once the session must end, before the rest is
// dropped: a terminal paused with Ctrl-S, or a pipe nobody reads, must not
// keep the program from its orderly end.
constexpr int kEndingOutputWaitMs = 1000;

// Makes a descriptor non-blocking for as long as it lives, and puts its
// flags back afterwards: they are shared with whoever else holds the
// terminal.
class NonBlockingWhile {
 public:
  explicit NonBlockingWhile(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
    if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) ::fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~NonBlockingWhile() {
    if (flags_ >= 0 && (flags_ & O_NONBLOCK) == 0) ::fcntl(fd_, F_SETFL, flags_);
  }
  NonBlockingWhile(const NonBlockingWhile&) = delete;
  NonBlockingWhile& operator=(const NonBlockingWhile&) = delete;

 private:
  int fd_;
  int flags_;
};

int writeAllCounting(int fd, std::string_view text, const SessionEnd* end, bool& stalledWhileEnding,
                     std::size_t& sent);

}  // namespace

int writeAll(int fd, std::string_view text) {
  bool stalled = false;
  return writeAll(fd, text, nullptr, stalled);
}

int writeAll(int fd, std::string_view text, const SessionEnd* end, bool& stalledWhileEnding,
             std::size_t* written) {
  std::size_t sent = 0;
  const int error = writeAllCounting(fd, text, end, stalledWhileEnding, sent);
  if (written != nullptr) *written = sent;
  return error;
}

namespace {

int writeAllCounting(int fd, std::string_view text, const SessionEnd* end, bool& stalledWhileEnding,
                     std::size_t& sent) {
  // Once the session must end, no write may block for good: writes go
  // non-blocking and wait for a stalled descriptor only kEndingOutputWaitMs.
  // After one stall the output's later writes drop their text at once, so a
  // paused terminal costs one wait, not one a line.
  const auto mustEnd = [end] { return end != nullptr ? end->mustEnd() : sessionEndSignal() != 0; };
  std::optional<NonBlockingWhile> ending;
  while (!text.empty()) {
    if (!ending && mustEnd()) {
      if (stalledWhileEnding) return EAGAIN;
      ending.emplace(fd);
    }
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written > 0) {
      text.remove_prefix(static_cast<std::size_t>(written));
      sent += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Not taken at once: a descriptor left non-blocking by whoever opened
      // it, or the session is ending. Wait until it takes more.
      struct pollfd out = {fd, POLLOUT, 0};
      if (::poll(&out, 1, ending ? kEndingOutputWaitMs : -1) == 0 && ending) {
        stalledWhileEnding = true;  // the rest is dropped
        return EAGAIN;
      }
      continue;
    }
    return written < 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace

std::size_t FdInput::read(char* buffer, std::size_t capacity) {
  while (!ended_) {
    watch_.waitReadable(fd_, -1);
    const ssize_t count = ::read(fd_, buffer, capacity);
    if (count > 0) return static_cast<std::size_t>(count);
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (count < 0 && end_ != nullptr) {
      end_->consoleFailed("cannot read " + name_ + ": " + std::strerror(errno));
    }
    ended_ = true;
  }
  return 0;
}

FdOutput::FdOutput(int fd, SessionEnd* end, std::string name)
    : fd_(fd), terminal_(::isatty(fd) == 1), end_(end), name_(std::move(name)) {}

void FdOutput::write(std::string_view text) {
  if (failed_) return;
  const int error = writeAll(fd_, text, end_, stalled_);
  // A stall once the session must end is the bound on the wait, not a
  // failure of the output.
  if (error == 0 || (error == EAGAIN && stalled_)) return;
  failed_ = true;
  if (end_ != nullptr) end_->consoleFailed("cannot write " + name_ + ": " + std::strerror(error));
}

}  // namespace armorpen::platform
