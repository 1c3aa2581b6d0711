/*
 * Checks the report's text lines against the model's own results. Inputs built by small helpers go
 * through evaluate(), and its results go to screenLines() or sheetLines(), whose pieces or joined
 * text are compared with the output table or with literal lines. The screen test works from
 * kOutputs, so a column added to that table without a matching figure on the screen shows up here.
 * The other tests fix exact wording, unit words and rounding, and pick lines by position, so
 * inserting a line in the report shifts what they compare.
 */
#include "report/report_lines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace armorpen {
namespace {

struct SampleRun {
  const char* name;
  RunInputs inputs;
};

// Sets just the three values the screen runs vary; the rest of the plate and the projectile stay
// at the defaults of RunInputs.
RunInputs inputs(float thickness, float obliquity, float velocity) {
  RunInputs in;
  in.thickness = thickness;
  in.obliquity = obliquity;
  in.strikingVelocity = velocity;
  return in;
}

// The figures of the results screen name their output columns, and the
// screen shows a column's figure exactly in the modes (and for the
// penetrations) where the output table says the screen shows it.
TEST(ReportLinesTest, TheScreenShowsTheColumnsTheOutputTableNames) {
  const SampleRun runs[] = {
      {"low obliquity, incomplete", inputs(3, 30, 1000)},
      {"low obliquity, complete", inputs(1, 30, 3000)},
      {"always nose-first", inputs(1, 60, 3000)},
      {"base first", inputs(0.15f, 75, 720)},
      {"nose first by velocity", inputs(0.15f, 75, 1500)},
  };
  // Collects the modes the runs reach, so that the count after the loop can tell whether the
  // samples still cover them.
  std::set<PenetrationMode> modes;
  for (const SampleRun& run : runs) {
    SCOPED_TRACE(run.name);
    const RunResults results = evaluate(run.inputs);
    modes.insert(results.mode);
    std::set<std::string> shown;
    for (const ReportLine& line : screenLines(results)) {
      for (const ReportPiece& piece : line) {
        // Figures without a column name are passed over: they have no entry in the output table to
        // be compared with.
        if (piece.kind == ReportPiece::Kind::figure && !piece.column.empty()) {
          // emplace() reports false for a name already in the set, so a column shown twice in one
          // run fails here; comparing the sets alone would hide it.
          EXPECT_TRUE(shown.emplace(piece.column).second) << piece.column << " twice";
          // The descriptor holds a pointer to a member of RunResults, so the figure is compared
          // with the very field the table assigns to its column.
          EXPECT_EQ(piece.value, results.*findOutput(piece.column)->member) << piece.column;
        }
      }
    }
    std::set<std::string> expected;
    for (const OutputDescriptor& output : kOutputs) {
      // screenModes is a bit mask with one bit per mode. A column marked onlyComplete is expected
      // just when the run is a complete penetration, which is why the first two runs differ in
      // that.
      if ((output.screenModes & modeBit(results.mode)) != 0 && (!output.onlyComplete || results.complete)) {
        expected.emplace(output.column);
      }
    }
    EXPECT_EQ(shown, expected);
  }
  // Guards the samples themselves: if a change in the model moved two of them into one mode, the
  // loop could still pass while a mode went untested.
  EXPECT_EQ(modes.size(), 4u) << "every mode";
}

// The same lines in metric units take the metric unit words, and only the
// words change: the figures are whatever the caller converted.
TEST(ReportLinesTest, MetricScreenLinesTakeTheMetricWords) {
  const RunResults results = evaluate(inputs(1, 60, 3000));
  const ReportLines imperial = screenLines(results, UnitSystem::imperial);
  const ReportLines metric = screenLines(results, UnitSystem::metric);
  // The same index is used on both lists below, so they must be of equal length before any line is
  // compared.
  ASSERT_EQ(imperial.size(), metric.size());
  // Both texts of a case carry the same number because the results are not converted first: 1644
  // stands before feet/second and before m/s alike. Line numbers count from zero.
  const struct {
    std::size_t line;
    const char* imperial;
    const char* metric;
  } cases[] = {
      {1, "Navy Ballistic Limit = 1644 feet/second", "Navy Ballistic Limit = 1644 m/s"},
      {2, "Energy/Unit Hole Volume      = 89127 ft-lbs/in^3 (Actual Energy Density)",
       "Energy/Unit Hole Volume      = 89127 J/cm^3 (Actual Energy Density)"},
      {13, "ENERGY NBL = 1540 feet/second -- ENERGY NBL/TRUE NBL RATIO = 0.9367 ",
       "ENERGY NBL = 1540 m/s -- ENERGY NBL/TRUE NBL RATIO = 0.9367 "},
      {15, "Striking Velocity (VS) = 3000 feet/second", "Striking Velocity (VS) = 3000 m/s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lineText(imperial[c.line]), c.imperial);
    EXPECT_EQ(lineText(metric[c.line]), c.metric);
  }
}

// The sheet shows its inputs rounded: thickness, quality factor, diameter
// and weight to thousandths, the elongation to tenths (most sheets of real
// armour have a non-whole elongation).
struct SheetInputsCase {
  const char* name;
  RunInputs inputs;
  const char* thicknessLine;
  const char* qualityLine;
  const char* projectileLine;
};

// Sets the five values that the checked sheet lines print; obliquity and striking velocity keep
// their defaults.
RunInputs sheetInputs(float diameter, float weight, float thickness, float quality, float elongation) {
  RunInputs in;
  in.diameter = diameter;
  in.weight = weight;
  in.thickness = thickness;
  in.qualityFactor = quality;
  in.percentElongation = elongation;
  return in;
}

TEST(ReportLinesTest, TheSheetShowsItsInputsRounded) {
  // Halves go up, not to the even digit: 15.0625 and 17.25 are exact in binary and give 15.063 and
  // 17.3, where rounding to even would give 15.062 and 17.2. Trailing zeros are dropped, so 1.2004
  // prints as 1.2. The unit word follows the rounded figure: 1.0004 becomes 1 and takes "inch",
  // while 2.9995 becomes 3 and takes "inches".
  const SheetInputsCase cases[] = {
      {"initial values", RunInputs{}, "PLATE Actual Thickness = 3 inches",
       "PLATE Quality Factor   = 1 --- Percent Elongation = 25 ",
       "PROJECTILE Diameter    = 3 inches --- Total Weight = 15 pounds"},
      {"halves round up", sheetInputs(2.9995f, 15.0625f, 1.2345f, 0.9875f, 17.25f),
       "PLATE Actual Thickness = 1.235 inches", "PLATE Quality Factor   = 0.988 --- Percent Elongation = 17.3 ",
       "PROJECTILE Diameter    = 3 inches --- Total Weight = 15.063 pounds"},
      {"below a half rounds down", sheetInputs(1.0004f, 0.9996f, 0.5004f, 1.2004f, 22.24f),
       "PLATE Actual Thickness = 0.5 inch", "PLATE Quality Factor   = 1.2 --- Percent Elongation = 22.2 ",
       "PROJECTILE Diameter    = 1 inch --- Total Weight = 1 pound"},
  };
  for (const SheetInputsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ReportLines lines = sheetLines(c.inputs, evaluate(c.inputs), PageRegion::bottom);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lineText(lines[1]), c.thicknessLine);
    EXPECT_EQ(lineText(lines[2]), c.qualityLine);
    EXPECT_EQ(lineText(lines[3]), c.projectileLine);
  }
}

TEST(ReportLinesTest, NumberFormPutsABlankOrTheSignBeforeAndABlankAfter) {
  EXPECT_EQ(numberForm(1583), " 1583 ");
  EXPECT_EQ(numberForm(-3.5f), "-3.5 ");
  // Negative zero has its sign bit set but prints as plain zero, with the blank that stands for a
  // positive sign.
  EXPECT_EQ(numberForm(-0.0f), " 0 ");
}

}  // namespace
}  // namespace armorpen
