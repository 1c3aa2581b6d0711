#ifndef ARMORPEN_PLATFORM_WINDOWS_HANDLE_STREAMS_H
#define ARMORPEN_PLATFORM_WINDOWS_HANDLE_STREAMS_H

#include <memory>

#include "platform/byte_streams.h"

namespace armorpen::platform {

class ConsoleControl;

// Input from a file or pipe handle (piped standard input). A thread of its
// own reads the handle, so a wait for input ends at once when a control
// event ends the session (throwing SessionEnded), however long the pipe
// stays silent. A read error counts as the end of input.
class HandleInput : public ByteInput {
 public:
  HandleInput(void* handle, ConsoleControl& control);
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
};

// Output to a file, pipe or console handle (standard output). Bytes are
// written as they stand. A console gets ANSI codes (isTerminal) when it
// takes virtual terminal sequences, which is switched on for the session
// and off again at its end. When the output is gone (a closed pipe), the
// text is dropped: the session still ends by its input.
class HandleOutput : public ByteOutput {
 public:
  explicit HandleOutput(void* handle);
  ~HandleOutput() override;
  HandleOutput(const HandleOutput&) = delete;
  HandleOutput& operator=(const HandleOutput&) = delete;

  void write(std::string_view text) override;
  bool isTerminal() const override { return terminal_; }

 private:
  void* handle_;
  bool terminal_ = false;
  unsigned long savedMode_ = 0;
  bool gone_ = false;
};

}  // namespace armorpen::platform

#endif
