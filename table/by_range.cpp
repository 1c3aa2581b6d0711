/*
 * Turns a row's range and muzzle velocity into the striking velocity and obliquity the model
 * needs, and writes the one-row result of a form factor fit. ByRangeRows::apply takes both values
 * out of the borrowed input slots, asks a range table or a trajectory solver for the strike and
 * puts the result back into the same slots. The solver is kept between calls, so one object must
 * not be shared by threads. The fit functions are separate and keep no state.
 */
#include "by_range.h"

#include <cmath>
#include <limits>

#include "row_writer.h"

namespace armorpen::table {
namespace {

namespace tr = armorpen::trajectory;

// Marks a figure the row does not have. NaN is unequal even to itself, so it has to be tested with
// isnan.
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();

// Compares exactly, without tolerance: the smallest change in velocity or coefficient counts as a
// new shot.
bool sameShot(const tr::Shot& a, const tr::Shot& b) {
  return a.muzzleVelocity == b.muzzleVelocity && a.drag == b.drag &&
         a.ballisticCoefficient == b.ballisticCoefficient && a.withDrag == b.withDrag;
}

}  // namespace

std::array<std::string, 5> rangeColumnNames(UnitSystem units) {
  std::array<std::string, 5> names;
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::string(kRangeColumnBases[i]);
  // Only the two lengths change name with the units: "range" becomes "range_m" and "max_ordinate"
  // becomes "max_ordinate_m".
  if (units == UnitSystem::metric) {
    names[0] += "_m";
    names[4] += "_m";
  }
  return names;
}

std::string_view rangeColumnUnit(std::size_t column, UnitSystem units) {
  const bool metric = units == UnitSystem::metric;
  switch (column) {
    case 0: return metric ? "m" : "yards";
    case 2: return "s";
    case 4: return metric ? "m" : "feet";
    default: return "degrees";
  }
}

bool ByRangeRows::apply(const ByRangePlan& plan, UnitSystem units, RunInputs& in, float shown[7],
                        RangeFigures& figures, std::string& reason) {
  const double given = static_cast<double>(in.obliquity);
  // Strikes are looked up in yards: a metric range of 9144 is 9144 / 0.9144 = 10000 yards.
  const double yards = units == UnitSystem::metric ? given / tr::kMetresPerYard : given;
  figures.values.fill(kNone);
  // Range and muzzle velocity are saved before their slots are blanked, so a row without a strike
  // still shows its range but no striking values.
  figures.values[0] = shown[kRangeSlot];
  figures.muzzleVelocity = shown[kMuzzleVelocitySlot];
  shown[kMuzzleVelocitySlot] = kNone;
  shown[kRangeSlot] = kNone;

  const tr::PlateFacing facing{plan.plate == PlateKind::deck, plan.inclination, plan.horizontalAngle};
  tr::RangeStrike strike;
  if (plan.rangeTable) {
    strike = tr::strikeAtRange(*plan.rangeTable, plan.rangeTableName, yards, units, facing);
  } else {
    tr::Shot shot;
    shot.muzzleVelocity = static_cast<double>(in.strikingVelocity);
    shot.drag = plan.drag;
    shot.ballisticCoefficient =
        plan.ballisticCoefficient
            ? *plan.ballisticCoefficient
            : tr::ballisticCoefficient(in.weight, in.diameter, plan.formFactor.value_or(1.0));
    // Rebuilt only when the shot differs from the last one. With a form factor the coefficient
    // follows each row's weight and diameter, so a sweep of either rebuilds it too.
    if (!solver_ || !sameShot(shot, shot_)) {
      solver_.emplace(shot);
      shot_ = shot;
    }
    strike = tr::strikeAtRange(*solver_, yards, units, facing);
  }
  reason = strike.reason;
  if (!strike.found) return false;
  figures.values[1] = strike.figures.elevation;
  figures.values[2] = strike.figures.timeOfFlight;
  figures.values[3] = strike.figures.angleOfFall;
  figures.values[4] = strike.figures.maxOrdinate;
  shown[kMuzzleVelocitySlot] = strike.velocity.shown;
  in.strikingVelocity = strike.velocity.model;
  shown[kRangeSlot] = strike.obliquity;
  in.obliquity = strike.obliquity;
  // A strike outside the model has its figures filled in all the same; only the return value keeps
  // it from counting as a usable row.
  return !strike.outside;
}

}  // namespace armorpen::table

namespace armorpen::table {

std::string fitHeader(UnitSystem units) {
  return units == UnitSystem::metric
             ? "drag,form_factor,ballistic_coefficient_kg_m2,rms_difference_m_s,largest_difference_m_s,largest_at_m\n"
             : "drag,form_factor,ballistic_coefficient,rms_difference,largest_difference,largest_at\n";
}

std::string fitRow(const FitRequest& request, UnitSystem units, std::string& reason) {
  const trajectory::FormFactorFit fit =
      trajectory::fitFormFactor(*request.rangeTable, request.muzzleVelocity, request.drag,
                                request.weight, request.diameter);
  if (!fit.found) {
    reason = fit.reason;
    return "";
  }
  const bool metric = units == UnitSystem::metric;
  const double velocity = metric ? trajectory::kMetresPerFoot : 1.0;
  // Rounds to the nearest 1/perUnit: 0.56789 with 10000 becomes floor(5679.4) / 10000 = 0.5679.
  // Unit conversions come before it, so the rounding applies to the figure shown.
  const auto at = [](double value, double perUnit) {
    return figureText(storedFloat(std::floor(value * perUnit + 0.5) / perUnit));
  };
  return std::string(trajectory::dragFunctionOf(request.drag).name) + "," + at(fit.formFactor, 10000) +
         "," +
         at(fit.ballisticCoefficient *
                (metric ? trajectory::kKgPerSquareMetrePerLbPerSquareInch : 1.0),
            metric ? 10 : 10000) +
         "," + at(fit.rmsDifference * velocity, 10) + "," + at(fit.largestDifference * velocity, 10) +
         "," + at(metric ? fit.largestAt * trajectory::kMetresPerYard : fit.largestAt, 10) + "\n";
}

}  // namespace armorpen::table
