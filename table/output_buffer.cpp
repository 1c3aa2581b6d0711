/*
 * Gathers pending text in memory and hands it to a sink in large writes, trading memory for fewer
 * system calls. Space is reserved, filled and committed; running short of it leads to a flush, a
 * larger buffer or both.
 */
#include "output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace armorpen::table {
namespace {

// Pending text goes out once it reaches this size.
constexpr std::size_t kFlushSize = 1 << 16;

}  // namespace

bool FdSink::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd_, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

OutputBuffer::OutputBuffer(ByteSink& sink) : sink_(sink), buffer_(2 * kFlushSize) {}

void OutputBuffer::append(std::string_view text) {
  char* out = reserve(text.size());
  std::memcpy(out, text.data(), text.size());
  commit(out + text.size());
}

bool OutputBuffer::flush() {
  if (!failed_ && used_ > 0 && !sink_.write(buffer_.data(), used_)) failed_ = true;
  used_ = 0;
  return !failed_;
}

void OutputBuffer::makeRoom(std::size_t size) {
  if (used_ >= kFlushSize) flush();
  // Resizing may move the bytes, so a pointer from an earlier reserve() must not be used after a
  // later one.
  if (buffer_.size() - used_ < size) buffer_.resize(used_ + size + kFlushSize);
}

}  // namespace armorpen::table
