#include "card_layout.h"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace armorpen::table {

namespace {

constexpr double kMargin = 54;         // points on every side
constexpr double kTitleHeight = 13;    // capitals of the title
constexpr double kLargestType = 8.5;   // capitals of the table's figures
constexpr double kSmallestType = 3;
constexpr double kRowPitch = 2.3;      // a row's height in capital heights
constexpr double kCellPadding = 1.2;   // in capital heights, each side of a cell's text
constexpr double kHeavyRule = 1.2, kLightRule = 0.4;

PlacedText placed(const std::string& text, double x, double y, double height, double align) {
  PlacedText t;
  t.text = text;
  t.x = x;
  t.y = y;
  t.height = height;
  t.align = align;
  const double width = textWidth(text, height);
  t.box = {x - align * width, y - height, x + (1 - align) * width, y + height};
  return t;
}

// `text` cut into lines no wider than `room` at capital height `height`:
// at blanks, or inside a word too long for a line of its own.
std::vector<std::string> wrapped(const std::string& text, double height, double room) {
  std::vector<std::string> lines;
  std::string line;
  const auto fits = [&](const std::string& candidate) { return textWidth(candidate, height) <= room; };
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && fits(line + " " + word)) {
      line += " " + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    // A word wider than a line goes on lines of its own, cut between
    // characters (never inside one).
    while (!fits(word)) {
      std::size_t cut = 0;
      for (std::size_t next = 1; next <= word.size(); ++next) {
        if (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) continue;
        if (!fits(word.substr(0, next))) break;
        cut = next;
      }
      if (cut == 0) break;  // not even one character fits: it stands alone
      lines.push_back(word.substr(0, cut));
      word.erase(0, cut);
    }
    line = word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

double widest(const std::vector<std::string>& texts, double height) {
  double width = 0;
  for (const std::string& text : texts) width = std::max(width, textWidth(text, height));
  return width;
}

}  // namespace

CardPage layOutCard(const CardTable& table, const PaperSize& paper) {
  assert(!table.obliquities.empty() && table.figures.size() == table.ranges.size());
  CardPage page;
  page.width = paper.width;
  page.height = paper.height;
  const double left = kMargin, right = paper.width - kMargin, room = right - left;

  // The title and the subtitle, each line wrapped to the width between
  // the margins.
  const double title = kTitleHeight, small = 6.5;
  double y = kMargin - title * 0.6;
  for (const std::string& line : wrapped(table.title, title, room)) {
    y += title * 2.1;
    page.texts.push_back(placed(line, paper.width / 2, y, title, 0.5));
  }
  y += title * 0.6;
  for (const std::string& part : table.subtitle) {
    for (const std::string& line : wrapped(part, small, room)) {
      y += small * 2.2;
      page.texts.push_back(placed(line, paper.width / 2, y, small, 0.5));
    }
  }
  const double tableTop = y + small * 3;
  const double noteRoom = table.note.empty() ? 0 : small * 7;

  // The type of the table: the largest at which its rows fit the page's
  // height and its columns its width.
  const std::size_t rows = table.ranges.size() + 2;  // two heading rows
  const std::size_t columns = table.obliquities.size();
  double type = std::min(kLargestType, (paper.height - kMargin - noteRoom - tableTop) / (kRowPitch * static_cast<double>(rows)));
  std::vector<std::string> figureTexts(table.obliquities);
  for (const auto& row : table.figures) figureTexts.insert(figureTexts.end(), row.begin(), row.end());
  double rangeWidth = 0, columnWidth = 0;
  for (;; type *= 0.95) {
    rangeWidth = std::max(widest(table.ranges, type), textWidth(table.rangeHeading, type)) + 2 * kCellPadding * type;
    columnWidth = widest(figureTexts, type) + 2 * kCellPadding * type;
    const double figuresWidth = std::max(columnWidth * static_cast<double>(columns),
                                         textWidth(table.figureHeading, type) + 2 * kCellPadding * type);
    columnWidth = figuresWidth / static_cast<double>(columns);
    if (rangeWidth + figuresWidth <= room || type <= kSmallestType) break;
  }
  // Columns a little wider than their figures need, as far as the page
  // allows, so the card reads at arm's length.
  columnWidth = std::min(std::max(columnWidth, type * 9), (room - rangeWidth) / static_cast<double>(columns));
  const double pitch = kRowPitch * type;
  const double tableWidth = rangeWidth + columnWidth * static_cast<double>(columns);
  const double x0 = (paper.width - tableWidth) / 2, x1 = x0 + tableWidth, xFigures = x0 + rangeWidth;
  const double y1 = tableTop + pitch * static_cast<double>(rows);
  const double middle = 0.5;  // a text's middle line halfway down its row

  // Headings.
  page.texts.push_back(placed(table.rangeHeading, x0 + rangeWidth / 2, tableTop + pitch, type, 0.5));
  page.texts.push_back(placed(table.figureHeading, (xFigures + x1) / 2, tableTop + pitch * middle, type, 0.5));
  const double figureRight = widest(figureTexts, type) / 2;
  for (std::size_t c = 0; c < columns; ++c) {
    const double centre = xFigures + columnWidth * (static_cast<double>(c) + 0.5);
    page.texts.push_back(placed(table.obliquities[c], centre, tableTop + pitch * (1 + middle), type, 0.5));
  }
  // The rows: ranges to the right of their column, figures right-aligned
  // about the middle of theirs so that their digits line up.
  for (std::size_t r = 0; r < table.ranges.size(); ++r) {
    const double rowY = tableTop + pitch * (static_cast<double>(r) + 2 + middle);
    page.texts.push_back(placed(table.ranges[r], xFigures - kCellPadding * type, rowY, type, 1));
    for (std::size_t c = 0; c < columns; ++c) {
      const double centre = xFigures + columnWidth * (static_cast<double>(c) + 0.5);
      page.texts.push_back(placed(table.figures[r][c], centre + figureRight, rowY, type, 1));
    }
  }

  // The rules: a heavy frame and rule under the headings, light rules
  // between the columns, under the first heading row and under every
  // fifth range.
  const auto rule = [&](double ax, double ay, double bx, double by, double width) {
    page.rules.push_back({ax, ay, bx, by, width});
  };
  rule(x0, tableTop, x1, tableTop, kHeavyRule);
  rule(x0, y1, x1, y1, kHeavyRule);
  rule(x0, tableTop, x0, y1, kHeavyRule);
  rule(x1, tableTop, x1, y1, kHeavyRule);
  rule(xFigures, tableTop, xFigures, y1, kHeavyRule);
  rule(x0, tableTop + 2 * pitch, x1, tableTop + 2 * pitch, kHeavyRule);
  rule(xFigures, tableTop + pitch, x1, tableTop + pitch, kLightRule);
  for (std::size_t c = 1; c < columns; ++c) {
    const double x = xFigures + columnWidth * static_cast<double>(c);
    rule(x, tableTop + pitch, x, y1, kLightRule);
  }
  for (std::size_t r = 5; r < table.ranges.size(); r += 5) {
    const double ruleY = tableTop + pitch * (static_cast<double>(r) + 2);
    rule(x0, ruleY, x1, ruleY, kLightRule);
  }
  double noteY = y1 + small;
  for (const std::string& line : wrapped(table.note, small, right - x0)) {
    noteY += small * 2.2;
    page.texts.push_back(placed(line, x0, noteY, small, 0));
  }
  return page;
}

}  // namespace armorpen::table
