#ifndef ARMORPEN_TABLE_OUTPUT_BUFFER_H
#define ARMORPEN_TABLE_OUTPUT_BUFFER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace armorpen::table {

// Where the table's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes; false when they could not be written.
  virtual bool write(const char* data, std::size_t size) = 0;
};

// Writes to a file descriptor (standard output in the program).
class FdSink final : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool write(const char* data, std::size_t size) override;

 private:
  int fd_;
};

// Collects the bytes, for tests.
class StringSink final : public ByteSink {
 public:
  bool write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

// Rows are composed in a large buffer that goes to the sink in big writes.
// After the first failed write nothing more is written and failed() is true.
class OutputBuffer {
 public:
  explicit OutputBuffer(ByteSink& sink);
  ~OutputBuffer() = default;
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Space for at least `size` bytes at the end of the pending text; write
  // into it and hand the end to commit().
  char* reserve(std::size_t size) {
    if (buffer_.size() - used_ < size) makeRoom(size);
    return buffer_.data() + used_;
  }
  void commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

  void append(std::string_view text);
  // Sends the pending text; returns false once a write has failed.
  bool flush();
  bool failed() const { return failed_; }

 private:
  void makeRoom(std::size_t size);

  ByteSink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace armorpen::table

#endif
