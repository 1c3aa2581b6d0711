#ifndef ARMORPEN_PLATFORM_LINE_EDITOR_H
#define ARMORPEN_PLATFORM_LINE_EDITOR_H

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grapheme_text.h"

namespace armorpen::platform {

// The entries typed so far, one list per question (keyed by its prompt),
// oldest first, for Up and Down.
class EntryHistory {
 public:
  const std::vector<std::string>& of(std::string_view question) const;
  // Keeps a finished entry: not an empty one, nor the same text twice in a
  // row.
  void add(std::string_view question, std::string_view entry);

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> entries_;
};

// What the terminal is sent to move its cursor and to clear, as its own
// capabilities give them. Carriage return is "\r" on every terminal.
class CursorControls {
 public:
  virtual ~CursorControls() = default;
  // Up `rows` rows (at least 1), in the same column.
  virtual std::string up(std::size_t rows) const = 0;
  // Right or left `columns` columns (at least 1), on the same row.
  virtual std::string right(std::size_t columns) const = 0;
  virtual std::string left(std::size_t columns) const = 0;
  // Erases from the cursor to the end of the screen.
  virtual std::string clearToEnd() const = 0;
};

// One entry line typed at a terminal, edited as a shell edits its command
// line. It takes key texts as the key decoder gives them (a character, a
// control byte, or a named key such as "<Left>") and says what to send the
// terminal so that the screen shows the line with the cursor in its place.
//
//   Left, Right, Ctrl-B, Ctrl-F     one character back or forward
//   Home, End, Ctrl-A, Ctrl-E       to the start or the end
//   Backspace (DEL or Ctrl-H)       removes the character before the cursor
//   Delete                          removes the character under the cursor
//   Ctrl-D                          the end of input on an empty line, else
//                                   as Delete
//   Ctrl-K, Ctrl-U                  remove up to the end, or from the start
//   Ctrl-W                          removes the word before the cursor
//   Up, Down, Ctrl-P, Ctrl-N        earlier and later entries of the question
//   Enter                           ends the line
// Every other key, named or not, changes nothing and sends nothing, so an
// escape sequence never enters the line. A character is a grapheme cluster
// (graphemeClusters): the cursor stands only between clusters, and each key
// above moves over or removes whole clusters. A typed key that is not a
// typable character (typableCharacter) changes nothing; nor does one that
// would leave a cluster of no width in the line (a combining mark with
// nothing before it to combine with).
//
// The screen: the line follows `prefix`, the text on the screen since the
// last line end (the prompt), on a terminal `width` columns wide (0 when
// unknown: no wrapping is assumed). Each cluster takes its width in
// columns; a wide one that does not fit at the end of a row starts the
// next. The cursor moves left on its own row, with cursor-up and carriage
// return across rows, and forward by writing the characters it passes over.
class LineEditor {
 public:
  // The longest line, in bytes: what Linux's canonical mode holds.
  static constexpr std::size_t kMaxEntryBytes = 4095;

  enum class Outcome { editing, entered, endOfInput };

  LineEditor(const std::vector<std::string>& history, const CursorControls& controls, std::string_view prefix,
             std::size_t width);

  // Applies one key; appends the bytes for the terminal to `display`.
  Outcome press(std::string_view key, std::string& display);

  // The terminal is now `width` columns wide. Draws the prefix and the line
  // again from the row where the prefix starts, as far as that can be known:
  // a terminal that re-wraps its rows to the new width keeps that row on
  // widening, one that does not keeps it on narrowing; of the two the row
  // nearer the cursor is taken, so nothing above the prefix is erased.
  void resize(std::size_t width, std::string& display);

  // Draws the prefix and the line again from the start of the cursor's row
  // (after the terminal was handed to another program and back).
  void redraw(std::string& display);

  const std::string& text() const { return text_; }
  // The cursor as a byte offset into text(), at a cluster's start.
  std::size_t cursor() const;
  // The cursor's place as the row below the prefix's row (0 for that row)
  // and the column.
  std::size_t cursorRow() const;
  std::size_t cursorColumn() const;

 private:
  // A place on the screen, as a cell number counted along the rows from the
  // start of the prefix's last row.
  using Cell = std::size_t;

  // Replaces the line and cursor (a cluster index of `clusters`), sending
  // what changes on the screen.
  void show(std::string text, std::vector<Cluster> clusters, std::size_t cursor, std::string& display);
  // Where each cluster boundary of the line stands.
  std::vector<Cell> layout(std::string_view text, const std::vector<Cluster>& clusters) const;
  // Moves a place on the screen (row, column) past a cluster of `text`, as
  // the terminal places it; with `display`, appends what draws it there.
  void advance(std::string_view text, const Cluster& cluster, std::size_t& row, std::size_t& column,
               std::string* display) const;
  void moveBack(Cell from, Cell to, std::string& display) const;
  // Writes clusters [from, to) of a line laid out at `cells`.
  void draw(std::string_view text, const std::vector<Cluster>& clusters, const std::vector<Cell>& cells,
            std::size_t from, std::size_t to, std::string& display) const;
  // Draws the prefix and the whole line from the start of the current row.
  void drawAll(std::string& display);
  void recall(std::size_t index, std::string& display);
  void insert(std::string_view key, std::string& display);
  // Removes clusters [from, to); the cursor stands where they were.
  void remove(std::size_t from, std::size_t to, std::string& display);

  const std::vector<std::string>& history_;
  const CursorControls& controls_;
  std::string prefix_;
  std::size_t width_;
  // Where the line starts: the prefix's width on its last row, and how many
  // rows above that the prefix starts.
  std::size_t startColumn_ = 0;
  std::size_t prefixRows_ = 0;
  std::string text_;
  std::vector<Cluster> clusters_;
  std::vector<Cell> cells_;
  std::size_t cursor_ = 0;  // a cluster boundary: 0 to clusters_.size()
  // The history entry shown (history_.size() for the line being typed), and
  // that line kept while an earlier entry is shown.
  std::size_t recalled_;
  std::string typed_;
};

}  // namespace armorpen::platform

#endif
