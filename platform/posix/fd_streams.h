#ifndef ARMORPEN_PLATFORM_POSIX_FD_STREAMS_H
#define ARMORPEN_PLATFORM_POSIX_FD_STREAMS_H

#include "platform/byte_streams.h"

namespace armorpen::platform {

class SignalWatch;

// Writes all of the text to the file descriptor, through short writes and
// interruptions. Returns 0, or the errno of the failure.
int writeAll(int fd, std::string_view text);

// The same for an output that lives on: once a signal is ending the
// session, a write does not block for good (a terminal paused with Ctrl-S,
// a pipe nobody reads); after one stall, which it records in
// stalledWhileEnding, that output's later writes drop their text at once.
int writeAll(int fd, std::string_view text, bool& stalledWhileEnding);

// Input from a file descriptor (piped standard input). Each read waits in
// poll together with the signal watch, so a signal ends the wait at once.
// A read error counts as the end of input.
class FdInput : public ByteInput {
 public:
  FdInput(int fd, SignalWatch& watch) : fd_(fd), watch_(watch) {}

  std::size_t read(char* buffer, std::size_t capacity) override;

 private:
  int fd_;
  SignalWatch& watch_;
  bool ended_ = false;
};

// Output to a file descriptor (standard output). Whether it is a terminal is
// found out once. When the output is gone (a closed pipe), the text is
// dropped: the session still ends by its input.
class FdOutput : public ByteOutput {
 public:
  explicit FdOutput(int fd);

  void write(std::string_view text) override;
  bool isTerminal() const override { return terminal_; }

 private:
  int fd_;
  bool terminal_;
  bool stalled_ = false;
};

}  // namespace armorpen::platform

#endif
