#include "platform/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace armorpen::platform {
namespace {

// The columns the test terminal gives a code point: wide for the CJK and
// emoji the cases type, none for combining marks and joiners.
std::size_t widthOf(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || c == 0x200D || c == 0xFE0F) return 0;
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x1F300 && c <= 0x1FAFF)) return 2;
  return 1;
}

// The code point of the UTF-8 character at `bytes[i]`; `length` its bytes.
char32_t decode(const std::string& bytes, std::size_t i, std::size_t& length) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
  if (b(0) < 0x80) {
    length = 1;
    return b(0);
  }
  length = b(0) >= 0xF0 ? 4 : b(0) >= 0xE0 ? 3 : 2;
  char32_t c = b(0) & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (b(k) & 0x3F);
  return c;
}

// The xterm-like cursor controls the tests give the editor.
struct AnsiControls : CursorControls {
  std::string up(std::size_t rows) const override { return "\x1b[" + std::to_string(rows) + "A"; }
  std::string right(std::size_t columns) const override { return "\x1b[" + std::to_string(columns) + "C"; }
  std::string left(std::size_t columns) const override { return std::string(columns, '\b'); }
  std::string clearToEnd() const override { return "\x1b[J"; }
};

// Just enough of a terminal to check what the editor sends: rows `width`
// cells wide, a code point taking the columns widthOf() gives it, with the
// deferred wrap that xterm-like terminals have (a row's last cell written
// leaves the cursor there until the next character), a wide character that
// does not fit at a row's end going to the next row, a combining mark
// joining the cell written last; "\b", "\r", "\n", ESC [ n A, ESC [ n C
// and ESC [ J.
class Rows {
 public:
  Rows(std::string_view prompt, std::size_t width) : width_(width) {
    cells_.assign(1, std::vector<std::string>(width, " "));
    feed(std::string(prompt));
  }

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const char c = bytes[i];
      if (c == '\x1b') {
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t end = i + 2;
        while (bytes[end] >= '0' && bytes[end] <= '9') ++end;
        const std::size_t count = end == i + 2 ? 0 : std::stoul(bytes.substr(i + 2, end - i - 2));
        if (bytes[end] == 'A') {
          ASSERT_GE(row_, count);
          row_ -= count;
        } else if (bytes[end] == 'J') {
          ASSERT_EQ(count, 0u);
          for (std::size_t x = column_; x < width_; ++x) cells_[row_][x] = " ";
          cells_.resize(row_ + 1);
        } else {
          ASSERT_EQ(bytes[end], 'C');
          column_ = std::min(width_ - 1, column_ + count);
        }
        pendingWrap_ = false;
        i = end + 1;
        continue;
      }
      if (c == '\b') {
        if (column_ > 0) --column_;
        pendingWrap_ = false;
        ++i;
        continue;
      }
      if (c == '\r') {
        column_ = 0;
        pendingWrap_ = false;
        ++i;
        continue;
      }
      if (c == '\n') {
        nextRow();
        ++i;
        continue;
      }
      std::size_t length = 0;
      const char32_t codePoint = decode(bytes, i, length);
      const std::string character = bytes.substr(i, length);
      i += length;
      const std::size_t width = widthOf(codePoint);
      if (width == 0) {
        cells_[lastRow_][lastColumn_] += character;
        continue;
      }
      if (pendingWrap_ || column_ + width > width_) nextRow();
      cells_[row_][column_] = character;
      if (width == 2) cells_[row_][column_ + 1] = "";  // the wide character's right half
      lastRow_ = row_;
      lastColumn_ = column_;
      if (column_ + width == width_) {
        column_ = width_ - 1;
        pendingWrap_ = true;
      } else {
        column_ += width;
      }
    }
  }

  // The rows from the prompt's first, each without trailing blanks, and
  // without the blank rows at the end.
  std::vector<std::string> shown() const {
    std::vector<std::string> rows;
    for (const auto& row : cells_) {
      std::string text;
      for (const auto& cell : row) text += cell;
      text.erase(text.find_last_not_of(' ') + 1);
      rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  std::size_t row() const { return row_; }
  std::size_t column() const { return column_; }
  bool pendingWrap() const { return pendingWrap_; }

 private:
  void nextRow() {
    ++row_;
    column_ = 0;
    pendingWrap_ = false;
    if (row_ >= cells_.size()) cells_.resize(row_ + 1, std::vector<std::string>(width_, " "));
  }

  std::size_t width_;
  std::vector<std::vector<std::string>> cells_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
  bool pendingWrap_ = false;
  // The cell of the last character written, for a combining mark.
  std::size_t lastRow_ = 0;
  std::size_t lastColumn_ = 0;
};

// What the rows should show for a prompt and a line, laid out by the rules
// above, and where the cursor should stand: at the cell after the
// clusters before it.
struct Expected {
  std::vector<std::string> rows;
  std::size_t row = 0;
  std::size_t column = 0;
};

Expected expectedScreen(std::string_view prompt, const std::string& line, std::size_t cursor, std::size_t width) {
  Expected expected;
  std::vector<std::string> rows(1);
  std::size_t column = 0;
  std::size_t lastRow = 0;
  const auto place = [&](std::string_view bytes, std::size_t columns) {
    if (columns == 0) {
      rows[lastRow] += bytes;  // joins the character placed last
      return;
    }
    if (column > 0 && column + columns > width) {
      rows.back().append(width - column, ' ');
      rows.emplace_back();
      column = 0;
    }
    rows.back() += bytes;
    lastRow = rows.size() - 1;
    column += columns;
    if (column >= width) {
      rows.emplace_back();
      column = 0;
    }
  };
  for (const char c : prompt) place(std::string(1, c), 1);
  for (const Cluster& cluster : graphemeClusters(line)) {
    if (cluster.offset == cursor) {
      expected.row = rows.size() - 1;
      expected.column = column;
    }
    // Code point by code point, as the terminal places them.
    for (std::size_t i = cluster.offset; i < cluster.offset + cluster.size;) {
      std::size_t length = 0;
      const std::size_t columns = widthOf(decode(line, i, length));
      place(std::string_view(line).substr(i, length), columns);
      i += length;
    }
  }
  if (cursor == line.size()) {
    expected.row = rows.size() - 1;
    expected.column = column;
  }
  for (std::string& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  expected.rows = rows;
  return expected;
}

struct EditCase {
  const char* name;
  std::vector<std::string> keys;
  std::string entry;
  std::vector<std::string> history = {};
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class LineEditorTest : public ::testing::TestWithParam<EditCase> {};

// Each sequence gives its entry; after every key the screen shows the line
// as it stands with the cursor in its place, on one wide row and on narrow
// rows that the line wraps across (a wide character among them meeting a
// row's end).
TEST_P(LineEditorTest, KeysGiveTheEntryAndTheScreenFollows) {
  const EditCase& c = GetParam();
  const AnsiControls controls;
  for (const auto& [prompt, width] : {std::pair<std::string, std::size_t>{"Diameter: ", 200}, {"#####", 7},
                                      {"######", 7}, {"", 3}, {"#", 2}}) {
    SCOPED_TRACE("prompt \"" + prompt + "\", width " + std::to_string(width));
    LineEditor editor(c.history, controls, prompt, width);
    Rows rows(prompt, width);
    LineEditor::Outcome outcome = LineEditor::Outcome::editing;
    for (const std::string& key : c.keys) {
      ASSERT_EQ(outcome, LineEditor::Outcome::editing);
      std::string display;
      outcome = editor.press(key, display);
      ASSERT_NO_FATAL_FAILURE(rows.feed(display));
      if (outcome != LineEditor::Outcome::editing) break;
      const Expected expected = expectedScreen(prompt, editor.text(), editor.cursor(), width);
      EXPECT_EQ(rows.shown(), expected.rows) << "after key " << testing::PrintToString(key);
      EXPECT_EQ(rows.row(), expected.row) << "after key " << testing::PrintToString(key);
      EXPECT_EQ(rows.column(), expected.column) << "after key " << testing::PrintToString(key);
      EXPECT_FALSE(rows.pendingWrap()) << "after key " << testing::PrintToString(key);
    }
    EXPECT_EQ(outcome, LineEditor::Outcome::entered);
    EXPECT_EQ(editor.text(), c.entry);
  }
}

// Characters of more than one byte and more than one code point.
#define ACUTE "\xcc\x81"             // U+0301, combining
#define ZWJ "\xe2\x80\x8d"           // U+200D, zero-width joiner
#define CJK "\xe4\xb8\xad"           // U+4E2D, wide
#define MAN "\xf0\x9f\x91\xa8"       // U+1F468, wide
#define WOMAN "\xf0\x9f\x91\xa9"     // U+1F469, wide

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorTest,
    ::testing::Values(
        EditCase{"typed", {"1", "2", "\n"}, "12"},
        EditCase{"left_and_insert", {"1", "3", "<Left>", "2", "\n"}, "123"},
        EditCase{"right_past_the_end", {"1", "<Left>", "<Right>", "<Right>", "2", "\n"}, "12"},
        EditCase{"home_and_end", {"2", "3", "<Home>", "1", "<End>", "4", "\n"}, "1234"},
        EditCase{"ctrl_a_ctrl_e_ctrl_b_ctrl_f",
                 {"2", "4", "\x01", "1", "\x05", "5", "\x02", "\x02", "3", "\x06", "\x06", "6", "\n"},
                 "123456"},
        EditCase{"delete_mid_line", {"1", "x", "2", "3", "<Left>", "<Left>", "<Left>", "<Delete>", "\n"}, "123"},
        EditCase{"delete_at_the_end", {"1", "2", "<Delete>", "\n"}, "12"},
        EditCase{"backspace_mid_line", {"1", "x", "2", "3", "<Left>", "<Left>", "\x7f", "\n"}, "123"},
        EditCase{"backspace_at_the_start", {"1", "<Home>", "\x7f", "\b", "\n"}, "1"},
        EditCase{"ctrl_d_deletes_in_a_line", {"1", "2", "3", "<Home>", "\x04", "\n"}, "23"},
        EditCase{"ctrl_k", {"1", "2", "3", "9", "9", "<Left>", "<Left>", "\x0b", "\n"}, "123"},
        EditCase{"ctrl_u", {"9", "9", "1", "2", "3", "<Left>", "<Left>", "<Left>", "\x15", "\n"}, "123"},
        EditCase{"ctrl_w", {"1", "2", " ", "9", "9", "\x17", "\x7f", "3", "\n"}, "123"},
        EditCase{"ctrl_w_over_blanks", {"1", " ", "2", " ", " ", "\x17", "3", "\n"}, "1 3"},
        EditCase{"ctrl_w_mid_line", {"9", "9", " ", "1", "2", "<Left>", "<Left>", "\x17", "\n"}, "12"},
        EditCase{"utf8_character", {"1", "\xc3\xa9", "2", "<Left>", "\x7f", "\n"}, "12"},
        EditCase{"utf8_under_the_cursor", {"\xe2\x82\xac", "1", "<Home>", "<Delete>", "\n"}, "1"},
        EditCase{"utf8_crossed_by_the_cursor", {"\xe2\x82\xac", "\xc3\xa9", "<Home>", "<Right>", "1", "\n"},
                 "\xe2\x82\xac" "1\xc3\xa9"},
        EditCase{"unknown_keys_ignored",
                 {"1", "\x1b[15~", "<F1>", "<Insert>", "<PageUp>", "\x1b", "\x1bx", "\t", "\x14", "\x16", "\x80",
                  "2", "\n"},
                 "12"},
        EditCase{"enter_mid_line", {"1", "2", "<Home>", "\n"}, "12"},
        EditCase{"up_recalls_the_last_entry", {"<Up>", "\n"}, "7", {"3", "7"}},
        EditCase{"up_twice_and_edit", {"<Up>", "<Up>", "\x7f", "4", "\n"}, "4", {"3", "7"}},
        EditCase{"up_stops_at_the_oldest", {"<Up>", "<Up>", "<Up>", "\n"}, "3", {"3", "7"}},
        EditCase{"down_brings_back_the_typed_line", {"5", "<Up>", "<Up>", "<Down>", "<Down>", "\n"}, "5",
                 {"300", "7"}},
        EditCase{"down_below_the_typed_line", {"5", "<Down>", "\n"}, "5", {"3"}},
        EditCase{"ctrl_p_ctrl_n", {"\x10", "\x10", "\x0e", "\n"}, "7", {"3", "7"}},
        EditCase{"long_line_recalled_over_short",
                 {"1", "<Up>", "<Home>", "<Right>", "<Right>", "<Right>", "<Right>", "<Right>", "<Right>",
                  "<Delete>", "<Down>", "2", "\n"},
                 "12", {"123456789"}},
        EditCase{"short_line_recalled_over_long", {"1", "2", "3", "4", "5", "6", "7", "8", "<Up>", "\n"}, "9",
                 {"9"}},
        EditCase{"combining_mark_joins_the_digit_before",
                 {"2", ACUTE, "5", "0", "0", "<Left>", "<Left>", "<Left>", "\x7f", "\n"}, "500"},
        EditCase{"combining_mark_mid_line", {"1", "2", "<Left>", ACUTE, "<Right>", "3", "\n"}, "1" ACUTE "23"},
        EditCase{"delete_takes_base_and_mark", {"e", ACUTE, ACUTE, "1", "<Home>", "<Delete>", "\n"}, "1"},
        EditCase{"combining_mark_with_nothing_before_it", {ACUTE, "1", "<Home>", ACUTE, ZWJ, "\n"}, "1"},
        EditCase{"wide_characters", {CJK, CJK, "1", "<Left>", "<Left>", "\x7f", CJK, "2", "\n"}, CJK "2" CJK "1"},
        EditCase{"wide_characters_across_rows", {"1", CJK, "2", CJK, CJK, "3", "<Home>", "<Delete>", "<End>", "4", "\n"},
                 CJK "2" CJK CJK "34"},
        EditCase{"emoji_with_zwj_is_one_character",
                 {"1", MAN, ZWJ, WOMAN, "2", "<Left>", "<Left>", "\x7f", "3", "\n"}, "3" MAN ZWJ WOMAN "2"},
        EditCase{"emoji_sequence_grows_as_typed", {MAN, ZWJ, WOMAN, "<Home>", "1", "<End>", "\x7f", "\n"}, "1"},
        EditCase{"ctrl_w_over_wide_and_combining", {"1", " ", CJK, "e", ACUTE, "\x17", "2", "\n"}, "1 2"},
        EditCase{"invalid_utf8_and_controls_never_enter",
                 {"1", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc3", "\xa9", "\xc2\x9b", "\xc2\x85",
                  "\x9b", "\x1b", "\x00", "\x1f", "\xe2\x80\xae", "\xe2\x80\x8b", "\xee\x80\x80", "\xe2\x80\xa8",
                  "\xef\xbf\xbe", "2", "\n"},
                 "12"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(LineEditorEndTest, CtrlDOnAnEmptyLineIsTheEndOfInput) {
  const std::vector<std::string> none;
  const AnsiControls controls;
  LineEditor editor(none, controls, "", 80);
  std::string display;
  EXPECT_EQ(editor.press("1", display), LineEditor::Outcome::editing);
  EXPECT_EQ(editor.press("\x7f", display), LineEditor::Outcome::editing);
  display.clear();
  EXPECT_EQ(editor.press("\x04", display), LineEditor::Outcome::endOfInput);
  EXPECT_EQ(display, "");
}

TEST(LineEditorEndTest, AHugePasteStopsAtTheLongestLine) {
  const std::vector<std::string> none;
  const AnsiControls controls;
  LineEditor editor(none, controls, "", 0);  // no rows, so the echo is the characters alone
  std::string display;
  for (int i = 0; i < 5000; ++i) editor.press("1", display);
  EXPECT_EQ(editor.text(), std::string(LineEditor::kMaxEntryBytes, '1'));
  EXPECT_EQ(display, editor.text());
  EXPECT_EQ(editor.press("\n", display), LineEditor::Outcome::entered);
}

TEST(EntryHistoryTest, KeepsEachQuestionsEntriesWithoutEmptyOrRepeatedOnes) {
  EntryHistory history;
  for (const char* entry : {"3", "", "3", "4", "3"}) history.add("Diameter: ", entry);
  history.add("Weight: ", "15");
  EXPECT_EQ(history.of("Diameter: "), (std::vector<std::string>{"3", "4", "3"}));
  EXPECT_EQ(history.of("Weight: "), (std::vector<std::string>{"15"}));
  EXPECT_TRUE(history.of("Thickness: ").empty());
}

}  // namespace
}  // namespace armorpen::platform
