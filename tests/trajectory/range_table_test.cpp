// Range tables: linear interpolation within the table and nothing outside
// it; a form factor fitted to a table made with a known one.

#include <gtest/gtest.h>

#include <cmath>

#include <armorpen/trajectory.h>

namespace armorpen::trajectory {
namespace {

// The last row has no time of flight, so that interpolation can be tried with a value missing at
// one end.
RangeTable smallTable() {
  RangeTable table;
  table.rows = {
      {0, 2600, 0, 0.0, 0.0},
      {1000, 2300, 0.4, 1.2, 0.3},
      {2000, 2000, 1.0, std::nullopt, 0.8},
  };
  table.hasElevation = true;
  return table;
}

// When inside is false no row is expected, and the velocity, fall and time are not looked at.
struct InterpolationCase {
  double range;
  bool inside;
  double velocity, fall;
  std::optional<double> time;
};

TEST(RangeTableTest, InterpolatesAtAndBetweenRowsAndNeverBeyond) {
  // At 250 yards, a quarter of the way from the first row to the second, the velocity is 2600 -
  // 0.25 * 300 = 2525, the fall 0.25 * 0.4 = 0.1 and the time 0.25 * 1.2 = 0.3. NaN has a case of
  // its own because it compares false with both ends of the table.
  const InterpolationCase cases[] = {
      {0, true, 2600, 0, 0.0},
      {1000, true, 2300, 0.4, 1.2},
      {250, true, 2525, 0.1, 0.3},
      {1500, true, 2150, 0.7, std::nullopt},  // one row without a time
      {2000, true, 2000, 1.0, std::nullopt},
      {2000.001, false, 0, 0, std::nullopt},
      {-1, false, 0, 0, std::nullopt},
      {NAN, false, 0, 0, std::nullopt},
  };
  const RangeTable table = smallTable();
  for (const InterpolationCase& c : cases) {
    SCOPED_TRACE(c.range);
    const std::optional<RangeTableRow> row = interpolate(table, c.range);
    ASSERT_EQ(row.has_value(), c.inside);
    if (!row) continue;
    EXPECT_DOUBLE_EQ(row->range, c.range);
    EXPECT_NEAR(row->strikingVelocity, c.velocity, 1e-9);
    EXPECT_NEAR(row->angleOfFall, c.fall, 1e-12);
    ASSERT_EQ(row->timeOfFlight.has_value(), c.time.has_value());
    if (c.time) {
      EXPECT_NEAR(*row->timeOfFlight, *c.time, 1e-12);
    }
  }
  // An empty table has no inside, not even at range zero.
  EXPECT_FALSE(interpolate(RangeTable{}, 0));
}

TEST(RangeTableTest, AFittedFormFactorRecoversTheOneTheTableWasMadeWith) {
  struct FitCase {
    DragFunction drag;
    double v0, weight, diameter, formFactor;
  };
  const FitCase cases[] = {
      {DragFunction::G1, 2600, 15, 3, 1.0},
      {DragFunction::G1, 2600, 15, 3, 0.62},
      {DragFunction::G2, 2700, 23.4, 3.54, 1.7},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.formFactor);
    Shot shot;
    shot.muzzleVelocity = c.v0;
    shot.drag = c.drag;
    shot.ballisticCoefficient = ballisticCoefficient(c.weight, c.diameter, c.formFactor);
    RangeSolver solver(shot);
    RangeTable table;
    // Steps of 500 are exact in a double, so the last pass is at 6000 itself: 13 rows, the first
    // at the muzzle.
    for (double range = 0; range <= 6000; range += 500) {
      const RangeSolution solution = solver.solve(range);
      ASSERT_TRUE(solution.flight);
      // The rows carry no times or elevations, so the fit has to recover the form factor without
      // them. The velocities are stored unrounded, which lets the limits below be tight.
      table.rows.push_back({range, solution.flight->strikingVelocity, solution.flight->angleOfFall,
                            std::nullopt, std::nullopt});
    }
    const FormFactorFit fit = fitFormFactor(table, c.v0, c.drag, c.weight, c.diameter);
    ASSERT_TRUE(fit.found) << fit.reason;
    // The tolerance is relative: for a form factor of 1.7 it is 0.00017.
    EXPECT_NEAR(fit.formFactor, c.formFactor, 1e-4 * c.formFactor);
    EXPECT_LT(fit.largestDifference, 0.05);
  }
}

// At range zero the velocity is the muzzle velocity whatever the form factor, so such a row cannot
// tell one factor from another.
TEST(RangeTableTest, AFitNeedsARowBeyondTheMuzzle) {
  RangeTable table;
  table.rows = {{0, 2600, 0, std::nullopt, std::nullopt}};
  EXPECT_FALSE(fitFormFactor(table, 2600, DragFunction::G1, 15, 3).found);
}

}  // namespace
}  // namespace armorpen::trajectory
