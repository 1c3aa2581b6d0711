#ifndef ARMORPEN_PLATFORM_LINE_EDITOR_H
#define ARMORPEN_PLATFORM_LINE_EDITOR_H

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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

// One entry line typed at a terminal, edited as a shell edits its command
// line. It takes key texts as the terminal console reads them (a character,
// a control byte, or a named key such as "<Left>") and says what to send the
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
// escape sequence never enters the line.
//
// The screen: the line starts at column `startColumn` of a terminal
// `width` columns wide (0 when unknown: no wrapping is assumed), and each
// character takes one column. The cursor moves with backspaces on its own
// row, with cursor-up and carriage return across rows, and forward by
// writing the characters it passes over.
class LineEditor {
 public:
  // The longest line, in bytes: what Linux's canonical mode holds.
  static constexpr std::size_t kMaxEntryBytes = 4095;

  enum class Outcome { editing, entered, endOfInput };

  LineEditor(const std::vector<std::string>& history, std::size_t startColumn, std::size_t width);

  // Applies one key; appends the bytes for the terminal to `display`.
  Outcome press(std::string_view key, std::string& display);

  const std::string& text() const { return text_; }
  // The cursor as a byte offset into text(), at a character's start.
  std::size_t cursor() const { return cursor_; }

 private:
  // Replaces the line and cursor, sending what changes on the screen.
  void show(std::string text, std::size_t cursor, std::string& display);
  void moveCursor(std::size_t fromColumn, std::size_t toColumn, std::string_view passed, std::string& display) const;
  void recall(std::size_t index, std::string& display);
  std::size_t previousCharacter(std::size_t offset) const;
  std::size_t nextCharacter(std::size_t offset) const;

  const std::vector<std::string>& history_;
  std::size_t startColumn_;
  std::size_t width_;
  std::string text_;
  std::size_t cursor_ = 0;
  // The history entry shown (history_.size() for the line being typed), and
  // that line kept while an earlier entry is shown.
  std::size_t recalled_;
  std::string typed_;
};

// How many characters (columns) the UTF-8 text takes.
std::size_t characterCount(std::string_view text);

}  // namespace armorpen::platform

#endif
