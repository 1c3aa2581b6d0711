#include "platform/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace armorpen::platform {
namespace {

// Just enough of a terminal to check what the editor sends: cells of one
// character each, rows `width` wide with the deferred wrap that xterm-like
// terminals have (a row's last cell written leaves the cursor there until
// the next character), "\b", "\r", "\n", ESC [ n A and ESC [ n C.
class Rows {
 public:
  Rows(std::size_t startColumn, std::size_t width) : width_(width), column_(startColumn) {
    cells_.assign(1, std::vector<std::string>(width, " "));
    for (std::size_t i = 0; i < startColumn; ++i) cells_[0][i] = "#";  // the prompt
  }

  void feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b') {
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t end = i + 2;
        while (bytes[end] >= '0' && bytes[end] <= '9') ++end;
        const std::size_t count = std::stoul(bytes.substr(i + 2, end - i - 2));
        if (bytes[end] == 'A') {
          ASSERT_GE(row_, count);
          row_ -= count;
        } else {
          ASSERT_EQ(bytes[end], 'C');
          column_ = std::min(width_ - 1, column_ + count);
        }
        pendingWrap_ = false;
        i = end;
      } else if (c == '\b') {
        if (column_ > 0) --column_;
        pendingWrap_ = false;
      } else if (c == '\r') {
        column_ = 0;
        pendingWrap_ = false;
      } else if (c == '\n') {
        ++row_;
        column_ = 0;
        pendingWrap_ = false;
      } else if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
        cells_[lastRow_][lastColumn_] += c;
      } else {
        if (pendingWrap_) {
          ++row_;
          column_ = 0;
          pendingWrap_ = false;
        }
        if (row_ >= cells_.size()) cells_.resize(row_ + 1, std::vector<std::string>(width_, " "));
        cells_[row_][column_] = std::string(1, c);
        lastRow_ = row_;
        lastColumn_ = column_;
        if (column_ + 1 == width_) {
          pendingWrap_ = true;
        } else {
          ++column_;
        }
      }
      if (row_ >= cells_.size()) cells_.resize(row_ + 1, std::vector<std::string>(width_, " "));
    }
  }

  // Everything after the prompt, without trailing blanks.
  std::string text(std::size_t startColumn) const {
    std::string all;
    for (const auto& row : cells_) {
      for (const auto& cell : row) all += cell;
    }
    all.erase(0, startColumn);
    all.erase(all.find_last_not_of(' ') + 1);
    return all;
  }

  // The cursor as a cell number counted from the top left.
  std::size_t position() const { return row_ * width_ + column_; }

 private:
  std::size_t width_;
  std::vector<std::vector<std::string>> cells_;
  std::size_t row_ = 0;
  std::size_t column_;
  bool pendingWrap_ = false;
  // The cell of the last character written, for its UTF-8 continuation.
  std::size_t lastRow_ = 0;
  std::size_t lastColumn_ = 0;
};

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
// rows that the line wraps across.
TEST_P(LineEditorTest, KeysGiveTheEntryAndTheScreenFollows) {
  const EditCase& c = GetParam();
  for (const auto& [startColumn, width] : {std::pair<std::size_t, std::size_t>{10, 200}, {5, 7}, {0, 3}}) {
    SCOPED_TRACE("start column " + std::to_string(startColumn) + ", width " + std::to_string(width));
    LineEditor editor(c.history, startColumn, width);
    Rows rows(startColumn, width);
    LineEditor::Outcome outcome = LineEditor::Outcome::editing;
    for (const std::string& key : c.keys) {
      ASSERT_EQ(outcome, LineEditor::Outcome::editing);
      std::string display;
      outcome = editor.press(key, display);
      ASSERT_NO_FATAL_FAILURE(rows.feed(display));
      if (outcome != LineEditor::Outcome::editing) break;
      std::string shown = editor.text();
      shown.erase(shown.find_last_not_of(' ') + 1);  // a blank shows as nothing
      EXPECT_EQ(rows.text(startColumn), shown) << "after key " << testing::PrintToString(key);
      EXPECT_EQ(rows.position(), startColumn + characterCount(editor.text().substr(0, editor.cursor())))
          << "after key " << testing::PrintToString(key);
    }
    EXPECT_EQ(outcome, LineEditor::Outcome::entered);
    EXPECT_EQ(editor.text(), c.entry);
  }
}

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
                 {"9"}}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST(LineEditorEndTest, CtrlDOnAnEmptyLineIsTheEndOfInput) {
  const std::vector<std::string> none;
  LineEditor editor(none, 0, 80);
  std::string display;
  EXPECT_EQ(editor.press("1", display), LineEditor::Outcome::editing);
  EXPECT_EQ(editor.press("\x7f", display), LineEditor::Outcome::editing);
  display.clear();
  EXPECT_EQ(editor.press("\x04", display), LineEditor::Outcome::endOfInput);
  EXPECT_EQ(display, "");
}

TEST(LineEditorEndTest, AHugePasteStopsAtTheLongestLine) {
  const std::vector<std::string> none;
  LineEditor editor(none, 0, 0);  // no rows, so the echo is the characters alone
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
