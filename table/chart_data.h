#ifndef ARMORPEN_TABLE_CHART_DATA_H
#define ARMORPEN_TABLE_CHART_DATA_H

// A chart of one column of the table against one input: one curve for each
// combination of the other inputs (and of the case list's own columns),
// built from the table's CSV text. An empty field (a rejected row, a figure
// the row leaves undefined, a solution that does not exist) is a gap in its
// curve, never a zero.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "units.h"

namespace armorpen::table {

struct ChartCurve {
  std::string label;     // the values that set this curve apart, for the legend
  std::vector<double> x;  // ascending
  std::vector<double> y;  // NaN for a gap
};

struct Chart {
  std::string title;
  std::string subtitle;  // the inputs that are the same on every curve
  std::string xLabel;    // with the unit: "Striking velocity (ft/s)"
  std::string yLabel;
  std::vector<ChartCurve> curves;
};

struct ChartBuild {
  Chart chart;
  std::string error;  // empty when the chart could be built
};

// Where a chart's points lie, before any margin: x over every row, with a
// figure or without, so that gaps at the ends of the swept range show as
// gaps; y over the figures. Infinite (low above high) when there are none.
struct ChartExtent {
  double xLow, xHigh, yLow, yHigh;
};
ChartExtent chartExtent(const Chart& chart);

// `csv`: the table with its header, LF line ends. `x`: an input's base name
// (velocity); `y`: a figure column's base name (nbl, solved_thickness).
// `passThrough`: how many columns a case list put in front; `solved`: the
// base name of the input --solve searches (its column follows the solution,
// it sets no curve apart), or empty.
ChartBuild buildChart(std::string_view csv, std::string_view x, std::string_view y,
                      std::size_t passThrough, UnitSystem units, std::string_view solved = {});

}  // namespace armorpen::table

#endif
