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

// Input from a fixed text. `chunkSize` limits each read, so tests can feed
// the bytes one at a time and see that nothing depends on how reads split.
class MemoryInput : public ByteInput {
 public:
  explicit MemoryInput(std::string text, std::size_t chunkSize = 4096)
      : text_(std::move(text)), chunkSize_(chunkSize == 0 ? 1 : chunkSize) {}

  std::size_t read(char* buffer, std::size_t capacity) override;

  // Bytes not yet read.
  std::size_t remaining() const { return text_.size() - position_; }

 private:
  std::string text_;
  std::size_t chunkSize_;
  std::size_t position_ = 0;
};

// Output collected in a string.
class StringOutput : public ByteOutput {
 public:
  explicit StringOutput(bool terminal = false) : terminal_(terminal) {}

  void write(std::string_view text) override { text_ += text; }
  bool isTerminal() const override { return terminal_; }

  const std::string& text() const { return text_; }

 private:
  bool terminal_;
  std::string text_;
};

}  // namespace armorpen::platform

#endif
