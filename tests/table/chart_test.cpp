// Charts: the curves and legend entries a table gives, gaps for undefined
// figures, and files that their own tools can read.

#include <gtest/gtest.h>

#include <unistd.h>

#ifdef ARMORPEN_TEST_HAVE_CAIRO
#include <cairo.h>
#endif

#include <algorithm>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "chart_data.h"
#include "chart_layout.h"
#include "chart_plot.h"
#include "shell_command.h"
#include "temp_dir.h"
#include "table_program.h"
#include "table_test_support.h"

namespace armorpen::table {
namespace {

using armorpen::table::test_support::runTable;

// Tests charts at three stages: the curves and labels built from rows, the placing of their texts,
// and the files drawn from them. Synthetic rows from chartRow go with axes through buildChart to a
// Chart, which layOutChart turns into boxes and ticks and drawChart into a file; other tests run
// the table program itself and read back what it wrote. Tests that need a finished drawing skip
// when chartsAvailable() is false, and the pixel check is built only with Cairo. Files the tests
// write carry the process id in their names, so parallel runs do not overwrite one another.
constexpr int kDiameter = 0, kWeight = 1, kThickness = 2, kObliquity = 4, kVelocity = 5;

// Rows of a chart: the initial inputs with some changed, and a figure.
ChartRow chartRow(std::initializer_list<std::pair<int, float>> inputs, float y,
                  std::size_t caseIndex = 0) {
  ChartRow row;
  // The positions follow the inputs' order: diameter, weight, thickness, quality, obliquity,
  // velocity, elongation. Positions 3 and 6 have no constant above because no test here changes
  // quality or elongation; they turn up as "quality 1" and "elongation 25 percent" in the expected
  // subtitles.
  row.inputs = {3, 15, 3, 1, 0, 1500, 25};
  // Changes are applied in turn, so a field given twice keeps its last value. The field must lie
  // from 0 to 6, as the index is not checked.
  for (const auto& [field, value] : inputs) row.inputs[static_cast<std::size_t>(field)] = value;
  row.y = y;
  row.caseIndex = caseIndex;
  return row;
}

// Holds one empty case rather than none, so that chartRow's default case index of 0 refers to an
// entry that exists, and that entry adds no names to the labels.
CaseList noCases() {
  CaseList cases;
  cases.add(Case{});
  return cases;
}

ChartAxes axes(int x, const char* y, SolvedInput solved = SolvedInput::none) {
  // The figure is dereferenced without a check, so y must name a figure that exists for the given
  // solved input: "solved_thickness" needs SolvedInput::thickness here, for instance. No label
  // columns are chosen, which leaves buildChart to name curves by what varies.
  return ChartAxes{x, *findFigure(y, solved), solved, UnitSystem::imperial, false, {}};
}

// The parts are joined with nothing between them because each part brings its own trailing comma
// and space; the comparisons below would fail if a separator were added here.
std::string subtitleOf(const Chart& chart) {
  std::string text;
  for (const std::string& part : chart.subtitleParts) text += part;
  return text;
}

// Velocity is the x axis, so the 8 rows fall into 2 x 2 = 4 curves of two points. Inputs that vary
// between curves go to the labels, and those that stay fixed go to the subtitle.
TEST(ChartDataTest, OneCurvePerCombinationLabelledByWhatVaries) {
  std::vector<ChartRow> rows;
  for (float thickness : {1.0f, 2.0f}) {
    for (float obliquity : {0.0f, 30.0f}) {
      for (float velocity : {1000.0f, 2000.0f}) {
        // The figure encodes all three inputs, so no two curves coincide and none are merged:
        // thickness 1 at 30 degrees gives 1031 and 1032, thickness 2 at 30 degrees gives 2031 and
        // 2032.
        rows.push_back(chartRow({{kThickness, thickness}, {kObliquity, obliquity}, {kVelocity, velocity}},
                                thickness * 1000 + obliquity + velocity / 1000));
      }
    }
  }
  const Chart chart = buildChart(rows, noCases(), axes(kVelocity, "nbl"));
  ASSERT_EQ(chart.curves.size(), 4u);
  EXPECT_EQ(chart.curves[0].label, "thickness 1 inches, obliquity 0 degrees");
  // Curves keep the order in which their first rows arrive. Obliquity changes faster than
  // thickness in the loops, so index 3 is the last combination, 2 inches at 30 degrees.
  EXPECT_EQ(chart.curves[3].label, "thickness 2 inches, obliquity 30 degrees");
  EXPECT_EQ(chart.curves[0].x, (std::vector<double>{1000, 2000}));
  EXPECT_EQ(chart.xLabel, "Striking velocity (ft/s)");
  EXPECT_EQ(chart.yLabel, "Navy ballistic limit (ft/s)");
  EXPECT_EQ(chart.title, "Navy ballistic limit against striking velocity");
  EXPECT_EQ(subtitleOf(chart), "diameter 3 inches, weight 15 pounds, quality 1, elongation 25 percent");
}

TEST(ChartDataTest, IdenticalCurvesAreDrawnOnceWithTheirLabelsJoined) {
  // The limit does not depend on the velocity: its curves against the
  // obliquity coincide for every velocity, and the velocities go to the
  // subtitle. Two thicknesses of which two coincide keep their own curve.
  std::vector<ChartRow> rows;
  for (float thickness : {1.0f, 2.0f, 3.0f}) {
    for (float velocity : {1000.0f, 2000.0f}) {
      for (float obliquity : {0.0f, 30.0f}) {
        // Thickness 3 borrows the limit of thickness 2, so both give 2000 and 2030, while
        // thickness 1 gives 1000 and 1030. With velocity left out of the figure, the 3 x 2 = 6
        // combinations collapse into two distinct curves.
        const float nbl = (thickness == 3 ? 2 : thickness) * 1000 + obliquity;
        rows.push_back(chartRow({{kThickness, thickness}, {kVelocity, velocity}, {kObliquity, obliquity}}, nbl));
      }
    }
  }
  const Chart chart = buildChart(rows, noCases(), axes(kObliquity, "nbl"));
  ASSERT_EQ(chart.curves.size(), 2u);
  EXPECT_EQ(chart.curves[0].label, "thickness 1 inches");
  EXPECT_EQ(chart.curves[1].label, "thickness 2 and 3 inches");
  EXPECT_EQ(subtitleOf(chart), "diameter 3 inches, weight 15 pounds, quality 1, elongation 25 percent, "
                               "velocity 1000 and 2000 ft/s");
}

TEST(ChartDataTest, CasesAreLabelledByTheirNamesAndWhatVaries) {
  // Each gun brings its own diameter and weight, which vary between curves
  // like the swept obliquity.
  CaseList cases;
  cases.passThroughNames = {"gun"};
  for (const char* gun : {"3-inch M7", "90 mm M3"}) {
    Case entry;
    entry.passThrough = {gun};
    cases.add(entry);
  }
  std::vector<ChartRow> rows;
  // The index doubles as the row's case index, so it has to match the order in which the guns were
  // added to the case list; otherwise a curve would carry the other gun's name.
  for (std::size_t gun : {0u, 1u}) {
    for (float obliquity : {0.0f, 30.0f}) {
      for (float thickness : {1.0f, 2.0f}) {
        rows.push_back(chartRow({{kDiameter, gun == 0 ? 3.0f : 3.54f}, {kWeight, gun == 0 ? 15.0f : 23.4f},
                                 {kObliquity, obliquity}, {kThickness, thickness}},
                                static_cast<float>(gun) * 100 + obliquity + thickness, gun));
      }
    }
  }
  // Thickness is on the x axis, which leaves gun and obliquity to make four curves. Diameter and
  // weight differ between the guns and so join the labels, while quality, velocity and elongation
  // are shared and stay in the subtitle.
  const Chart chart = buildChart(rows, cases, axes(kThickness, "nbl"));
  ASSERT_EQ(chart.curves.size(), 4u);
  EXPECT_EQ(chart.curves[0].label, "3-inch M7, diameter 3 inches, weight 15 pounds, obliquity 0 degrees");
  EXPECT_EQ(chart.curves[3].label, "90 mm M3, diameter 3.54 inches, weight 23.4 pounds, obliquity 30 degrees");
  EXPECT_EQ(subtitleOf(chart), "quality 1, velocity 1500 ft/s, elongation 25 percent");
}

TEST(ChartDataTest, ChosenColumnsNameTheCurvesTheyTellApart) {
  CaseList cases;
  cases.passThroughNames = {"gun", "note"};
  // The third entry has a comma in its name and an empty note, so its label must keep the comma
  // and gain no stray space where the note would stand. The first element spells out its type so
  // that the list's element type can be deduced.
  for (const std::vector<std::string>& fields :
       {std::vector<std::string>{"3-inch M7", "US"}, {"90 mm M3", "US"}, {"76 mm M1, APC", ""}}) {
    Case entry;
    entry.passThrough.assign(fields.begin(), fields.end());
    cases.add(entry);
  }
  std::vector<ChartRow> rows;
  for (std::size_t gun : {0u, 1u, 2u}) {
    for (float obliquity : {0.0f, 30.0f}) {
      for (float thickness : {1.0f, 2.0f}) {
        // The first and third guns share a diameter of 3 inches, so the diameter does not single
        // out a gun, yet it still appears in each default label because it varies across the
        // chart. Weight stays at 15 for all three.
        rows.push_back(chartRow({{kDiameter, gun == 1 ? 3.54f : 3.0f}, {kObliquity, obliquity},
                                 {kThickness, thickness}},
                                static_cast<float>(gun) * 100 + obliquity + thickness, gun));
      }
    }
  }
  using Kind = LabelColumn::Kind;
  // Each choice names label columns by kind and index and gives the labels expected at curves 0, 1
  // and 5. With obliquity changing fastest, those are the first gun at 0 and 30 degrees and the
  // third gun at 30 degrees. The chosen order is the printed order, and a choice that leaves two
  // curves with the same name falls back to the full default labels.
  const struct {
    std::vector<LabelColumn> label;
    std::vector<std::string> expected;  // the first, second and last curve's
  } choices[] = {
      {{}, {"3-inch M7 US, diameter 3 inches, obliquity 0 degrees",
            "3-inch M7 US, diameter 3 inches, obliquity 30 degrees",
            "76 mm M1, APC, diameter 3 inches, obliquity 30 degrees"}},
      // The gun alone tells no two obliquities apart: those keep the label
      // of what sets them apart.
      {{{Kind::passThrough, 0}, {Kind::input, kObliquity}},
       {"3-inch M7, obliquity 0 degrees", "3-inch M7, obliquity 30 degrees", "76 mm M1, APC, obliquity 30 degrees"}},
      {{{Kind::input, kObliquity}, {Kind::passThrough, 0}},
       {"obliquity 0 degrees, 3-inch M7", "obliquity 30 degrees, 3-inch M7", "obliquity 30 degrees, 76 mm M1, APC"}},
      {{{Kind::passThrough, 0}},
       {"3-inch M7 US, diameter 3 inches, obliquity 0 degrees",
        "3-inch M7 US, diameter 3 inches, obliquity 30 degrees",
        "76 mm M1, APC, diameter 3 inches, obliquity 30 degrees"}},
  };
  for (const auto& choice : choices) {
    SCOPED_TRACE(choice.expected[0]);
    ChartAxes chosen = axes(kThickness, "nbl");
    chosen.label = choice.label;
    const Chart chart = buildChart(rows, cases, chosen);
    ASSERT_EQ(chart.curves.size(), 6u);
    EXPECT_EQ(chart.curves[0].label, choice.expected[0]);
    EXPECT_EQ(chart.curves[1].label, choice.expected[1]);
    EXPECT_EQ(chart.curves[5].label, choice.expected[2]);
  }
}

TEST(ChartDataTest, EmptyFiguresAreGapsAndTheSolvedInputSetsNoCurveApart) {
  std::vector<ChartRow> rows;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The solved thickness changes with the solution on every row.
  rows.push_back(chartRow({{kVelocity, 1000}, {kThickness, 1.1f}}, 1.1f));
  // This row has the lowest velocity but is added second, so the test also covers sorting: its NaN
  // has to move to index 0 together with its x.
  rows.push_back(chartRow({{kVelocity, 500}, {kThickness, 0.4f}}, nan));
  rows.push_back(chartRow({{kVelocity, 2000}, {kThickness, 2.9f}}, 2.9f));
  const Chart chart = buildChart(rows, noCases(), axes(kVelocity, "solved_thickness", SolvedInput::thickness));
  ASSERT_EQ(chart.curves.size(), 1u);
  // The solved thickness is a result that happens to be stored among the inputs. Were it treated
  // as a varying input, three rows would make three curves; ignoring it leaves one curve with
  // nothing to name.
  EXPECT_EQ(chart.curves[0].label, "");
  EXPECT_EQ(chart.curves[0].x, (std::vector<double>{500, 1000, 2000}));  // in order of x
  EXPECT_TRUE(std::isnan(chart.curves[0].y[0]));
  EXPECT_EQ(chart.yLabel, "Thickest plate penetrated (inches)");
  const ChartExtent extent = chartExtent(chart);
  EXPECT_EQ(extent.xLow, 500);  // the gap's row still spans the axis
  // The low end of y is taken from the defined figures, 1.1 and 2.9, as the NaN has no height. The
  // cast back to float is needed because 1.1f widened to double differs slightly from the double
  // 1.1.
  EXPECT_FLOAT_EQ(static_cast<float>(extent.yLow), 1.1f);
}

TEST(ChartDataTest, ACurveWithoutAPointSaysWhyInTheLegend) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The note depends on the figure, on what is solved and on whether the rows were rejected. The
  // last entry repeats the figure of the first with rejected rows, which shows that rejection
  // outranks the figure's own explanation.
  const struct {
    const char* figure;
    SolvedInput solved;
    bool rejected;  // the rows of the empty curve
    const char* note;
  } cases[] = {
      {"remaining_velocity", SolvedInput::none, false, "no complete penetration"},
      {"exit_angle", SolvedInput::none, false, "no complete penetration"},
      {"energy_nbl", SolvedInput::none, false, "no figure defined"},
      {"solved_thickness", SolvedInput::thickness, false, "no solution"},
      {"remaining_velocity", SolvedInput::none, true, "every row rejected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.figure);
    std::vector<ChartRow> rows;
    for (float obliquity : {0.0f, 60.0f}) {
      for (float velocity : {1000.0f, 2000.0f}) {
        // The curve at 0 degrees has figures of 500 and 1000, so it must carry no note, while the
        // curve at 60 degrees has nothing but NaN.
        rows.push_back(chartRow({{kObliquity, obliquity}, {kVelocity, velocity}}, obliquity == 0 ? velocity / 2 : nan));
        rows.back().rejected = obliquity != 0 && c.rejected;
      }
    }
    const Chart chart = buildChart(rows, noCases(), axes(kVelocity, c.figure, c.solved));
    ASSERT_EQ(chart.curves.size(), 2u);
    EXPECT_EQ(chart.curves[0].note, "");
    EXPECT_EQ(chart.curves[1].note, c.note);
    EXPECT_EQ(chart.curves[1].label, "obliquity 60 degrees");
    // The legend says it, however long the label.
    Chart longLabel = chart;
    // 400 wide letters cannot fit on a legend line, so the layout has to shorten the label. The
    // check below looks for the note at the very end of a text, which fails if shortening eats
    // into it.
    longLabel.curves[1].label = std::string(400, 'W');
    for (const Chart& drawn : {chart, longLabel}) {
      const ChartLayout layout = layOutChart(drawn);
      bool noted = false;
      for (const PlacedText& t : layout.texts) noted = noted || t.text.ends_with(" (" + std::string(c.note) + ")");
      EXPECT_TRUE(noted);
    }
  }
}

// The gaps at indices 0, 3 and 5 leave three pieces. Indices 1 and 2 have a gap on both sides and
// are marked at both ends; index 4 stands alone and gets a single mark rather than two on the same
// spot; indices 6 and 7 are marked only at the start, because the data simply ends after 7.
TEST(ChartDataTest, ACurveIsMarkedWhereItStopsBesideAGap) {
  const double gap = std::numeric_limits<double>::quiet_NaN();
  ChartCurve curve;
  curve.x = {1, 2, 3, 4, 5, 6, 7, 8};
  curve.y = {gap, 10, 11, gap, 12, gap, 13, 14};
  const std::vector<CurvePiece> pieces = curvePieces(curve);
  // This has to stop the test on a mismatch, since the loop below uses the index of each piece to
  // read the three expected entries.
  ASSERT_EQ(pieces.size(), 3u);
  const struct {
    std::size_t first, count;
    bool markFirst, markLast;
  } expected[] = {{1, 2, true, true}, {4, 1, true, false}, {6, 2, true, false}};
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pieces[i].first, expected[i].first);
    EXPECT_EQ(pieces[i].count, expected[i].count);
    EXPECT_EQ(pieces[i].markFirst, expected[i].markFirst);
    EXPECT_EQ(pieces[i].markLast, expected[i].markLast);
  }
  // A curve defined everywhere is one line without marks.
  curve.y = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(curvePieces(curve).size(), 1u);
  EXPECT_FALSE(curvePieces(curve)[0].markFirst || curvePieces(curve)[0].markLast);
}

TEST(RowFigureTest, FieldsARowLeavesEmptyAreNaN) {
  // Below the limit at low obliquity: no energy ratio, no exit figures.
  RunInputs slow;
  slow.strikingVelocity = 1000;
  Row low = evaluateRow(slow);
  ASSERT_TRUE(low.accepted());
  RowOutput row;
  row.row = &low;
  // The lambda captures the row by reference and the row holds a pointer, so pointing it at
  // another evaluated row later changes what the same lambda reads.
  const auto figure = [&](const char* name) {
    return rowFigure(row, *findFigure(name, SolvedInput::thickness), UnitSystem::imperial);
  };
  EXPECT_EQ(figure("nbl"), 1583);
  EXPECT_EQ(figure("velocity"), 1000);
  EXPECT_TRUE(std::isnan(figure("energy_ratio")));
  EXPECT_TRUE(std::isnan(figure("remaining_velocity")));
  // The name is known when thickness is solved, but this row carries no solution, so its value is
  // NaN. That differs from "solved_obliquity", which is no figure at all here and gives an empty
  // optional.
  EXPECT_TRUE(std::isnan(figure("solved_thickness")));
  EXPECT_FALSE(findFigure("solved_obliquity", SolvedInput::thickness).has_value());
  // A weight of zero makes the model reject the row, and then even the limit, defined for the
  // first row, must read as NaN.
  slow.weight = 0;
  Row rejected = evaluateRow(slow);
  row.row = &rejected;
  EXPECT_TRUE(std::isnan(figure("nbl")));
}

// Charts whose texts crowd: many curves, long labels, wide figures.
std::vector<Chart> crowdedCharts() {
  std::vector<Chart> charts;
  // Gives n curves of 21 points with x from 500 to 3500. Curve i rises with slope factor 1 + i, so
  // the curves fan out and the highest one sets the y range.
  const auto curves = [](std::size_t n, const std::string& label, double scale) {
    std::vector<ChartCurve> out;
    for (std::size_t i = 0; i < n; ++i) {
      ChartCurve c;
      c.label = label + " " + std::to_string(i);
      for (int k = 0; k <= 20; ++k) {
        c.x.push_back(500 + 150 * k);
        // Curves 0, 3, 6 and so on have a gap at k = 15, x = 2750, so the drawings also contain
        // broken lines with marks at 2600 and 2900.
        c.y.push_back(k == 15 && i % 3 == 0 ? NAN : scale * (1 + static_cast<double>(i)) * k);
      }
      out.push_back(c);
    }
    return out;
  };
  Chart base;
  base.title = "Navy ballistic limit against plate thickness";
  base.subtitleParts = {"diameter 3 inches, ", "weight 15 pounds, ", "quality 1, ",
                        "elongation 25 percent"};
  base.xLabel = "Striking velocity (ft/s)";
  base.yLabel = "Normal energy density (ft-lbs/in^3)";
  // Each entry strains a different part of the layout: legend length, label width or y tick width.
  // In the last one the top figure is 1e6 x 6 x 20 = 120000000, which makes for very wide y tick
  // labels beside 300-letter names.
  for (const auto& [n, label, scale] :
       std::vector<std::tuple<std::size_t, std::string, double>>{
           {1, "", 1},
           {5, "obliquity", 1},
           {3, "3-inch M7 (M10 GMC), diameter 3 inches, weight 15.4 pounds, velocity 2600 ft/s", 500},
           {20, "obliquity 45 degrees, velocity 2000 ft/s", 100},
           {80, "velocity", 7},
           {6, std::string(300, 'W'), 1e6}}) {
    Chart chart = base;
    chart.curves = curves(n, label, scale);
    // The helper appends a number even to an empty label, so the lone curve's " 0" is cleared to
    // give a chart with no curve name.
    if (n == 1) chart.curves[0].label.clear();
    charts.push_back(chart);
  }
  // Starts from the five-curve chart and adds twelve parts to its four, a subtitle far too long
  // for one line.
  Chart wide = charts[1];
  for (int i = 0; i < 12; ++i) wide.subtitleParts.push_back("velocity 1000, 1500, 2000 and 2500 ft/s, ");
  charts.push_back(wide);
  return charts;
}

// Charts whose tick labels crowd other texts: a lowest y tick at the very
// bottom of the plot, beside the first x label; a last x label wider than
// the margin right of the plot.
std::vector<Chart> chartsWithCrowdedTicks() {
  std::vector<Chart> charts;
  Chart low;
  low.xLabel = "Obliquity (degrees)";
  low.yLabel = "Thickest plate penetrated (inches)";
  ChartCurve curve;
  for (int k = 0; k <= 70; ++k) {
    curve.x.push_back(k);
    // Runs from 0.4 to 10.0 as x runs from 0 to 70, placing the start of the curve close to the
    // lower left corner where labels of both axes meet.
    curve.y.push_back(0.4 + 9.6 * k / 70.0);
  }
  low.curves = {curve};
  charts.push_back(low);
  Chart wide = low;
  // Stretches the x range to 3500000, so the last x label is long and reaches past the right end
  // of the axis.
  for (double& x : wide.curves[0].x) x *= 50000;
  charts.push_back(wide);
  return charts;
}

TEST(ChartLayoutTest, EveryTextInsideTheImageAndClearOfEveryOther) {
  std::vector<Chart> charts = crowdedCharts();
  for (const Chart& chart : chartsWithCrowdedTicks()) charts.push_back(chart);
  for (const Chart& chart : charts) {
    SCOPED_TRACE(chart.curves.size());
    const ChartLayout layout = layOutChart(chart);
    const auto& texts = layout.texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_TRUE(texts[i].box.inside(layout.width, layout.height)) << texts[i].text;
      // The plot area itself must stay free of text too, as a label there would cover the curves.
      EXPECT_FALSE(texts[i].box.overlaps(layout.plot)) << texts[i].text;
      // Starting at i + 1 tests each pair once and never compares a text with itself.
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        EXPECT_FALSE(texts[i].box.overlaps(texts[j].box)) << texts[i].text << " | " << texts[j].text;
      }
    }
    // Every curve is labelled, or the legend says how many it leaves out.
    bool note = false;
    for (const PlacedText& t : texts) note = note || t.text.find(" curves are labelled") != std::string::npos;
    if (chart.curves.size() > 1) {
      // A legend sample is the short line drawn beside a curve's name, so equal counts mean that
      // no curve was left out. When the legend runs short, the note has to be there instead. A
      // chart with a single curve is exempt.
      EXPECT_TRUE(layout.samples.size() == chart.curves.size() || note);
    }
    // Axis titles and at least a few tick labels on each axis.
    EXPECT_GE(layout.x.values.size(), 3u);
    EXPECT_GE(layout.y.values.size(), 3u);
    // Without minimum sizes, a layout could satisfy the overlap checks by squeezing the plot to
    // almost nothing.
    EXPECT_GT(layout.plot.right - layout.plot.left, 300);
    EXPECT_GT(layout.plot.bottom - layout.plot.top, 150);
  }
}

TEST(ChartLayoutTest, EveryTickHasItsLabel) {
  std::vector<Chart> charts = crowdedCharts();
  for (const Chart& chart : chartsWithCrowdedTicks()) charts.push_back(chart);
  for (const Chart& chart : charts) {
    SCOPED_TRACE(chart.curves.size());
    const ChartLayout layout = layOutChart(chart);
    const auto labelled = [&](const std::string& text, bool xAxis) {
      for (const PlacedText& t : layout.texts) {
        // The text alone is not enough, since "0" can appear on both axes. Pixel y grows
        // downwards, so an x label has its top below the plot's bottom edge, and a y label ends
        // left of the plot.
        if (t.text == text && (xAxis ? t.box.top > layout.plot.bottom : t.box.right < layout.plot.left)) return true;
      }
      return false;
    };
    // The step is passed along because it decides how many decimals a tick shows, so the same
    // value can read differently on axes with different steps.
    for (double v : layout.x.values) EXPECT_TRUE(labelled(tickText(v, layout.x.step), true)) << "x " << v;
    for (double v : layout.y.values) EXPECT_TRUE(labelled(tickText(v, layout.y.step), false)) << "y " << v;
  }
}

using armorpen::test_support::fileText;
using armorpen::test_support::haveTool;

int shell(const std::string& command) { return armorpen::test_support::runShellCommand(command); }

// The texts of an SVG file: what each <text> element holds, its character
// references read.
std::vector<std::string> svgTexts(const std::string& svg) {
  std::vector<std::string> texts;
  for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    const std::size_t end = svg.find("</text>", at);
    // An element that is never closed ends the scan, and the texts gathered so far are returned.
    if (end == std::string::npos) break;
    std::string text;
    bool inTag = false;
    // Starts after the opening tag's closing bracket. Tags nested inside the element are dropped
    // while the words between them are kept, so a text split over several spans comes back as one
    // string.
    for (std::size_t i = svg.find('>', at) + 1; i < end; ++i) {
      if (svg[i] == '<' || svg[i] == '>') {
        inTag = svg[i] == '<';
        continue;
      }
      if (inTag) continue;
      // Turns a hexadecimal character reference into UTF-8 of one, two or three bytes. For example
      // "&#x28;" becomes "(", and "&#x2022;" becomes the bytes e2 80 a2. Three bytes reach up to
      // code ffff. Other forms of reference are copied as they stand.
      if (svg.compare(i, 3, "&#x") == 0) {
        const std::size_t semicolon = svg.find(';', i);
        const unsigned long code = std::stoul(svg.substr(i + 3, semicolon - i - 3), nullptr, 16);
        if (code < 0x80) {
          text += static_cast<char>(code);
        } else if (code < 0x800) {
          text += static_cast<char>(0xc0 | (code >> 6));
          text += static_cast<char>(0x80 | (code & 0x3f));
        } else {
          text += static_cast<char>(0xe0 | (code >> 12));
          text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
          text += static_cast<char>(0x80 | (code & 0x3f));
        }
        // Lands on the semicolon, which the loop's own increment then steps over.
        i = semicolon;
      } else {
        text += svg[i];
      }
    }
    texts.push_back(text);
  }
  return texts;
}

// An SVG chart's words are texts, as its layout placed them: the title, the
// axis titles, every tick label and the legend, with the curves named as
// --label chooses.
TEST(ChartFileTest, SvgTextsAreText) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const std::string path = ::testing::TempDir() + "armorpen-chart-texts-" + std::to_string(getpid()) + ".svg";
  const test_support::ProgramRun run =
      runTable({"--cases", ARMORPEN_DOCS_DIR "/guns.csv", "--solve", "thickness", "--obliquity", "0:70:5",
                "--label", "gun", "--plot", path});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const std::vector<std::string> texts = svgTexts(fileText(path));
  // Removed as soon as its contents are in memory, so a failing comparison below leaves no file
  // behind.
  std::remove(path.c_str());
  std::vector<std::string> expected = {"Thickest plate penetrated against obliquity", "Obliquity (degrees)",
                                       "Thickest plate penetrated (inches)", "3-inch M7", "90 mm M3",
                                       "76 mm M1, APC"};
  // Whole numbers on the y axis are expected with a decimal, as in "1.0", and those on the x axis
  // without one, because each axis formats its labels by its own step.
  for (const char* tick : {"0", "10", "20", "30", "40", "50", "60", "70", "1.0", "2.0", "8.0"}) expected.emplace_back(tick);
  for (const std::string& text : expected) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
  }
  // Nothing else is text: the marks at the curves' ends are drawn.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("\xe2\x80\xa2") != std::string::npos; }), 0);
}

TEST(ChartFileTest, SvgPngAndPdfAreReadByTheirOwnTools) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const std::string base = ::testing::TempDir() + "armorpen-chart-" + std::to_string(getpid());
  // Thirteen velocities at three obliquities make three curves with velocity along x, which is why
  // the legend is expected to name the obliquities.
  const std::vector<std::string> sweep = {"--solve", "thickness", "--velocity", "600:3000:200",
                                          "--obliquity", "0,30,60"};
  for (const char* extension : {".svg", ".png", ".pdf"}) {
    SCOPED_TRACE(extension);
    const std::string path = base + extension;
    std::vector<std::string> args = sweep;
    args.insert(args.end(), {"--plot", path});
    const test_support::ProgramRun run = runTable(args);
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "");  // the chart instead of the table
    const std::string bytes = fileText(path);
    // Rules out an empty or cut-off file before its leading bytes are compared.
    ASSERT_GT(bytes.size(), 1000u);
    if (std::string(extension) == ".svg") {
      // The outside tools are optional. Where one is missing, its check is passed over, and the
      // test still looks at the bytes that identify the format.
      if (haveTool("xmllint")) {
        EXPECT_EQ(shell("xmllint --noout '" + path + "'"), 0);
      }
      EXPECT_NE(bytes.find("<svg"), std::string::npos);
    } else if (std::string(extension) == ".png") {
      // These eight bytes are the signature that opens a PNG file.
      EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
      if (haveTool("file")) {
        EXPECT_EQ(shell("file '" + path + "' | grep -q 'PNG image data, 1100 x 680'"), 0);
      }
    } else {
      EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
      if (haveTool("pdfinfo")) {
        EXPECT_EQ(shell("pdfinfo '" + path + "' >/dev/null 2>&1"), 0);
      }
      // Finding the words with a text extractor shows that the PDF stores them as text rather than
      // as drawn outlines.
      if (haveTool("pdftotext")) {
        const std::string text = path + ".txt";
        ASSERT_EQ(shell("pdftotext '" + path + "' '" + text + "'"), 0);
        const std::string words = fileText(text);
        EXPECT_NE(words.find("Striking velocity (ft/s)"), std::string::npos) << words;
        EXPECT_NE(words.find("Thickest plate penetrated (inches)"), std::string::npos);
        for (const char* legend : {"obliquity 0 degrees", "obliquity 30 degrees",
                                   "obliquity 60 degrees"}) {
          EXPECT_NE(words.find(legend), std::string::npos) << legend;
        }
        std::remove(text.c_str());
      }
    }
    std::remove(path.c_str());
  }
}

#ifdef ARMORPEN_TEST_HAVE_CAIRO
// The ink of a PNG file: whether each pixel is darker than the background.
struct Ink {
  int width = 0, height = 0;
  std::vector<bool> dark;
  // Pixels are stored row by row from the top, so pixel (x, y) is at y * width + x. Both
  // coordinates must lie inside the image.
  bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

Ink readInk(const std::string& path) {
  Ink ink;
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  // If the file cannot be read, the result stays 0 by 0, and the size check in
  // expectInkInsideTheLayout reports it.
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(image);
    ink.width = cairo_image_surface_get_width(image);
    ink.height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < ink.height; ++y) {
      // The stride counts bytes and may include padding, so rows are stepped in bytes and only
      // then read as 32-bit pixels. Reading whole integers makes the shifts below independent of
      // byte order.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
      for (int x = 0; x < ink.width; ++x) {
        const std::uint32_t p = row[x];
        // Taking the darkest channel counts coloured lines as ink: pure red has a green and blue
        // of 0, although its red is 255. White gives 255, and faint anti-aliased edges at 160 or
        // above are ignored.
        const int darkest = std::min({(p >> 16) & 255u, (p >> 8) & 255u, p & 255u});
        ink.dark.push_back(darkest < 160);
      }
    }
  }
  cairo_surface_destroy(image);
  return ink;
}

// Every pixel of ink outside the plot lies in the box of a text or a
// legend line: the boxes hold their texts, so texts whose boxes are apart
// do not touch, and nothing is drawn past the edge of the image.
void expectInkInsideTheLayout(const Ink& ink, const ChartLayout& layout, const std::string& what) {
  // Pixels and layout coordinates are compared one to one, so the sizes must match first. A
  // failure here leaves this helper, but the calling test goes on.
  ASSERT_EQ(ink.width, static_cast<int>(layout.width)) << what;
  ASSERT_EQ(ink.height, static_cast<int>(layout.height)) << what;
  std::vector<PixelBox> boxes;
  for (const PlacedText& t : layout.texts) boxes.push_back(t.box);
  // The sample is stored as a bare line, so its box is widened by 2 pixels at the ends and 3 above
  // and below to take in the stroke's thickness.
  for (const LegendSample& s : layout.samples) boxes.push_back({s.x0 - 2, s.y - 3, s.x1 + 2, s.y + 3});
  // The frame, its ticks and the marks at the curves' ends.
  const PixelBox& p = layout.plot;
  boxes.push_back({p.left - 7, p.top - 7, p.right + 7, p.bottom + 7});
  int stray = 0;
  std::string first;
  for (int y = 0; y < ink.height; ++y) {
    for (int x = 0; x < ink.width; ++x) {
      if (!ink.at(x, y)) continue;
      // A pixel is tested by its centre, as a box without area, so one that merely straddles an
      // edge is judged by where its middle falls.
      const PixelBox pixel{x + 0.5, y + 0.5, x + 0.5, y + 0.5};
      bool held = false;
      for (const PixelBox& b : boxes) {
        held = held || (pixel.left >= b.left && pixel.right <= b.right && pixel.top >= b.top &&
                        pixel.bottom <= b.bottom);
      }
      // Counts all stray pixels but keeps the position of the first, giving one message per image
      // instead of thousands.
      if (!held && stray++ == 0) first = std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_EQ(stray, 0) << what << ": ink outside every box, first at " << first;
}

TEST(ChartFileTest, TheInkOfPngAndPdfChartsStaysInsideTheLayout) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const std::string base = ::testing::TempDir() + "armorpen-ink-" + std::to_string(getpid());
  int n = 0;
  for (const Chart& chart : crowdedCharts()) {
    const std::string name = base + "-" + std::to_string(n++);
    const ChartLayout layout = layOutChart(chart);
    // An empty string means the chart was drawn; otherwise the returned text appears in the
    // failure. The layout worked out above has to agree with the one the drawing uses, or the
    // boxes would not fit the ink.
    ASSERT_EQ(drawChart(chart, name + ".png"), "");
    expectInkInsideTheLayout(readInk(name + ".png"), layout, name + ".png");
    if (haveTool("pdftoppm")) {
      ASSERT_EQ(drawChart(chart, name + ".pdf"), "");
      // At 72 dots per inch one PDF point becomes one pixel, so the page can be held against the
      // same layout as the PNG. The single-file option keeps a page number out of the output name,
      // which the next line relies on.
      ASSERT_EQ(shell("pdftoppm -r 72 -png -singlefile '" + name + ".pdf' '" + name + "-pdf'"), 0);
      expectInkInsideTheLayout(readInk(name + "-pdf.png"), layout, name + ".pdf");
      std::remove((name + ".pdf").c_str());
      std::remove((name + "-pdf.png").c_str());
    }
    std::remove((name + ".png").c_str());
  }
}
#endif

TEST(ChartFileTest, NoFileWhenEveryRowIsRejected) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const std::string path =
      ::testing::TempDir() + "armorpen-chart-rejected-" + std::to_string(getpid()) + ".svg";
  // Clears any leftover first, so a file found after the run can only have come from that run.
  std::remove(path.c_str());
  const test_support::ProgramRun run =
      runTable({"--diameter", "1", "--thickness", "7,8", "--velocity", "1000,2000", "--plot", path});
  // Two thicknesses and two velocities give the 4 rows named in the message, and all of them are
  // rejected. The program must report this through a status of its own, not as success or a usage
  // error.
  EXPECT_EQ(run.status, kExitAllRejected);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::ifstream(path).good()) << path << " was left behind";
  EXPECT_EQ(run.err, "armorpen-table: 4 of 4 rows rejected, so no chart was drawn and nothing was "
                     "written to \"" + path + "\" (the rejected column of the table says why)\n");
  std::remove(path.c_str());
}

TEST(ChartFileTest, RejectedChartRequests) {
  // The messages are fragments to be found in the error output, so the wording around them may
  // change. Several entries repeat a request to check another part of the same message, such as
  // the list of valid names.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--plot", "chart.gif", "--velocity", "1:10:1"}, "--plot: \"chart.gif\" does not end in"},
      {{"--x", "velocity"}, "--x: only for a chart"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--x", "speed"}, "--x: \"speed\" is not an"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--x", "weight"}, "--x: weight has only one"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--y", "velocity"}, "--y: \"velocity\" is not"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--y", "speed"}, "its result columns are nbl, nbl_nose_first,"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--x", "speed"}, "the inputs are diameter, weight,"},
      {{"--plot", "c.svg"}, "--plot: a chart needs an input with more than one value"},
      {{"--plot", "c.svg", "--velocity", "1:3500:0.01"}, "more than a chart is drawn from"},
      {{"--label", "obliquity", "--velocity", "1000,2000"}, "--label: only for a chart (--plot)"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--label", "velocity"},
       "--label: \"velocity\" names no curve; the columns that can are diameter, weight, thickness,"},
      {{"--plot", "c.svg", "--solve", "thickness", "--velocity", "1000,2000", "--label", "gun,thickness"},
       "--label: \"gun\" names no curve; the columns that can are diameter, weight, quality,"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--obliquity", "0,30", "--label", "obliquity,obliquity"},
       "--label: \"obliquity\" is named twice"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--label", "weight,"}, "--label: \"\" names no curve"},
  };
  for (const auto& c : cases) {
    const test_support::ProgramRun run = runTable(c.args);
    // The usage status is required in either kind of build; only the wording may differ below.
    EXPECT_EQ(run.status, kExitUsage) << c.message;
    // A build without PLplot may refuse a chart for that before the fault.
    const bool refusedWithoutPlplot =
        !chartsAvailable() && c.args.front() == "--plot" &&
        run.err.find("--plot: this build of armorpen-table has no chart support") != std::string::npos;
    // The alternative message counts only for requests that begin with --plot. Those that give --x
    // or --label without a chart must produce their own message in any build.
    EXPECT_TRUE(run.err.find(c.message) != std::string::npos || refusedWithoutPlplot) << run.err;
  }
}

}  // namespace
}  // namespace armorpen::table
