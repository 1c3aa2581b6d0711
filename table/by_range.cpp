#include "by_range.h"

#include <cmath>
#include <limits>

#include "row_writer.h"

namespace armorpen::table {
namespace {

namespace tr = armorpen::trajectory;

constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
// The model's obliquity tables end at 80 degrees: a plate struck at that
// obliquity or more is outside the model.
constexpr double kObliquityLimit = 80.0;

// `value` rounded to a multiple of 1 / perUnit, stored as a float.
float rounded(double value, double perUnit) {
  return storedFloat(std::floor(value * perUnit + 0.5) / perUnit);
}

bool sameShot(const tr::Shot& a, const tr::Shot& b) {
  return a.muzzleVelocity == b.muzzleVelocity && a.drag == b.drag &&
         a.ballisticCoefficient == b.ballisticCoefficient && a.withDrag == b.withDrag;
}

std::string rangeUnitWord(UnitSystem units) { return units == UnitSystem::metric ? "metres" : "yards"; }

double shownRange(double yards, UnitSystem units) {
  return units == UnitSystem::metric ? yards * tr::kMetresPerYard : yards;
}

}  // namespace

float strikingVelocityAsShown(double feetPerSecond, UnitSystem units, float& shown) {
  shown = rounded(units == UnitSystem::metric ? feetPerSecond * tr::kMetresPerFoot : feetPerSecond, 10);
  return toModelUnits(shown, Quantity::velocity, units);
}

std::array<std::string, 5> rangeColumnNames(UnitSystem units) {
  std::array<std::string, 5> names;
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = std::string(kRangeColumnBases[i]);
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
  const bool metric = units == UnitSystem::metric;
  const double given = static_cast<double>(in.obliquity);
  const double yards = metric ? given / tr::kMetresPerYard : given;
  figures.values.fill(kNone);
  figures.values[0] = shown[kRangeSlot];
  figures.muzzleVelocity = shown[kMuzzleVelocitySlot];
  shown[kMuzzleVelocitySlot] = kNone;
  shown[kRangeSlot] = kNone;

  double velocity = 0, fall = 0;
  std::optional<double> time, elevation, top;
  if (plan.rangeTable) {
    const std::optional<tr::RangeTableRow> row = tr::interpolate(*plan.rangeTable, yards);
    if (!row) {
      const auto& rows = plan.rangeTable->rows;
      reason = "range outside the range table " + plan.rangeTableName + " (" +
               figureText(rounded(shownRange(rows.front().range, units), 10)) + " to " +
               figureText(rounded(shownRange(rows.back().range, units), 10)) + " " +
               rangeUnitWord(units) + ")";
      return false;
    }
    velocity = row->strikingVelocity;
    fall = row->angleOfFall;
    time = row->timeOfFlight;
    elevation = row->elevation;
  } else {
    tr::Shot shot;
    shot.muzzleVelocity = static_cast<double>(in.strikingVelocity);
    shot.drag = plan.drag;
    shot.ballisticCoefficient =
        plan.ballisticCoefficient
            ? *plan.ballisticCoefficient
            : tr::ballisticCoefficient(in.weight, in.diameter, plan.formFactor.value_or(1.0));
    if (!solver_ || !sameShot(shot, shot_)) {
      solver_.emplace(shot);
      shot_ = shot;
    }
    const tr::RangeSolution solution = solver_->solve(yards);
    if (!solution.flight) {
      reason = solution.maximumRange > 0
                   ? tr::beyondMaximumText(shownRange(solution.maximumRange, units), rangeUnitWord(units))
                   : solution.reason;
      return false;
    }
    velocity = solution.flight->strikingVelocity;
    fall = solution.flight->angleOfFall;
    time = solution.flight->timeOfFlight;
    elevation = solution.flight->elevation;
    top = solution.flight->maxOrdinate;
  }
  if (elevation) figures.values[1] = rounded(*elevation, 100);
  if (time) figures.values[2] = rounded(*time, 100);
  figures.values[3] = rounded(fall, 100);
  if (top) figures.values[4] = metric ? rounded(*top * tr::kMetresPerFoot, 10) : rounded(*top, 1);

  in.strikingVelocity = strikingVelocityAsShown(velocity, units, shown[kMuzzleVelocitySlot]);
  const double obliquity = plan.plate == PlateKind::deck
                               ? tr::deckObliquity(fall)
                               : tr::sideObliquity(fall, plan.inclination, plan.horizontalAngle);
  shown[kRangeSlot] = rounded(obliquity, 10);
  in.obliquity = shown[kRangeSlot];
  if (static_cast<double>(in.obliquity) >= kObliquityLimit) {
    reason = "obliquity " + figureText(in.obliquity) + " degrees on the " +
             (plan.plate == PlateKind::deck ? "deck" : "side") +
             " is outside the model (80 degrees or more)";
    return false;
  }
  return true;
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
