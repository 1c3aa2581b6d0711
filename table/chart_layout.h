#ifndef ARMORPEN_TABLE_CHART_LAYOUT_H
#define ARMORPEN_TABLE_CHART_LAYOUT_H

// Where everything of a chart goes, in the pixels of its image (y down):
// the title and subtitle, the plotting area, its tick labels and axis
// titles, and the legend. Every text gets a box that holds its ink (the
// widths are those of the sans-serif face the charts are drawn with, with
// room to spare), and the layout keeps every box inside the image and clear
// of every other:
//  - tick labels are spaced so that they never touch, and the y axis title
//    stands clear of the widest of them;
//  - the legend sits beside the plot while its labels are short and few,
//    else below it in as many columns as fit; when even that cannot hold
//    every curve, it labels the first ones and says how many there are;
//  - a text too wide for the image is wrapped (the subtitle) or shortened
//    with an ellipsis (a legend label), never cut off at the edge.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "chart_data.h"

namespace armorpen::table {

struct PixelBox {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool overlaps(const PixelBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool inside(double width, double height) const {
    return left >= 0 && top >= 0 && right <= width && bottom <= height;
  }
};

struct PlacedText {
  std::string text;
  double x = 0, y = 0;   // the anchor: `align` of the way along the text, at its middle line
  double height = 0;     // of capitals, in pixels
  double align = 0;      // 0 left, 0.5 centre, 1 right
  bool vertical = false;  // read upwards
  PixelBox box;
};

// A legend entry's line sample (curve index; none for the closing note).
struct LegendSample {
  std::size_t curve = 0;
  double x0 = 0, x1 = 0, y = 0;
};

struct AxisTicks {
  double low = 0, high = 1;  // the axis range
  double step = 1;           // between major ticks, at multiples of it
  std::vector<double> values;
};

struct ChartLayout {
  double width = 1100, height = 680;
  PixelBox plot;  // the plotting area
  AxisTicks x, y;
  std::vector<PlacedText> texts;
  std::vector<LegendSample> samples;
};

// The width of `text` at capital height `height`, in pixels: enough for
// its ink.
double textWidth(std::string_view text, double height);

// The label of the tick at `value` on an axis with ticks `step` apart.
std::string tickText(double value, double step);

ChartLayout layOutChart(const Chart& chart, double width = 1100, double height = 680);

}  // namespace armorpen::table

#endif
