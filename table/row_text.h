#ifndef ARMORPEN_TABLE_ROW_TEXT_H
#define ARMORPEN_TABLE_ROW_TEXT_H

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace armorpen::table {

// A growing block of row text. Rows are written straight into it: reserve
// room, write, hand the end to commit.
class RowText {
 public:
  char* reserve(std::size_t size) {
    if (data_.size() - used_ < size) data_.resize(used_ + size + data_.size() / 2 + 4096);
    return data_.data() + used_;
  }
  void commit(char* end) { used_ = static_cast<std::size_t>(end - data_.data()); }
  void append(std::string_view text) {
    char* out = reserve(text.size());
    std::memcpy(out, text.data(), text.size());
    commit(out + text.size());
  }
  void clear() { used_ = 0; }
  std::string_view view() const { return std::string_view(data_.data(), used_); }
  std::size_t size() const { return used_; }

 private:
  std::vector<char> data_;
  std::size_t used_ = 0;
};

}  // namespace armorpen::table

#endif
