#ifndef ARMORPEN_TESTS_SUPPORT_MEMORY_STREAMS_H
#define ARMORPEN_TESTS_SUPPORT_MEMORY_STREAMS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/byte_streams.h"

namespace armorpen::test_support {

// Input from a fixed text. `chunkSize` limits each read, so tests can feed
// the bytes one at a time and see that nothing depends on how reads split.
class MemoryInput : public platform::ByteInput {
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
class StringOutput : public platform::ByteOutput {
 public:
  explicit StringOutput(bool terminal = false) : terminal_(terminal) {}

  void write(std::string_view text) override { text_ += text; }
  bool isTerminal() const override { return terminal_; }

  const std::string& text() const { return text_; }

 private:
  bool terminal_;
  std::string text_;
};

}  // namespace armorpen::test_support

#endif
