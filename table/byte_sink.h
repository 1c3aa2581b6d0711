#ifndef ARMORPEN_TABLE_BYTE_SINK_H
#define ARMORPEN_TABLE_BYTE_SINK_H

#include <cstddef>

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

}  // namespace armorpen::table

#endif
