#ifndef ARMORPEN_TABLE_CHART_DATA_H
#define ARMORPEN_TABLE_CHART_DATA_H

// A chart of one figure column of the table against one input: one curve
// for each combination of the other inputs (and of the case list's own
// columns), built from the rows as values. A figure the row leaves empty (a
// rejected row, a figure the row leaves undefined, a solution that does
// not exist) is a gap in its curve, never a zero.
//
// A curve's label names only what sets it apart from the other curves:
// what all curves share goes in the subtitle.
// Curves that come out identical are drawn once, with their labels joined.
// A curve without a single point says why in the legend ("no complete
// penetration").

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "case_list.h"
#include "row_writer.h"
#include "units.h"

namespace armorpen::table {

struct ChartCurve {
  std::string label;      // what sets this curve apart, for the legend
  std::vector<double> x;  // ascending
  std::vector<double> y;  // NaN for a gap
  std::string note{};     // why the curve has no point at all, for the legend; else empty
};

struct Chart {
  std::string title;
  // What every curve shares, one input to a part: "diameter 3 inches, ",
  // "velocity 1000 and 2000 ft/s" (each but the last ends in ", ").
  std::vector<std::string> subtitleParts;
  std::string xLabel;    // with the unit: "Striking velocity (ft/s)"
  std::string yLabel;
  std::vector<ChartCurve> curves;
};

// What one row gives a chart.
struct ChartRow {
  std::size_t caseIndex = 0;      // into the case list
  std::array<float, kInputCount> inputs{};  // as the row shows them
  float y = std::numeric_limits<float>::quiet_NaN();  // NaN: the field is empty
  bool rejected = false;
};

// A column that names the curves, when the command chooses them: a
// passed-through column of the case list, or an input.
struct LabelColumn {
  enum class Kind { passThrough, input } kind = Kind::input;
  int index = 0;  // into the case list's passed-through columns, or the input
};

struct ChartAxes {
  int x = 0;  // the input along the horizontal axis
  FigureRef y;
  SolvedInput solved = SolvedInput::none;  // its input follows the solution: no curve of its own
  UnitSystem units = UnitSystem::imperial;
  // Rows by range: the rows' obliquity and velocity slots hold the range
  // and the muzzle velocity (by_range.h).
  bool byRange = false;
  // What names each curve, in this order ("3-inch M7, velocity 2600
  // ft/s"); empty: what sets it apart. Curves that these columns do not
  // tell apart keep the label of what sets them apart.
  std::vector<LabelColumn> label{};
};

// Where a chart's points lie, before any margin: x over every row, with a
// figure or without, so that gaps at the ends of the swept range show as
// gaps; y over the figures. Infinite (low above high) when there are none.
struct ChartExtent {
  double xLow, xHigh, yLow, yHigh;
};
ChartExtent chartExtent(const Chart& chart);

// A curve as drawn: runs of points with a figure, cut at the gaps. A run
// is marked where the curve stops beside a gap (its figure stops being
// defined there), and a run of one point is marked, else it would not show.
struct CurvePiece {
  std::size_t first = 0, count = 0;  // points [first, first + count)
  bool markFirst = false, markLast = false;
};
std::vector<CurvePiece> curvePieces(const ChartCurve& curve);

// The chart of `rows`, in the order of the table; `cases` gives the
// passed-through columns of each case.
Chart buildChart(const std::vector<ChartRow>& rows, const CaseList& cases, const ChartAxes& axes);

}  // namespace armorpen::table

#endif
