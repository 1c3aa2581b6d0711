#ifndef ARMORPEN_PLATFORM_BYTE_STREAMS_H
#define ARMORPEN_PLATFORM_BYTE_STREAMS_H

#include <cstddef>
#include <string>
#include <string_view>

namespace armorpen::platform {

// A source of input bytes for the scripted console: piped standard input in
// the program, a string in tests.
class ByteInput {
 public:
  virtual ~ByteInput() = default;

  // Waits for input and reads up to `capacity` bytes into `buffer`. Returns
  // the number read, at least 1, or 0 at the end of input. Throws
  // SessionEnded when a session-ending signal arrives during the wait.
  virtual std::size_t read(char* buffer, std::size_t capacity) = 0;
};

// A sink for output bytes: standard output in the program, a string in tests.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;

  // Writes all of the text.
  virtual void write(std::string_view text) = 0;

  // Whether the bytes go to a terminal (which then gets ANSI codes).
  virtual bool isTerminal() const = 0;
};

}  // namespace armorpen::platform

#endif
