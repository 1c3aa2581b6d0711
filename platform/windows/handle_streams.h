#ifndef ARMORPEN_PLATFORM_WINDOWS_HANDLE_STREAMS_H
#define ARMORPEN_PLATFORM_WINDOWS_HANDLE_STREAMS_H

#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_streams.h"
#include "platform/session_end.h"

namespace armorpen::platform {

class ConsoleControl;

// Input from a file or pipe handle (piped standard input). A thread of its
// own reads the handle, so a wait for input ends at once when a control
// event ends the session (throwing SessionEnded), however long the pipe
// stays silent. The end of a pipe or file is the end of input; any other
// read error is a console failure, recorded in `end` as "cannot read
// `name`: <reason>", and the input ends there.
class HandleInput : public ByteInput {
 public:
  HandleInput(void* handle, ConsoleControl& control, SessionEnd* end = nullptr,
              std::string name = "standard input");
  ~HandleInput() override;
  HandleInput(const HandleInput&) = delete;
  HandleInput& operator=(const HandleInput&) = delete;

  std::size_t read(char* buffer, std::size_t capacity) override;

  struct Shared;

 private:
  // Shared with the reading thread, which may outlive this object while it
  // is blocked in a read; the last of the two frees it.
  std::shared_ptr<Shared> shared_;
  ConsoleControl& control_;
  SessionEnd* end_;
  std::string name_;
};

// Output to a file, pipe or console handle (standard output). Bytes are
// written as they stand. A console gets ANSI codes (isTerminal) when it
// takes virtual terminal sequences, which is switched on for the session
// and off again at its end. Once the session must end, a write stalls for
// kEndingOutputWaitMs at most (see writeAll). The first write that fails is
// a console failure, recorded in `end` as "cannot write `name`: <reason>";
// later text is dropped, and the session ends at its next console step.
class HandleOutput : public ByteOutput {
 public:
  explicit HandleOutput(void* handle, SessionEnd* end = nullptr, std::string name = "standard output");
  ~HandleOutput() override;
  HandleOutput(const HandleOutput&) = delete;
  HandleOutput& operator=(const HandleOutput&) = delete;

  void write(std::string_view text) override;
  bool isTerminal() const override { return terminal_; }

 private:
  void* handle_;
  bool terminal_ = false;
  unsigned long savedMode_ = 0;
  SessionEnd* end_;
  std::string name_;
  bool stalled_ = false;
  bool failed_ = false;
};

// Writes all of the text to a handle. Returns 0, or the error code
// (GetLastError) of the failure.
unsigned long writeAll(void* handle, std::string_view text);

// The same for an output that lives on, in a session that may have to end:
// once it must (SessionEnd::mustEnd), a write that has not completed within
// kEndingOutputWaitMs (a pipe nobody reads, a console paused by a
// selection) is cancelled. After one stall, which it records in
// stalledWhileEnding, that output's later writes drop their text at once. A
// write the stall cut short returns ERROR_OPERATION_ABORTED.
unsigned long writeAll(void* handle, std::string_view text, const SessionEnd* end, bool& stalledWhileEnding);

// How long output may stall once the session must end.
inline constexpr unsigned kEndingOutputWaitMs = 1000;

// Writes all of the text to standard output (fd 1) or standard error
// (fd 2). Returns whether it all went out.
bool writeStandardStream(int fd, std::string_view text);

}  // namespace armorpen::platform

#endif
