/*
 * Copies out the smallest of the buffer's room, the chunk size and the text left; the end of the
 * text gives zero.
 */
#include "tests/support/memory_streams.h"

#include <algorithm>
#include <cstring>

namespace armorpen::test_support {

std::size_t MemoryInput::read(char* buffer, std::size_t capacity) {
  const std::size_t count = std::min({capacity, chunkSize_, remaining()});
  if (count > 0) std::memcpy(buffer, text_.data() + position_, count);
  position_ += count;
  return count;
}

}  // namespace armorpen::test_support
