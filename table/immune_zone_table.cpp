/*
 * Works out, for each gun of a command, the ranges at which a side plate and a deck plate both
 * hold, and gives the result as delimited text or, for a single gun, as a chart. Both entry points
 * take the same path: gunOf settles the inputs, GunStrikes answers for the strike at a range,
 * zoneInputs joins gun and plates, and the trajectory library's immuneZone searches through a
 * callback into GunStrikes. Calculation stays in model units and yards, and values are converted
 * to the table's units as they are written. Columns gathers one line at a time, so fields must be
 * added in the order of the header.
 */
#include "immune_zone_table.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "chart_data.h"
#include "command.h"
#include "row_writer.h"
#include "typed_value.h"

namespace armorpen::table {
namespace {

namespace tr = armorpen::trajectory;

// These index the per-input arrays of Gun and the kInputs table, so they have to follow the order
// of InputField.
constexpr int kDiameter = static_cast<int>(InputField::diameter);
constexpr int kWeight = static_cast<int>(InputField::weight);
constexpr int kQuality = static_cast<int>(InputField::qualityFactor);
constexpr int kElongation = static_cast<int>(InputField::percentElongation);
// Marks a chart point that has no thickness to show.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Rounds to 1/perUnit, halves going upward: with perUnit 10, 22860.9144 becomes 228609.144, then
// 228609 after adding a half and taking the floor, and so 22860.9.
float rounded(double value, double perUnit) {
  return storedFloat(std::floor(value * perUnit + 0.5) / perUnit);
}

// One gun of the command: a case with the options' values for what it
// does not give.
struct Gun {
  const Case* entry = nullptr;
  std::array<float, kInputCount> model{};  // model units
  std::array<float, kInputCount> shown{};  // as given
};

// Settles each input from one of two sources. An input the case list gives comes from the case,
// which already holds both forms; any other takes the first value of its sweep, which is in the
// user's units and so is converted for the model. Further values of a sweep are not looked at
// here.
Gun gunOf(const RowPlan& plan, const Case& entry) {
  Gun gun;
  gun.entry = &entry;
  for (int i = 0; i < kInputCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (plan.cases.given[k]) {
      gun.model[k] = entry.modelValues[k];
      gun.shown[k] = entry.values[k];
    } else {
      gun.shown[k] = typedFloat(plan.sweeps[k].at(0));
      gun.model[k] = toModelUnits(gun.shown[k], kInputs[i].unit.quantity, plan.units);
    }
  }
  return gun;
}

// The striking conditions of one gun, as rows by range take them.
class GunStrikes {
 public:
  // With a range table no solver is built and solver_ stays empty; the other methods test the same
  // rangeTable before touching it. Otherwise a ballistic coefficient given outright wins over one
  // derived from weight and diameter, where a missing form factor counts as 1. The plan is held by
  // reference and must outlive this object.
  GunStrikes(const ByRangePlan& plan, const Gun& gun, UnitSystem units) : plan_(plan), units_(units) {
    if (plan.rangeTable) return;
    tr::Shot shot;
    shot.muzzleVelocity = static_cast<double>(gun.model[kMuzzleVelocitySlot]);
    shot.drag = plan.drag;
    shot.ballisticCoefficient =
        plan.ballisticCoefficient ? *plan.ballisticCoefficient
                                  : tr::ballisticCoefficient(gun.model[kWeight], gun.model[kDiameter],
                                                             plan.formFactor.value_or(1.0));
    solver_.emplace(shot);
  }
  double maximumRange() {
    // The last row is taken as the farthest, so the range table must have at least one row, in
    // order of rising range.
    return plan_.rangeTable ? plan_.rangeTable->rows.back().range : solver_->maximumRange();
  }
  // The velocity as a row by range takes it and the angle of fall; the
  // plates' obliquities are the zone's to work out.
  std::optional<tr::Strike> at(double yards) {
    const tr::RangeStrike strike =
        plan_.rangeTable ? tr::strikeAtRange(*plan_.rangeTable, plan_.rangeTableName, yards, units_, {})
                         : tr::strikeAtRange(*solver_, yards, units_, {});
    // No strike at this range is an ordinary answer, not an error: the chart, for one, leaves such
    // a point without a value.
    if (!strike.found) return std::nullopt;
    return tr::Strike{strike.velocity.model, strike.angleOfFall};
  }

 private:
  const ByRangePlan& plan_;
  UnitSystem units_;
  std::optional<tr::RangeSolver> solver_;
};

// Starts from the plates as requested and fills in a quality only where the request gave none,
// using the gun's own quality factor. Side and deck are decided separately, so one may have its
// own quality while the other takes the gun's.
tr::ImmuneZoneInputs zoneInputs(const ImmuneRequest& request, const Gun& gun, double maximumRange) {
  tr::ImmuneZoneInputs inputs;
  inputs.diameter = gun.model[kDiameter];
  inputs.weight = gun.model[kWeight];
  inputs.elongation = gun.model[kElongation];
  inputs.side = request.side;
  inputs.deck = request.deck;
  if (!request.sideQualityGiven) inputs.side.quality = gun.model[kQuality];
  if (!request.deckQualityGiven) inputs.deck.quality = gun.model[kQuality];
  inputs.maximumRange = maximumRange;
  return inputs;
}

// Builds one line of the table, field by field, until take() hands it over.
class Columns {
 public:
  Columns(UnitSystem units, char separator) : units_(units), separator_(separator) {}
  void text(std::string_view value) {
    begin();
    // Quoting applies to comma-separated output alone: a value such as 14"/45 is written as
    // "14""/45", while with a tab separator the value goes out unchanged.
    if (separator_ == ',' && value.find_first_of(",\"\r\n") != std::string_view::npos) {
      line_ += '"';
      for (char c : value) {
        if (c == '"') line_ += '"';
        line_ += c;
      }
      line_ += '"';
    } else {
      line_ += value;
    }
  }
  // An infinity or NaN becomes an empty field, which is how a limit that nblAt could not work out
  // shows up in the table.
  void figure(float value) { text(std::isfinite(value) ? figureText(value) : std::string()); }
  // Goes through text() so that the separator is still written and later fields keep their
  // columns.
  void empty() { text(""); }
  // A range of whole yards, in the table's unit.
  void range(long yards) { figure(rangeFigure(static_cast<double>(yards))); }
  // Metric ranges are rounded to a tenth of a metre: 25001 yards is 22860.9144 m and gives
  // 22860.9. Yards pass through unrounded.
  float rangeFigure(double yards) const {
    return units_ == UnitSystem::metric ? rounded(yards * tr::kMetresPerYard, 10) : storedFloat(yards);
  }
  // Puts all runs in one field, parted by blanks, with both ends included. In yards, {0, 1200} and
  // {5000, 5000} give "0-1200 5000"; no runs give an empty field.
  void runs(const std::vector<std::pair<long, long>>& runs) {
    std::string out;
    for (const auto& [first, last] : runs) {
      if (!out.empty()) out += ' ';
      out += figureText(rangeFigure(static_cast<double>(first)));
      if (last != first) out += "-" + figureText(rangeFigure(static_cast<double>(last)));
    }
    text(out);
  }
  std::string take() {
    std::string out = std::move(line_);
    // A moved-from string has unspecified content, so it is cleared before the next line;
    // resetting first_ keeps that line from opening with a separator.
    line_.clear();
    first_ = true;
    return out + "\n";
  }

 private:
  void begin() {
    if (!first_) line_ += separator_;
    first_ = false;
  }
  UnitSystem units_;
  char separator_;
  std::string line_;
  bool first_ = true;
};

// The suffix is added for metric tables alone: side_thickness becomes side_thickness_mm there and
// keeps its bare name otherwise.
std::string columnWithUnit(const char* base, const char* metricSuffix, UnitSystem units) {
  return std::string(base) + (units == UnitSystem::metric ? metricSuffix : "");
}

// The plate's limit at a strike, in the table's units.
float nblAt(const tr::Strike& strike, const tr::PlateScheme& plate, const tr::ImmuneZoneInputs& in,
            float obliquity, UnitSystem units) {
  // The strike's velocity and the obliquity on this plate come from the zone search; the rest
  // describes the gun and the plate. Inputs the model does not accept yield NaN instead of a
  // limit.
  RunInputs run;
  run.diameter = in.diameter;
  run.weight = in.weight;
  run.thickness = plate.thickness;
  run.qualityFactor = plate.quality;
  run.obliquity = obliquity;
  run.strikingVelocity = strike.velocity;
  run.percentElongation = in.elongation;
  const InputCheck check = checkInputs(run);
  if (!check.accepted()) return std::numeric_limits<float>::quiet_NaN();
  return evaluate(check.inputs, units).nbl;
}

}  // namespace

// Gives one line for each case, after an optional header. The command must carry an immune request
// and a by-range plan, since both are dereferenced untested.
ImmuneZoneText immuneZoneTable(const Command& command) {
  const RowPlan& plan = command.plan;
  const ImmuneRequest& request = *command.immune;
  const UnitSystem units = plan.units;
  const char separator = command.layout.format == RowFormat::tsv ? '\t' : ',';
  Columns out(units, separator);
  ImmuneZoneText result;
  if (command.header) {
    for (const std::string& name : plan.cases.passThroughNames) out.text(name);
    for (const char* name : {"diameter", "weight"}) {
      // The first letter tells the two names apart and picks the input whose quantity sets the
      // unit in the heading.
      out.text(columnName(name, kInputs[name[0] == 'd' ? kDiameter : kWeight].unit.quantity, units));
    }
    out.text("elongation");
    // A range table brings no muzzle velocity, so its heading has no unit and the rows below leave
    // the field empty.
    out.text(plan.byRange->rangeTable ? "muzzle_velocity" : columnWithUnit("muzzle_velocity", "_m_s", units));
    out.text(columnWithUnit("side_thickness", "_mm", units));
    out.text("side_quality");
    out.text("inclination");
    out.text("horizontal_angle");
    out.text(columnWithUnit("deck_thickness", "_mm", units));
    out.text("deck_quality");
    for (const char* name : {"maximum_range", "side_penetrated_to", "deck_penetrated_from"}) {
      out.text(columnWithUnit(name, "_m", units));
    }
    out.text("immune");
    for (const char* name : {"immune_from", "immune_to"}) out.text(columnWithUnit(name, "_m", units));
    out.text(columnWithUnit("velocity_at_from", "_m_s", units));
    out.text("side_obliquity_at_from");
    out.text(columnWithUnit("side_nbl_at_from", "_m_s", units));
    out.text(columnWithUnit("velocity_at_to", "_m_s", units));
    out.text("deck_obliquity_at_to");
    out.text(columnWithUnit("deck_nbl_at_to", "_m_s", units));
    out.text(columnWithUnit("side_outside_model", "_m", units));
    out.text(columnWithUnit("deck_outside_model", "_m", units));
    out.text("rejected");
    result.text += out.take();
  }
  Case entry;
  for (std::size_t i = 0; i < plan.cases.size(); ++i) {
    // The same Case is filled anew on each pass, so nothing that refers to it may be kept beyond
    // the pass.
    plan.cases.load(i, entry);
    const Gun gun = gunOf(plan, entry);
    GunStrikes strikes(*plan.byRange, gun, units);
    const tr::ImmuneZoneInputs inputs = zoneInputs(request, gun, strikes.maximumRange());
    const tr::ImmuneZone zone =
        tr::immuneZone(inputs, [&](double yards) { return strikes.at(yards); });
    // Counted before the zone is examined, so a refused gun adds to both rows and rejected.
    ++result.rows;
    for (const std::string_view field : entry.passThrough) out.text(field);
    out.figure(gun.shown[kDiameter]);
    out.figure(gun.shown[kWeight]);
    out.figure(gun.shown[kElongation]);
    if (plan.byRange->rangeTable) {
      out.empty();
    } else {
      out.figure(gun.shown[kMuzzleVelocitySlot]);
    }
    out.figure(fromModelUnits(inputs.side.thickness, Quantity::length, units));
    out.figure(inputs.side.quality);
    out.figure(storedFloat(inputs.side.inclination));
    out.figure(storedFloat(inputs.side.horizontalAngle));
    out.figure(fromModelUnits(inputs.deck.thickness, Quantity::length, units));
    out.figure(inputs.deck.quality);
    if (!zone.reason.empty()) {
      ++result.rejected;
      for (int i = 0; i < 15; ++i) out.empty();
      out.text(zone.reason);
      result.text += out.take();
      continue;
    }
    // Rounded down to whole yards so that the figure never exceeds the range that can be reached:
    // 25000.7 becomes 25000.
    out.range(static_cast<long>(std::floor(inputs.maximumRange)));
    if (zone.sidePenetratedTo) {
      out.range(*zone.sidePenetratedTo);
    } else {
      out.empty();
    }
    if (zone.deckPenetratedFrom) {
      out.range(*zone.deckPenetratedFrom);
    } else {
      out.empty();
    }
    out.text(zone.immune ? "true" : "false");
    if (zone.immune) {
      const auto velocity = [&](const tr::Strike& strike) {
        // Velocities are converted first and then rounded to a tenth, so the rounding is in the
        // unit shown.
        return rounded(static_cast<double>(fromModelUnits(strike.velocity, Quantity::velocity, units)), 10);
      };
      out.range(zone.from);
      out.range(zone.to);
      out.figure(velocity(zone.strikeAtFrom));
      out.figure(zone.sideAtFrom.obliquity);
      // Each end of the zone is paired with one plate: the near end with the side, the far end
      // with the deck.
      out.figure(nblAt(zone.strikeAtFrom, inputs.side, inputs, zone.sideAtFrom.obliquity, units));
      out.figure(velocity(zone.strikeAtTo));
      out.figure(zone.deckAtTo.obliquity);
      out.figure(nblAt(zone.strikeAtTo, inputs.deck, inputs, zone.deckAtTo.obliquity, units));
    } else {
      // Fills the eight fields from immune_from to deck_nbl_at_to, so that the outside-model runs
      // still land under their headings.
      for (int i = 0; i < 8; ++i) out.empty();
    }
    out.runs(zone.sideOutside);
    out.runs(zone.deckOutside);
    // The rejected field stays empty for a gun that was worked out.
    out.empty();
    result.text += out.take();
  }
  return result;
}

// Draws the thickest side and deck penetrated against range. On failure `problem` is set and the
// chart comes back empty; on success `problem` is left untouched, so the caller should pass it in
// empty.
Chart immuneZoneChart(const Command& command, std::string& problem) {
  const RowPlan& plan = command.plan;
  const ImmuneRequest& request = *command.immune;
  const UnitSystem units = plan.units;
  Chart chart;
  if (plan.cases.size() != 1) {
    problem = "--plot: an immune-zone chart is drawn for one gun; the case list has " +
              std::to_string(plan.cases.size());
    return chart;
  }
  const Gun gun = gunOf(plan, plan.cases.at(0));
  GunStrikes strikes(*plan.byRange, gun, units);
  const tr::ImmuneZoneInputs inputs = zoneInputs(request, gun, strikes.maximumRange());
  const tr::ImmuneZone zone = tr::immuneZone(inputs, [&](double yards) { return strikes.at(yards); });
  if (!zone.reason.empty()) {
    problem = zone.reason;
    return chart;
  }
  // Used just for its conversion of ranges, so the chart's axis agrees with the table's figures;
  // no line is built and the separator has no effect.
  const Columns figures(units, ',');
  const std::string rangeUnit(rangeColumnUnit(0, units));
  const std::string_view lengthUnit = unitLabel(Quantity::length, units);
  const auto lengthText = [&](float inches) {
    return figureText(fromModelUnits(inches, Quantity::length, units)) + " " + std::string(lengthUnit);
  };
  chart.title = "Thickest plate penetrated against range, side and deck";
  chart.xLabel = "Range (" + rangeUnit + ")";
  chart.yLabel = "Thickest plate penetrated (" + std::string(lengthUnit) + ")";
  std::string sidePart = "side " + lengthText(inputs.side.thickness);
  if (inputs.side.inclination != 0) {
    sidePart += " leaning back " + figureText(storedFloat(inputs.side.inclination)) + " degrees";
  }
  if (inputs.side.horizontalAngle != 0) {
    sidePart += " turned " + figureText(storedFloat(inputs.side.horizontalAngle)) + " degrees";
  }
  chart.subtitleParts.push_back(sidePart + ", ");
  chart.subtitleParts.push_back("deck " + lengthText(inputs.deck.thickness) + ", ");
  chart.subtitleParts.push_back(
      zone.immune ? "immune from " + figureText(figures.rangeFigure(static_cast<double>(zone.from))) +
                        " to " + figureText(figures.rangeFigure(static_cast<double>(zone.to))) + " " +
                        rangeUnit
                  : std::string("no immune zone"));

  ChartCurve side{"thickest side penetrated", {}, {}};
  ChartCurve deck{"thickest deck penetrated", {}, {}};
  const long last = static_cast<long>(std::floor(inputs.maximumRange));
  constexpr long kPoints = 120;
  for (long k = 0; k <= kPoints; ++k) {
    // Multiplying before dividing spreads 121 points evenly and lands exactly on both ends: with
    // last = 25000, k = 1 gives 208 and k = 120 gives 25000. Below 120 yards some points repeat.
    const long yards = last * k / kPoints;
    const std::optional<tr::Strike> strike = strikes.at(static_cast<double>(yards));
    const double x = static_cast<double>(figures.rangeFigure(static_cast<double>(yards)));
    // The pairs hold pointers, so the points go into side and deck themselves although each pair
    // is a copy.
    for (auto [plate, curve] : {std::pair{&inputs.side, &side}, std::pair{&inputs.deck, &deck}}) {
      curve->x.push_back(x);
      // Stays NaN unless every step below succeeds. A y is pushed either way, keeping x and y the
      // same length.
      double y = kNone;
      if (strike) {
        const tr::PlateAtRange fare =
            tr::plateAt(*strike, *plate, inputs.diameter, inputs.weight, inputs.elongation);
        // Written as a negation so that a NaN obliquity is not dropped here but goes on to
        // checkInputs. From 80 degrees up no thickness is sought.
        if (!(fare.obliquity >= 80.0f)) {
          // Thickness is left unset because it is the unknown that solveThickness looks for.
          RunInputs in;
          in.diameter = inputs.diameter;
          in.weight = inputs.weight;
          in.qualityFactor = plate->quality;
          in.obliquity = fare.obliquity;
          in.strikingVelocity = strike->velocity;
          in.percentElongation = inputs.elongation;
          if (checkInputs(in).accepted()) {
            const Solution solution = solveThickness(in, units);
            if (solution.value) {
              y = static_cast<double>(shownFigure(kSolvedThickness, *solution.value, units));
            }
          }
        }
      }
      curve->y.push_back(y);
    }
  }
  const double xEnd = static_cast<double>(figures.rangeFigure(static_cast<double>(last)));
  // A flat line at the plate's own thickness, over the full range, to compare with the curve of
  // what is penetrated.
  const auto level = [&](const tr::PlateScheme& plate, const char* name) {
    const double y = static_cast<double>(fromModelUnits(plate.thickness, Quantity::length, units));
    return ChartCurve{std::string(name) + " " + lengthText(plate.thickness), {0.0, xEnd}, {y, y}};
  };
  // Copied in only now, after the loop has filled both curves.
  chart.curves = {side, deck, level(inputs.side, "side"), level(inputs.deck, "deck")};
  if (zone.immune) {
    const double a = static_cast<double>(figures.rangeFigure(static_cast<double>(zone.from)));
    const double b = static_cast<double>(figures.rangeFigure(static_cast<double>(zone.to)));
    // Drawn along the range axis, at thickness zero, from the start of the zone to its end.
    chart.curves.push_back(ChartCurve{"immune zone", {a, b}, {0.0, 0.0}});
  }
  return chart;
}

}  // namespace armorpen::table
