#ifndef ARMORPEN_PLATFORM_POSIX_FD_STREAMS_H
#define ARMORPEN_PLATFORM_POSIX_FD_STREAMS_H

#include <string>
#include <string_view>

#include "platform/byte_streams.h"
#include "platform/session_end.h"

namespace armorpen::platform {

class SignalWatch;

// Writes all of the text to the file descriptor, through short writes and
// interruptions. Returns 0, or the errno of the failure.
int writeAll(int fd, std::string_view text);

// The same for an output that lives on, in a session that may have to end:
// once it must (SessionEnd::mustEnd), a write does not block for good (a
// terminal paused with Ctrl-S, a pipe nobody reads). After one stall, which
// it records in stalledWhileEnding, that output's later writes drop their
// text at once. A write the stall cut short returns EAGAIN. `written`, when
// given, is set to the bytes that went out, also when the write failed.
int writeAll(int fd, std::string_view text, const SessionEnd* end, bool& stalledWhileEnding,
             std::size_t* written = nullptr);

// Input from a file descriptor (piped standard input). Each read waits in
// poll together with the signal watch, so a signal ends the wait at once.
// A read error is a console failure, recorded in `end` as "cannot read
// `name`: <reason>", and the input ends there.
class FdInput : public ByteInput {
 public:
  FdInput(int fd, SignalWatch& watch, SessionEnd* end = nullptr,
          std::string name = "standard input")
      : fd_(fd), watch_(watch), end_(end), name_(std::move(name)) {}

  std::size_t read(char* buffer, std::size_t capacity) override;

 private:
  int fd_;
  SignalWatch& watch_;
  SessionEnd* end_;
  std::string name_;
  bool ended_ = false;
};

// Output to a file descriptor (standard output). Whether it is a terminal is
// found out once. The first write that fails is a console failure, recorded
// in `end` as "cannot write `name`: <reason>"; later text is dropped, and
// the session ends at its next console step.
class FdOutput : public ByteOutput {
 public:
  explicit FdOutput(int fd, SessionEnd* end = nullptr, std::string name = "standard output");

  void write(std::string_view text) override;
  bool isTerminal() const override { return terminal_; }

 private:
  int fd_;
  bool terminal_;
  SessionEnd* end_;
  std::string name_;
  bool stalled_ = false;
  bool failed_ = false;
};

}  // namespace armorpen::platform

#endif
