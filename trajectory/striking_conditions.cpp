// The striking conditions of a row by range: the striking velocity and the
// plate's obliquity as a row takes them, as if typed, the figures it adds,
// and why a row has none.

#include <cassert>
#include <cmath>
#include <optional>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

namespace armorpen::trajectory {
namespace {

// `value` rounded to a multiple of 1 / perUnit, stored as a float.
float rounded(double value, double perUnit) {
  // Halves go up, towards positive infinity: with perUnit 10, 2.25 becomes floor(22.5 + 0.5) / 10
  // = 2.3, and -2.25 becomes -2.2.
  return storedFloat(std::floor(value * perUnit + 0.5) / perUnit);
}

bool metric(UnitSystem units) { return units == UnitSystem::metric; }

std::string_view rangeUnitWord(UnitSystem units) { return metric(units) ? "metres" : "yards"; }

double shownRange(double yards, UnitSystem units) { return metric(units) ? yards * kMetresPerYard : yards; }

// What the source gives at a range, in its own units.
struct Source {
  // Velocity is in feet per second and top in feet whatever units are shown. An empty optional
  // leaves its figure empty in the row.
  double velocity = 0, fall = 0;
  std::optional<double> time, elevation, top;
};

// The row's velocity, obliquity and figures from what the source gave.
RangeStrike struck(const Source& source, UnitSystem units, const PlateFacing& plate) {
  RangeStrike strike;
  strike.found = true;
  strike.angleOfFall = source.fall;
  StrikeFigures& figures = strike.figures;
  if (source.elevation) figures.elevation = rounded(*source.elevation, 100);
  if (source.time) figures.timeOfFlight = rounded(*source.time, 100);
  figures.angleOfFall = rounded(source.fall, 100);
  if (source.top) figures.maxOrdinate = metric(units) ? rounded(*source.top * kMetresPerFoot, 10) : rounded(*source.top, 1);
  strike.velocity = velocityAsTyped(source.velocity, units);
  // Taken from the source's angle of fall, not from the hundredths shown, so that the angle is not
  // rounded twice.
  strike.obliquity = plateObliquity(source.fall, plate);
  // The test is on the rounded obliquity, so an angle just short of the limit that rounds up to it
  // counts as outside. The negation catches NaN as well. `found` stays true: the row keeps its
  // velocity and figures, and `outside` with the reason tells why the model does not apply.
  if (!(static_cast<double>(strike.obliquity) < kObliquityLimit)) {
    strike.outside = true;
    strike.reason = "obliquity " + formatFigure(strike.obliquity, FigureStyle::table) + " degrees on the " +
                    (plate.deck ? "deck" : "side") + " is outside the model (" +
                    formatFigure(static_cast<float>(kObliquityLimit), FigureStyle::table) + " degrees or more)";
  }
  return strike;
}

}  // namespace

float plateObliquity(double angleOfFall, const PlateFacing& plate) {
  const double obliquity = plate.deck ? deckObliquity(angleOfFall)
                                      : sideObliquity(angleOfFall, plate.inclination, plate.horizontalAngle);
  return rounded(obliquity, 10);
}

// The order matters: convert to the shown unit, round to a tenth, then derive the model's velocity
// from that rounded figure. In metric, 1501 ft/s is 457.5048 m/s, shown as 457.5, and the model
// gets 457.5 m/s converted, not the original 1501 ft/s.
TypedVelocity velocityAsTyped(double feetPerSecond, UnitSystem units) {
  TypedVelocity velocity;
  velocity.shown = rounded(metric(units) ? feetPerSecond * kMetresPerFoot : feetPerSecond, 10);
  velocity.model = toModelUnits(velocity.shown, Quantity::velocity, units);
  return velocity;
}

RangeStrike strikeAtRange(RangeSolver& solver, double range, UnitSystem units, const PlateFacing& plate) {
  const RangeSolution solution = solver.solve(range);
  if (!solution.flight) {
    RangeStrike none;
    // A maximum above 0 marks a range beyond the gun's reach. The solver words that reason in
    // yards, so it is worded again here in the caller's units; the other reason names no range and
    // passes through.
    none.reason = solution.maximumRange > 0
                      ? beyondMaximumText(shownRange(solution.maximumRange, units), rangeUnitWord(units))
                      : solution.reason;
    return none;
  }
  const Flight& flight = *solution.flight;
  // The values fill Source by position: velocity, fall, time, elevation, top. Reordering its
  // members would mix up figures without a compile error.
  return struck({flight.strikingVelocity, flight.angleOfFall, flight.timeOfFlight, flight.elevation,
                 flight.maxOrdinate},
                units, plate);
}

// `range` is in yards, like the table's rows; `units` affects only what is shown. The table must
// have a row, because the reason for a range outside it reads the first and last.
RangeStrike strikeAtRange(const RangeTable& table, std::string_view tableName, double range, UnitSystem units,
                          const PlateFacing& plate) {
  assert(!table.rows.empty());
  const std::optional<RangeTableRow> row = interpolate(table, range);
  if (!row) {
    const auto shownEnd = [&](double yards) {
      return formatFigure(rounded(shownRange(yards, units), 10), FigureStyle::table);
    };
    RangeStrike none;
    none.reason = "range outside the range table " + std::string(tableName) + " (" +
                  shownEnd(table.rows.front().range) + " to " + shownEnd(table.rows.back().range) + " " +
                  std::string(rangeUnitWord(units)) + ")";
    return none;
  }
  // A table row carries no maximum ordinate, so that figure stays empty.
  return struck({row->strikingVelocity, row->angleOfFall, row->timeOfFlight, row->elevation, std::nullopt}, units,
                plate);
}

}  // namespace armorpen::trajectory
