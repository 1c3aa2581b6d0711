#ifndef ARMORPEN_TESTS_E2E_SCREEN_H
#define ARMORPEN_TESTS_E2E_SCREEN_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace armorpen::e2e {

// What a terminal shows after the bytes it received: just enough of a
// terminal to read the program's screens. Printable bytes are placed at the
// cursor (one byte a cell, which is right for the ASCII the program writes);
// "\r", "\n", "\b" and the tab move it; of the escape sequences, ESC [ J
// (erase below the cursor, or the whole screen with 2 or 3), ESC [ H
// (cursor to a row and column, default the top left) and ESC [ K (erase in
// the line) act, every other one is consumed and ignored. The screen has no
// bottom and does not wrap: every line since the last clear stays readable.
class Screen {
 public:
  void feed(std::string_view bytes);

  // The lines from the top of the screen to the cursor's line or the last
  // line written, whichever is lower, each without trailing blanks.
  std::vector<std::string> lines() const;

  // The lines joined with "\n" (no "\n" after the last one).
  std::string text() const;

  std::size_t cursorRow() const { return row_; }
  std::size_t cursorColumn() const { return column_; }

  // How many times the whole screen was erased.
  int clears() const { return clears_; }

 private:
  void put(char c);
  void runControlSequence(std::string_view parameters, char final);
  std::string& currentLine();

  std::vector<std::string> cells_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  int clears_ = 0;
  // An escape sequence being read across feeds.
  enum class State { text, escape, controlSequence, otherSequence } state_ = State::text;
  std::string sequence_;
};

}  // namespace armorpen::e2e

#endif
