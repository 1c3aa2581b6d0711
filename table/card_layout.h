#ifndef ARMORPEN_TABLE_CARD_LAYOUT_H
#define ARMORPEN_TABLE_CARD_LAYOUT_H

// Where everything of a penetration card goes on its page, in points from
// the paper's top left corner: the title lines above a ruled table whose
// rows are ranges and whose columns are obliquities, the range column on
// the left. Pure: it places texts and rules and draws nothing.

#include <string>
#include <vector>

#include "chart_layout.h"
#include "report/page_layout.h"

namespace armorpen::table {

// The card's figures, as texts ready to print.
struct CardTable {
  std::string title;                   // the gun
  std::vector<std::string> subtitle;   // its inputs, the source of its striking conditions, the date
  std::string rangeHeading;            // "Range (yards)"
  std::string figureHeading;           // over the obliquity columns
  std::vector<std::string> obliquities;  // column headings
  std::vector<std::string> ranges;       // row headings
  std::vector<std::vector<std::string>> figures;  // [range][obliquity]; "-" where there is none
  std::string note;                    // under the table
};

struct CardRule {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  double width = 0.5;
};

struct CardPage {
  double width = 0, height = 0;  // the paper, points
  std::vector<PlacedText> texts;
  std::vector<CardRule> rules;
};

// Lays the card out on `paper`: the type is the largest (up to a limit)
// at which the table fits between the title and the bottom margin.
CardPage layOutCard(const CardTable& table, const PaperSize& paper);

}  // namespace armorpen::table

#endif
