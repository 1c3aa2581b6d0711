#include "platform/line_editor.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace armorpen::platform {

namespace {

bool isBlank(std::string_view text, const Cluster& cluster) {
  return text.substr(cluster.offset, cluster.size) == " ";
}

std::string_view bytesOf(std::string_view text, const Cluster& cluster) {
  return text.substr(cluster.offset, cluster.size);
}

// The byte offset where boundary `index` stands.
std::size_t offsetOf(const std::vector<Cluster>& clusters, std::size_t index, std::size_t textSize) {
  return index < clusters.size() ? clusters[index].offset : textSize;
}

// The first boundary at or after byte `offset`.
std::size_t boundaryAtOrAfter(const std::vector<Cluster>& clusters, std::size_t offset) {
  std::size_t index = 0;
  while (index < clusters.size() && clusters[index].offset < offset) ++index;
  return index;
}

}  // namespace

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

LineEditor::LineEditor(const std::vector<std::string>& history, const CursorControls& controls,
                       std::string_view prefix, std::size_t width)
    : history_(history), controls_(controls), prefix_(prefix), width_(width), recalled_(history.size()) {
  resize(width, typed_);  // lays out the empty line; sends nothing that is kept
  typed_.clear();
}

std::size_t LineEditor::cursor() const { return offsetOf(clusters_, cursor_, text_.size()); }

std::size_t LineEditor::cursorRow() const { return width_ == 0 ? 0 : cells_[cursor_] / width_; }

std::size_t LineEditor::cursorColumn() const { return width_ == 0 ? cells_[cursor_] : cells_[cursor_] % width_; }

std::vector<LineEditor::Cell> LineEditor::layout(std::string_view text, const std::vector<Cluster>& clusters) const {
  std::vector<Cell> cells;
  cells.reserve(clusters.size() + 1);
  std::size_t row = 0;
  std::size_t column = startColumn_;
  const auto cell = [&] { return width_ == 0 ? column : row * width_ + column; };
  cells.push_back(cell());
  for (const Cluster& cluster : clusters) {
    advance(text, cluster, row, column, nullptr);
    cells.push_back(cell());
  }
  return cells;
}

void LineEditor::advance(std::string_view text, const Cluster& cluster, std::size_t& row, std::size_t& column,
                         std::string* display) const {
  const auto place = [&](std::string_view bytes, std::size_t columns) {
    if (width_ > 0 && columns > 0 && column > 0 && column + columns > width_) {
      // A wide character that does not fit starts the next row; the cells
      // it leaves are blanked, rather than trusting each terminal to.
      if (display != nullptr) display->append(width_ - column, ' ');
      ++row;
      column = 0;
    }
    if (display != nullptr) *display += bytes;
    column += columns;
    if (width_ > 0 && column >= width_) {
      ++row;
      column = 0;
    }
  };
  const std::string_view bytes = bytesOf(text, cluster);
  if (!cluster.severalWide) {
    place(bytes, cluster.width);
    return;
  }
  // A terminal places each code point of it on its own.
  std::size_t offset = 0;
  for (const CodePointWidth& codePoint : codePointWidths(bytes)) {
    place(bytes.substr(offset, codePoint.size), codePoint.width);
    offset += codePoint.size;
  }
}

void LineEditor::moveBack(Cell from, Cell to, std::string& display) const {
  assert(to <= from);
  if (to == from) return;
  if (width_ == 0 || from / width_ == to / width_) {
    display += controls_.left(from - to);
    return;
  }
  display += controls_.up(from / width_ - to / width_);
  display += '\r';
  if (const std::size_t column = to % width_; column > 0) display += controls_.right(column);
}

void LineEditor::draw(std::string_view text, const std::vector<Cluster>& clusters, const std::vector<Cell>& cells,
                      std::size_t from, std::size_t to, std::string& display) const {
  std::size_t row = width_ == 0 ? 0 : cells[from] / width_;
  std::size_t column = width_ == 0 ? cells[from] : cells[from] % width_;
  for (std::size_t i = from; i < to; ++i) advance(text, clusters[i], row, column, &display);
}

void LineEditor::show(std::string text, std::vector<Cluster> clusters, std::size_t cursor, std::string& display) {
  assert(cursor <= clusters.size());
  std::vector<Cell> cells = layout(text, clusters);
  // The clusters the old and new line share from the start.
  std::size_t same = 0;
  while (same < clusters.size() && same < clusters_.size() && clusters[same].size == clusters_[same].size &&
         clusters[same].offset == clusters_[same].offset &&
         bytesOf(text, clusters[same]) == bytesOf(text_, clusters_[same])) {
    ++same;
  }
  const bool changed = text != text_;
  const Cell from = cells_[cursor_];
  Cell at = from;
  // Whether characters were written up to `at`.
  bool printed = false;
  if (changed) {
    // Redraw from the first change (or from the cursor, if earlier) to the
    // end, blanking what the old line had beyond the new one.
    const std::size_t start = std::min(same, cursor_);
    at = cells_[start];
    moveBack(from, at, display);
    draw(text, clusters, cells, start, clusters.size(), display);
    const Cell newEnd = cells.back();
    const Cell oldEnd = cells_.back();
    if (oldEnd > newEnd) display.append(oldEnd - newEnd, ' ');
    printed = std::max(oldEnd, newEnd) > at;
    at = std::max(oldEnd, newEnd);
  }
  const Cell to = cells[cursor];
  if (to > at) {
    // Forward by writing what lies between.
    draw(text, clusters, cells, cursor_, cursor, display);
    at = to;
    printed = true;
  }
  if (printed && width_ > 0 && at % width_ == 0) {
    // A terminal that has just filled a row holds its cursor at that row's
    // end until the next character: write the one under the cursor (or a
    // blank) and step back, so the cursor stands at the next row's start.
    if (at == to && cursor < clusters.size()) {
      display += bytesOf(text, clusters[cursor]);
      display += controls_.left(std::max<std::size_t>(clusters[cursor].width, 1));
    } else {
      display += ' ';
      display += controls_.left(1);
    }
  }
  moveBack(at, to, display);
  text_ = std::move(text);
  clusters_ = std::move(clusters);
  cells_ = std::move(cells);
  cursor_ = cursor;
}

void LineEditor::drawAll(std::string& display) {
  display += '\r';
  display += controls_.clearToEnd();
  display += prefix_;
  draw(text_, clusters_, cells_, 0, clusters_.size(), display);
  const Cell end = cells_.back();
  const Cell to = cells_[cursor_];
  if (width_ > 0 && end % width_ == 0 && !(prefix_.empty() && text_.empty())) {
    // As in show(): leave the cursor at the start of the next row.
    if (end == to && cursor_ < clusters_.size()) {
      display += bytesOf(text_, clusters_[cursor_]);
      display += controls_.left(std::max<std::size_t>(clusters_[cursor_].width, 1));
    } else {
      display += ' ';
      display += controls_.left(1);
    }
  }
  moveBack(end, to, display);
}

void LineEditor::resize(std::size_t width, std::string& display) {
  // The rows from the prefix's start to the cursor, at the old width.
  const bool laidOut = !cells_.empty();
  const std::size_t rowsBefore = laidOut ? prefixRows_ + cursorRow() : 0;
  width_ = width;
  std::size_t row = 0;
  std::size_t column = 0;
  for (const Cluster& cluster : graphemeClusters(prefix_)) advance(prefix_, cluster, row, column, nullptr);
  prefixRows_ = row;
  startColumn_ = column;
  cells_ = layout(text_, clusters_);
  if (!laidOut) return;
  const std::size_t rowsAfter = prefixRows_ + cursorRow();
  if (const std::size_t rows = std::min(rowsBefore, rowsAfter); rows > 0) display += controls_.up(rows);
  drawAll(display);
}

void LineEditor::redraw(std::string& display) { drawAll(display); }

void LineEditor::recall(std::size_t index, std::string& display) {
  assert(index <= history_.size());
  if (recalled_ == history_.size()) typed_ = text_;
  recalled_ = index;
  std::string line = index == history_.size() ? typed_ : history_[index];
  std::vector<Cluster> clusters = graphemeClusters(line);
  const std::size_t end = clusters.size();
  show(std::move(line), std::move(clusters), end, display);
}

void LineEditor::insert(std::string_view key, std::string& display) {
  // As long as a terminal's own line editing takes; more is ignored, so a
  // paste of a huge text cannot make each key cost more and more.
  if (text_.size() + key.size() > kMaxEntryBytes) return;
  const std::size_t at = cursor();
  std::string line = text_;
  line.insert(at, key);
  std::vector<Cluster> clusters = graphemeClusters(line);
  // A mark with nothing to combine with would draw over the prompt.
  if (std::any_of(clusters.begin(), clusters.end(), [](const Cluster& c) { return c.width == 0; })) return;
  const std::size_t cursor = boundaryAtOrAfter(clusters, at + key.size());
  show(std::move(line), std::move(clusters), cursor, display);
}

void LineEditor::remove(std::size_t from, std::size_t to, std::string& display) {
  assert(from <= to && to <= clusters_.size());
  const std::size_t begin = offsetOf(clusters_, from, text_.size());
  const std::size_t end = offsetOf(clusters_, to, text_.size());
  std::string line = text_.substr(0, begin) + text_.substr(end);
  std::vector<Cluster> clusters = graphemeClusters(line);
  // Found before the clusters are moved: the order in which a call's
  // arguments are made is the compiler's choice.
  const std::size_t cursor = boundaryAtOrAfter(clusters, begin);
  show(std::move(line), std::move(clusters), cursor, display);
}

LineEditor::Outcome LineEditor::press(std::string_view key, std::string& display) {
  if (typableCharacter(key)) {
    insert(key, display);
    return Outcome::editing;
  }
  if (key == "\n") {
    show(text_, clusters_, clusters_.size(), display);
    display += '\n';
    return Outcome::entered;
  }
  if (key == "\x04" && text_.empty()) return Outcome::endOfInput;

  const std::size_t count = clusters_.size();
  if (key == "<Left>" || key == "\x02") {
    if (cursor_ > 0) show(text_, clusters_, cursor_ - 1, display);
  } else if (key == "<Right>" || key == "\x06") {
    if (cursor_ < count) show(text_, clusters_, cursor_ + 1, display);
  } else if (key == "<Home>" || key == "\x01") {
    show(text_, clusters_, 0, display);
  } else if (key == "<End>" || key == "\x05") {
    show(text_, clusters_, count, display);
  } else if (key == "\x7f" || key == "\b") {
    if (cursor_ > 0) remove(cursor_ - 1, cursor_, display);
  } else if (key == "<Delete>" || key == "\x04") {
    if (cursor_ < count) remove(cursor_, cursor_ + 1, display);
  } else if (key == "\x0b") {  // Ctrl-K
    remove(cursor_, count, display);
  } else if (key == "\x15") {  // Ctrl-U
    remove(0, cursor_, display);
  } else if (key == "\x17") {  // Ctrl-W
    std::size_t start = cursor_;
    while (start > 0 && isBlank(text_, clusters_[start - 1])) --start;
    while (start > 0 && !isBlank(text_, clusters_[start - 1])) --start;
    remove(start, cursor_, display);
  } else if (key == "<Up>" || key == "\x10") {
    if (recalled_ > 0) recall(recalled_ - 1, display);
  } else if (key == "<Down>" || key == "\x0e") {
    if (recalled_ < history_.size()) recall(recalled_ + 1, display);
  }
  // Any other key changes nothing.
  return Outcome::editing;
}

}  // namespace armorpen::platform
