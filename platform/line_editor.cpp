#include "platform/line_editor.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "text/utf8.h"

namespace armorpen::platform {

namespace {

// A key that types a character: printable ASCII, or one whole UTF-8
// character of two to four bytes.
bool typesCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  if (key.size() == 1) return lead >= 0x20 && lead < 0x7F;
  const std::size_t length = text::utf8LeadLength(lead);
  if (length == 1 || key.size() != length) return false;
  for (std::size_t i = 1; i < key.size(); ++i) {
    if (!text::utf8Continuation(key[i])) return false;
  }
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The bytes of the character that starts at `offset`.
std::string_view characterAt(std::string_view text, std::size_t offset) {
  assert(offset < text.size());
  std::size_t end = offset + 1;
  while (end < text.size() && text::utf8Continuation(text[end])) ++end;
  return text.substr(offset, end - offset);
}

}  // namespace

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    if (!text::utf8Continuation(c)) ++count;
  }
  return count;
}

const std::vector<std::string>& EntryHistory::of(std::string_view question) const {
  static const std::vector<std::string> none;
  const auto found = entries_.find(question);
  return found == entries_.end() ? none : found->second;
}

void EntryHistory::add(std::string_view question, std::string_view entry) {
  if (entry.empty()) return;
  auto found = entries_.find(question);
  if (found == entries_.end()) found = entries_.emplace(std::string(question), std::vector<std::string>{}).first;
  std::vector<std::string>& list = found->second;
  if (list.empty() || list.back() != entry) list.emplace_back(entry);
}

LineEditor::LineEditor(const std::vector<std::string>& history, std::size_t startColumn, std::size_t width)
    : history_(history),
      startColumn_(width == 0 ? startColumn : startColumn % width),
      width_(width),
      recalled_(history.size()) {}

std::size_t LineEditor::previousCharacter(std::size_t offset) const {
  assert(offset > 0 && offset <= text_.size());
  do {
    --offset;
  } while (offset > 0 && text::utf8Continuation(text_[offset]));
  return offset;
}

std::size_t LineEditor::nextCharacter(std::size_t offset) const {
  assert(offset < text_.size());
  do {
    ++offset;
  } while (offset < text_.size() && text::utf8Continuation(text_[offset]));
  return offset;
}

void LineEditor::moveCursor(std::size_t fromColumn, std::size_t toColumn, std::string_view passed,
                            std::string& display) const {
  if (toColumn > fromColumn) {
    // Forward by writing what lies between.
    display += passed;
    return;
  }
  if (toColumn == fromColumn) return;
  const std::size_t fromRow = width_ == 0 ? 0 : fromColumn / width_;
  const std::size_t toRow = width_ == 0 ? 0 : toColumn / width_;
  if (fromRow == toRow) {
    display.append(fromColumn - toColumn, '\b');
    return;
  }
  display += "\x1b[" + std::to_string(fromRow - toRow) + "A\r";
  if (const std::size_t column = toColumn % width_; column > 0) display += "\x1b[" + std::to_string(column) + "C";
}

void LineEditor::show(std::string text, std::size_t cursor, std::string& display) {
  assert(cursor <= text.size());
  const auto columnOf = [this](std::string_view line, std::size_t offset) {
    return startColumn_ + characterCount(line.substr(0, offset));
  };
  // Where the new line first differs from the old, at a character's start.
  std::size_t same = 0;
  while (same < text.size() && same < text_.size() && text[same] == text_[same]) ++same;
  while (same > 0 && ((same < text.size() && text::utf8Continuation(text[same])) ||
                      (same < text_.size() && text::utf8Continuation(text_[same])))) {
    --same;
  }
  const std::size_t fromColumn = columnOf(text_, cursor_);
  std::size_t at = fromColumn;
  // Whether characters were written up to `at`.
  bool printed = false;
  if (same < text.size() || same < text_.size()) {
    // Redraw from the first change (or from the cursor, if earlier) to the
    // end, blanking what the old line had beyond the new one.
    const std::size_t start = std::min(same, cursor_);
    at = columnOf(text_, start);
    moveCursor(fromColumn, at, {}, display);
    display += std::string_view(text).substr(start);
    const std::size_t newEnd = columnOf(text, text.size());
    const std::size_t oldEnd = columnOf(text_, text_.size());
    if (oldEnd > newEnd) display.append(oldEnd - newEnd, ' ');
    at = std::max(oldEnd, newEnd);
    printed = at > columnOf(text_, start);
  }
  const std::size_t toColumn = columnOf(text, cursor);
  if (toColumn > at) {
    display += std::string_view(text).substr(cursor_, cursor - cursor_);
    at = toColumn;
    printed = true;
  }
  if (printed && width_ > 0 && at % width_ == 0) {
    // A terminal that has just filled a row holds its cursor at that row's
    // end until the next character: write the one under the cursor (or a
    // blank) and step back, so the cursor stands at the next row's start.
    const std::string_view under = at == toColumn && cursor < text.size()
                                       ? characterAt(text, cursor)
                                       : std::string_view(" ");
    display += under;
    display += '\b';
  }
  moveCursor(at, toColumn, {}, display);
  text_ = std::move(text);
  cursor_ = cursor;
}

void LineEditor::recall(std::size_t index, std::string& display) {
  assert(index <= history_.size());
  if (recalled_ == history_.size()) typed_ = text_;
  recalled_ = index;
  std::string line = index == history_.size() ? typed_ : history_[index];
  const std::size_t end = line.size();
  show(std::move(line), end, display);
}

LineEditor::Outcome LineEditor::press(std::string_view key, std::string& display) {
  if (typesCharacter(key)) {
    // As long as a terminal's own line editing takes; more is ignored, so a
    // paste of a huge text cannot make each key cost more and more.
    if (text_.size() + key.size() > kMaxEntryBytes) return Outcome::editing;
    std::string line = text_;
    line.insert(cursor_, key);
    show(std::move(line), cursor_ + key.size(), display);
    return Outcome::editing;
  }
  if (key == "\n") {
    show(text_, text_.size(), display);
    display += '\n';
    return Outcome::entered;
  }
  if (key == "\x04" && text_.empty()) return Outcome::endOfInput;

  if (key == "<Left>" || key == "\x02") {
    if (cursor_ > 0) show(text_, previousCharacter(cursor_), display);
  } else if (key == "<Right>" || key == "\x06") {
    if (cursor_ < text_.size()) show(text_, nextCharacter(cursor_), display);
  } else if (key == "<Home>" || key == "\x01") {
    show(text_, 0, display);
  } else if (key == "<End>" || key == "\x05") {
    show(text_, text_.size(), display);
  } else if (key == "\x7f" || key == "\b") {
    if (cursor_ > 0) {
      const std::size_t start = previousCharacter(cursor_);
      show(text_.substr(0, start) + text_.substr(cursor_), start, display);
    }
  } else if (key == "<Delete>" || key == "\x04") {
    if (cursor_ < text_.size()) show(text_.substr(0, cursor_) + text_.substr(nextCharacter(cursor_)), cursor_, display);
  } else if (key == "\x0b") {  // Ctrl-K
    show(text_.substr(0, cursor_), cursor_, display);
  } else if (key == "\x15") {  // Ctrl-U
    show(text_.substr(cursor_), 0, display);
  } else if (key == "\x17") {  // Ctrl-W
    std::size_t start = cursor_;
    while (start > 0 && isBlank(text_[start - 1])) --start;
    while (start > 0 && !isBlank(text_[start - 1])) --start;
    show(text_.substr(0, start) + text_.substr(cursor_), start, display);
  } else if (key == "<Up>" || key == "\x10") {
    if (recalled_ > 0) recall(recalled_ - 1, display);
  } else if (key == "<Down>" || key == "\x0e") {
    if (recalled_ < history_.size()) recall(recalled_ + 1, display);
  }
  // Any other key changes nothing.
  return Outcome::editing;
}

}  // namespace armorpen::platform
