/*
 * Rebuilds what a terminal would show from the bytes written to it. feed runs a small state
 * machine over them: plain bytes go to put and a finished control sequence goes to
 * runControlSequence, and both work on cells_ at row_ and column_. The state and the partial
 * sequence are kept between calls, so a sequence may be split over two of them. lines and text
 * give the result.
 */
#include "tests/e2e/screen.h"

#include <algorithm>
#include <charconv>

namespace armorpen::e2e {

namespace {

// The numeric parameters of a control sequence ("2;5" gives {2, 5}); an
// empty parameter is 0.
std::vector<std::size_t> numbers(std::string_view parameters) {
  std::vector<std::size_t> result;
  while (true) {
    // Without a ';' find gives npos, which min turns into the rest of the text. The result
    // therefore has at least one value, {0} for empty parameters, and runControlSequence can read
    // values[0] unchecked. from_chars leaves the 0 when there is no number.
    const std::size_t end = std::min(parameters.find(';'), parameters.size());
    std::size_t value = 0;
    std::from_chars(parameters.data(), parameters.data() + end, value);
    result.push_back(value);
    if (end == parameters.size()) break;
    parameters.remove_prefix(end + 1);
  }
  return result;
}

}  // namespace

void Screen::feed(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::text:
        if (byte == 0x1b) {
          state_ = State::escape;
          sequence_.clear();
        } else {
          put(c);
        }
        break;
      case State::escape:
        if (c == '[') {
          state_ = State::controlSequence;
        } else if (byte >= 0x20 && byte <= 0x2f) {
          state_ = State::otherSequence;  // a charset choice such as ESC ( B
        } else {
          state_ = State::text;  // a two-byte sequence, ignored
        }
        break;
      case State::controlSequence:
        // A byte from '@' to '~' ends the sequence: ESC [ 2 ; 5 H arrives here as "2;5" with 'H'
        // and moves the cursor to row_ 1, column_ 4.
        if (byte >= 0x40 && byte <= 0x7e) {
          runControlSequence(sequence_, c);
          state_ = State::text;
        } else {
          sequence_ += c;
        }
        break;
      case State::otherSequence:
        if (byte >= 0x30 && byte <= 0x7e) state_ = State::text;
        break;
    }
  }
}

std::string& Screen::currentLine() {
  if (cells_.size() <= row_) cells_.resize(row_ + 1);
  return cells_[row_];
}

void Screen::put(char c) {
  switch (c) {
    case '\r':
      column_ = 0;
      return;
    case '\n':
      // Keeps the column; the return to column 0 comes from the '\r' that ONLCR adds.
      ++row_;
      return;
    case '\b':
      if (column_ > 0) --column_;
      return;
    case '\t':
      // The next multiple of 8: column 3 goes to 8, and 8 goes to 16.
      column_ = (column_ / 8 + 1) * 8;
      return;
    case '\a':
      return;
    default:
      break;
  }
  std::string& line = currentLine();
  if (line.size() <= column_) line.resize(column_ + 1, ' ');
  line[column_] = c;
  ++column_;
}

void Screen::runControlSequence(std::string_view parameters, char final) {
  if (!parameters.empty() && (parameters[0] == '?' || parameters[0] == '>')) return;  // modes
  const std::vector<std::size_t> values = numbers(parameters);
  switch (final) {
    case 'J':
      if (values[0] == 0) {
        if (cells_.size() > row_) {
          cells_.resize(row_ + 1);
          if (cells_[row_].size() > column_) cells_[row_].resize(column_);
        }
      } else if (values[0] == 1) {
        for (std::size_t r = 0; r < row_ && r < cells_.size(); ++r) cells_[r].clear();
        std::string& line = currentLine();
        // The erased part includes the cell under the cursor, hence column_ + 1.
        std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(std::min(line.size(), column_ + 1)), ' ');
      } else {
        cells_.clear();
        ++clears_;
      }
      break;
    case 'H':
    case 'f':
      // Positions count from 1 in the sequence and from 0 here; a missing or zero value means the
      // first.
      row_ = values[0] == 0 ? 0 : values[0] - 1;
      column_ = values.size() < 2 || values[1] == 0 ? 0 : values[1] - 1;
      break;
    case 'K': {
      std::string& line = currentLine();
      if (values[0] == 0) {
        if (line.size() > column_) line.resize(column_);
      } else if (values[0] == 1) {
        std::fill(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(std::min(line.size(), column_ + 1)), ' ');
      } else {
        line.clear();
      }
      break;
    }
    default:
      break;  // colours, cursor keys mode and the like change nothing we read
  }
}

std::vector<std::string> Screen::lines() const {
  std::vector<std::string> result(cells_.begin(), cells_.end());
  // Rows down to the cursor are included even when nothing was written there.
  if (result.size() <= row_) result.resize(row_ + 1);
  for (std::string& line : result) {
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
  }
  return result;
}

std::string Screen::text() const {
  std::string result;
  const std::vector<std::string> all = lines();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i > 0) result += '\n';
    result += all[i];
  }
  return result;
}

}  // namespace armorpen::e2e
