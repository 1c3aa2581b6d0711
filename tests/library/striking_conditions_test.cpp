// The striking conditions of a row by range: the velocity and obliquity as
// a row takes them (to a tenth, as if typed), the figures it adds and why a
// row has none, through a trajectory and through a range table, in both
// unit systems.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

namespace armorpen::trajectory {
namespace {

constexpr float kNone = NAN;
// A shot in a vacuum, whose flight to a range is known in closed form.
Shot vacuumShot() {
  Shot shot;
  shot.muzzleVelocity = 2000;
  shot.withDrag = false;
  return shot;
}

RangeTable smallTable() {
  RangeTable table;
  table.rows = {
      {100, 2600, 0.2, 0.1, std::nullopt},
      {1000, 2400, 1.0, 1.2, std::nullopt},
      {2000, 2200, 3.0, 2.6, std::nullopt},
  };
  table.hasTimeOfFlight = true;
  return table;
}

struct StrikeCase {
  const char* name;
  std::function<RangeStrike()> strike;
  bool found, outside;
  float velocity;  // shown
  float obliquity;
  StrikeFigures figures;  // NaN: none
  std::string reason;     // the whole text
};

TEST(StrikingConditionsTest, RowsTakeTheConditionsAsTyped) {
  const auto solved = [](double yards, UnitSystem units, PlateFacing plate) {
    return [=] {
      RangeSolver solver(vacuumShot());
      return strikeAtRange(solver, yards, units, plate);
    };
  };
  const auto tabled = [](double yards, UnitSystem units, PlateFacing plate) {
    return [=] { return strikeAtRange(smallTable(), "\"t.csv\"", yards, units, plate); };
  };
  const PlateFacing side{}, deck{true, 0, 0};
  const UnitSystem imperial = UnitSystem::imperial, metric = UnitSystem::metric;
  const StrikeFigures atMuzzle{0, 0, 0, 0}, none{kNone, kNone, kNone, kNone};
  const std::string outsideModel = " is outside the model (80 degrees or more)";
  const StrikeCase cases[] = {
      // The muzzle: no drop, no fall.
      {"muzzle", solved(0, imperial, side), true, false, 2000, 0, atMuzzle, ""},
      {"muzzle, metric", solved(0, metric, side), true, false, 609.6f, 0, atMuzzle, ""},
      // In a vacuum the shot falls at its elevation and strikes at its
      // muzzle velocity: 14.428 degrees, 30.977 s, 3859.17 feet (1176.27 m)
      // at 20000 yards.
      {"vacuum", solved(20000, imperial, side), true, false, 2000, 14.4f, {14.43f, 30.98f, 14.43f, 3859}, ""},
      {"vacuum, metric", solved(20000, metric, side), true, false, 609.6f, 14.4f, {14.43f, 30.98f, 14.43f, 1176.3f},
       ""},
      {"vacuum, deck", solved(20000, imperial, deck), true, false, 2000, 75.6f, {14.43f, 30.98f, 14.43f, 3859}, ""},
      {"a side leaning back and turned", solved(0, imperial, {false, 30, 60}), true, false, 2000, 64.3f, atMuzzle, ""},
      // The obliquity is rounded to a tenth before it is judged: 79.94 is
      // 79.9 and inside, 79.96 is 80 and outside.
      {"just inside 80", solved(0, imperial, {false, 79.94, 0}), true, false, 2000, 79.9f, atMuzzle, ""},
      {"rounded to 80", solved(0, imperial, {false, 79.96, 0}), true, true, 2000, 80, atMuzzle,
       "obliquity 80 degrees on the side" + outsideModel},
      {"a deck at the muzzle", solved(0, imperial, deck), true, true, 2000, 90, atMuzzle,
       "obliquity 90 degrees on the deck" + outsideModel},
      // The maximum range is 41441.27 yards, 37893.89 m.
      {"beyond the maximum range", solved(41442, imperial, side), false, false, 0, 0, none,
       "range beyond the maximum range of 41441 yards"},
      {"beyond the maximum range, metric", solved(41442, metric, side), false, false, 0, 0, none,
       "range beyond the maximum range of 37893 metres"},
      // A range table: a row's own figures, linear between rows, none
      // outside; no elevation or maximum ordinate where it has none.
      {"at a row", tabled(1000, imperial, side), true, false, 2400, 1, {kNone, 1.2f, 1, kNone}, ""},
      {"between rows", tabled(1500, imperial, side), true, false, 2300, 2, {kNone, 1.9f, 2, kNone}, ""},
      {"between rows, deck", tabled(1500, imperial, deck), true, true, 2300, 88, {kNone, 1.9f, 2, kNone},
       "obliquity 88 degrees on the deck" + outsideModel},
      {"between rows, metric", tabled(550, metric, side), true, false, 762, 0.6f, {kNone, 0.65f, 0.6f, kNone}, ""},
      {"after the last row", tabled(2000.5, imperial, side), false, false, 0, 0, none,
       "range outside the range table \"t.csv\" (100 to 2000 yards)"},
      {"before the first row, metric", tabled(99, metric, side), false, false, 0, 0, none,
       "range outside the range table \"t.csv\" (91.4 to 1828.8 metres)"},
  };
  const auto sameFigure = [](float got, float want) {
    return std::isnan(want) ? std::isnan(got) : got == want;
  };
  for (const StrikeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RangeStrike strike = c.strike();
    EXPECT_EQ(strike.found, c.found);
    EXPECT_EQ(strike.outside, c.outside);
    EXPECT_EQ(strike.struck(), c.found && !c.outside);
    EXPECT_EQ(strike.reason, c.reason);
    if (!strike.found) continue;
    EXPECT_EQ(strike.velocity.shown, c.velocity);
    EXPECT_EQ(strike.obliquity, c.obliquity);
    EXPECT_TRUE(sameFigure(strike.figures.elevation, c.figures.elevation)) << strike.figures.elevation;
    EXPECT_TRUE(sameFigure(strike.figures.timeOfFlight, c.figures.timeOfFlight)) << strike.figures.timeOfFlight;
    EXPECT_TRUE(sameFigure(strike.figures.angleOfFall, c.figures.angleOfFall)) << strike.figures.angleOfFall;
    EXPECT_TRUE(sameFigure(strike.figures.maxOrdinate, c.figures.maxOrdinate)) << strike.figures.maxOrdinate;
  }
}

// The model takes the velocity the row shows, in the row's units: a metric
// row's 609.6 m/s is 2000 ft/s only as the float of 609.6 converts.
TEST(StrikingConditionsTest, TheModelTakesTheShownVelocity) {
  for (const UnitSystem units : {UnitSystem::imperial, UnitSystem::metric}) {
    const TypedVelocity velocity = velocityAsTyped(2345.678, units);
    EXPECT_EQ(velocity.model, toModelUnits(velocity.shown, Quantity::velocity, units));
  }
  EXPECT_EQ(velocityAsTyped(2345.678, UnitSystem::imperial).shown, 2345.7f);
  EXPECT_EQ(velocityAsTyped(2345.678, UnitSystem::metric).shown, 715);  // 714.96
}

}  // namespace
}  // namespace armorpen::trajectory
