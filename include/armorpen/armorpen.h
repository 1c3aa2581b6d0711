#ifndef ARMORPEN_ARMORPEN_H
#define ARMORPEN_ARMORPEN_H

// armorpen: the armour-penetration model as a C++ library.
//
// The model computes, for a solid armour-piercing shot striking a
// homogeneous armour plate, the Navy Ballistic Limit, the energy densities
// at that limit, the nose-first limit and the penetration mode, the energy
// limit and, for a complete penetration, the exit angle, the deflection and
// the remaining velocity. These are the same figures, from the same code,
// that the armorpen program shows on its results screen and prints on its
// result sheet.
//
// Typical use:
//
//   armorpen::RunInputs in;           // the program's initial values
//   in.obliquity = 30.0f;
//   const armorpen::InputCheck check = armorpen::checkInputs(in);
//   if (!check.accepted()) { /* report check.problems */ }
//   const armorpen::RunResults out = armorpen::evaluate(check.inputs);
//   // out.nbl, out.energyNbl, out.remainingVelocity, ...
//
// Every quantity is a single-precision float, in inches, pounds,
// feet/second, degrees and calibres; energy densities are in ft-lbs per
// cubic inch. Only the figures of evaluate(inputs, UnitSystem::metric) are in
// metric units (mm, kg, m/s, J/cm^3); inputs are always in the model's. The
// library does no input or output and keeps no state besides
// its constant coefficient tables, so it may be called from any thread (a
// RunEvaluator object holds state of its own: one per thread).
//
// Link with the CMake target armorpen::model (find_package(armorpen)) or
// with pkg-config's armorpen. The header needs C++17 or later; the CMake
// target asks for it.
//
// The model's vocabulary is data here, for every program that shows,
// reads or checks its figures: kInputs describes the seven inputs (names,
// labels, units, initial values, limits and clamps), kOutputs the figures
// of a run (column names, units, rounding, when the results screen shows
// them), kUnits the units. checkInputs applies the limits of kInputs;
// evaluate(inputs, UnitSystem::metric) gives the figures in metric units,
// each rounded in its metric unit.
//
// What is stable. This is version 1 of the interface. Within major version 1
// the names, types, meanings and units of everything declared here stay as
// they are: the fields of RunInputs and RunResults, the enumerators and
// numeric codes of PenetrationMode, InputField, OutputFigure, Quantity and
// UnitSystem, the names modeName and inputFieldName give, the names, units
// and limits of the descriptor tables, the limits checkInputs applies and
// the figures evaluate returns for given inputs. Version 1.1 added the
// descriptor tables, the unit conversions and the evaluation in metric
// units; version 1.2 the table row (evaluateRow, RowEvaluator, kRowSlots,
// rowColumns, the splitting of rows among threads) and
// thickestPlatesDefeated. A minor version may add declarations
// (and fields at the end of a struct); such an addition needs a rebuild of
// the calling code, since the sizes of the structs are not part of the
// promise. The reason texts of InputProblem are meant for people and may be
// reworded. The model's intermediate values are not part of the interface.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The library version. armorpen::version() gives the same as a text.
#define ARMORPEN_VERSION_MAJOR 1
#define ARMORPEN_VERSION_MINOR 2
#define ARMORPEN_VERSION_PATCH 0

namespace armorpen {

// The version of the library as built, "major.minor.patch".
const char* version() noexcept;

// How a complete penetration goes through the plate. The numeric codes are
// part of the model's vocabulary (they appear in tables and exports).
enum class PenetrationMode : int {
  noseFirstAtLowObliquity = 0,  // obliquity at most 45 degrees
  alwaysNoseFirst = -1,         // above 45 degrees, nose-first at any velocity
  noseFirstByVelocity = -2,     // base-first region, but VS reaches NBL(N.F.)
  baseFirst = 1,                // base-first region and VS below NBL(N.F.)
};

// The seven entered quantities. They carry over from run to run: an empty
// entry repeats the previous value, so the defaults are only the first run's.
struct RunInputs {
  float diameter = 3.0f;           // inches
  float weight = 15.0f;            // pounds
  float thickness = 3.0f;          // inches
  float qualityFactor = 1.0f;      // dimensionless
  float obliquity = 0.0f;          // degrees
  float strikingVelocity = 1500.0f;  // feet/second
  float percentElongation = 25.0f;   // percent
};

// The figures of one run as the program shows them, each already rounded
// as the results screen and the result sheet print it (the units below are
// the imperial ones; see evaluate(inputs, units)). Figures a run does
// not show are 0: energyRatio outside the modes alwaysNoseFirst and
// noseFirstByVelocity, and the exit figures (exitAngle, deflection,
// remainingVelocity) unless the penetration is complete.
struct RunResults {
  float nbl = 0;                  // Navy Ballistic Limit, feet/second, whole
  float vsRounded = 0;            // striking velocity, feet/second, whole
  float nblNoseFirst = 0;         // nose-first limit, feet/second, whole
  float noseFirstRatio = 0;       // NBL / NBL(N.F.), four decimals
  float velocityRatio = 0;        // VS / NBL, four decimals
  float energyDensity = 0;        // at the limit, ft-lbs per cubic inch, whole
  float normalEnergyDensity = 0;  // the same at normal impact, whole
  float energyNbl = 0;            // energy limit, feet/second, whole
  float energyRatio = 0;          // four decimals
  float exitAngle = 0;            // degrees, tenths
  float deflection = 0;           // degrees, tenths
  float remainingVelocity = 0;    // feet/second, whole
  float obliquityRounded = 0;     // the obliquity in tenths of a degree
  PenetrationMode mode = PenetrationMode::noseFirstAtLowObliquity;
  // Whether the shot goes completely through the plate: the rounded
  // striking velocity reaches the rounded limit.
  bool complete = false;
};

// The name of a mode as written in tables: "noseFirstAtLowObliquity",
// "alwaysNoseFirst", "noseFirstByVelocity" or "baseFirst".
const char* modeName(PenetrationMode mode) noexcept;

// The seven entered quantities, in the order the dialogue asks for them.
enum class InputField : int {
  diameter,
  weight,
  thickness,
  qualityFactor,
  obliquity,
  strikingVelocity,
  percentElongation,
};

// The RunInputs field name of an input ("diameter", "strikingVelocity", ...).
const char* inputFieldName(InputField field) noexcept;

// ---------------------------------------------------------------------------
// Units.

// The two unit systems figures are shown in. The model itself works in the
// imperial units; metric values are converted at its edges.
enum class UnitSystem : int {
  imperial,  // inches, pounds, feet/second, ft-lbs per cubic inch
  metric,    // mm, kg, m/s, J per cubic centimetre
};

// What a value measures.
enum class Quantity : int {
  length,
  weight,
  velocity,
  energyDensity,
  angle,    // degrees in both systems
  percent,  // percent in both systems
  none,     // dimensionless
};

// How a unit is written.
struct UnitWords {
  std::string_view singular;      // beside a figure of at most 1: "inch"
  std::string_view plural;        // beside other figures and in limits: "inches"
  std::string_view abbreviation;  // in chart axes and compact texts: "ft/s"
};

// One quantity's units in both systems.
struct UnitDescriptor {
  Quantity quantity;
  std::string_view name;  // the quantity's name: "length", "energyDensity", "none"
  UnitWords imperial;
  UnitWords metric;
  // Appended to a column's name in metric units ("_mm"); empty where the
  // unit is the same in both systems.
  std::string_view metricColumnSuffix;
  // Metric units per imperial unit, by the exact definitions of the units:
  // 1 inch = 25.4 mm, 1 pound = 0.45359237 kg, 1 foot/second = 0.3048 m/s,
  // 1 ft-lbf = 1.3558179483314004 J, 1 cubic inch = 16.387064 cm^3.
  // 1 where the unit is the same in both systems.
  double metricPerImperial;

  constexpr bool changesWithSystem() const { return metricPerImperial != 1.0; }
  constexpr const UnitWords& words(UnitSystem units) const {
    return units == UnitSystem::metric ? metric : imperial;
  }
};

// The units of every quantity, in the order of Quantity.
inline constexpr UnitDescriptor kUnits[] = {
    {Quantity::length, "length", {"inch", "inches", "inches"}, {"mm", "mm", "mm"}, "_mm", 25.4},
    {Quantity::weight, "weight", {"pound", "pounds", "pounds"}, {"kg", "kg", "kg"}, "_kg", 0.45359237},
    {Quantity::velocity, "velocity",
     {"foot/second", "feet/second", "ft/s"},
     {"m/s", "m/s", "m/s"},
     "_m_s",
     0.3048},
    {Quantity::energyDensity, "energyDensity",
     {"ft-lbs/in^3", "ft-lbs/in^3", "ft-lbs/in^3"},
     {"J/cm^3", "J/cm^3", "J/cm^3"},
     "_j_cm3",
     1.3558179483314004 / 16.387064},
    {Quantity::angle, "angle", {"degree", "degrees", "degrees"}, {"degree", "degrees", "degrees"}, "", 1.0},
    {Quantity::percent, "percent",
     {"percent", "percent", "percent"},
     {"percent", "percent", "percent"},
     "",
     1.0},
    {Quantity::none, "none",
     {"dimensionless", "dimensionless", ""},
     {"dimensionless", "dimensionless", ""},
     "",
     1.0},
};

constexpr const UnitDescriptor& unitOf(Quantity quantity) {
  return kUnits[static_cast<int>(quantity)];
}

// A value given in `units` as the model takes it, and a model value in
// `units`: computed in double from the float and stored as a float once
// (an infinity beyond the float range). The same value where the unit does
// not change.
float toModelUnits(float value, Quantity quantity, UnitSystem units) noexcept;
float fromModelUnits(float value, Quantity quantity, UnitSystem units) noexcept;

// Every input given in `units` as the model takes it.
RunInputs toModelUnits(const RunInputs& given, UnitSystem units) noexcept;

// A value worked out in double as the model stores it: rounded to the
// nearest float once, an infinity beyond the float range, NaN as NaN.
// Every quantity the program computes outside the model (a limit times
// the diameter, a ratio it shows) is stored this way too.
float storedFloat(double value) noexcept;

// The display rounding of the model: to a multiple of 1 / `perUnit`
// (1 for whole numbers, 10 for tenths, 10000 for ratios). y = perUnit * x
// + 0.5 is stored as a float, then floor(y) / perUnit as a float.
float roundFigure(float value, int perUnit) noexcept;

// ---------------------------------------------------------------------------
// The inputs as data.

// One limit of an input.
struct InputBound {
  bool present;    // false: no limit on this side (only finite values pass)
  double value;    // in the input's imperial unit, or in calibres (see below)
  bool inclusive;  // whether `value` itself passes
};

// A value an accepted typed entry is moved to.
struct InputClamp {
  bool present;
  double from;  // an accepted value at or above this (in the terms of the bounds)
  float to;     // is stored as this (times the diameter for calibres)
  // Whether a kept value (an empty entry) at or above `from` is moved too.
  bool kept = false;
};

// One of the seven inputs.
struct InputDescriptor {
  InputField field;
  float RunInputs::*member;
  std::string_view fieldName;  // the RunInputs member: "strikingVelocity"
  std::string_view name;       // table column, option and URL name: "velocity"
  std::string_view label;      // for people: "Striking velocity"
  std::string_view title;      // chart axis title
  UnitDescriptor unit;
  float initial;  // the first run's value (a default RunInputs)
  // The bounds and the clamp compare the value itself, or for an input in
  // calibres its ratio to the diameter, in double from the two floats.
  bool inCalibres;
  InputBound lower;
  InputBound upper;
  // A value kept from the run before (an empty entry) is clamped only where
  // clamp.kept says so; for an input with a clamp it must also stay at or
  // below clamp.from.
  InputClamp clamp;
};

inline constexpr InputBound kNoBound{false, 0.0, false};
inline constexpr InputClamp kNoClamp{false, 0.0, 0.0f};

// The seven inputs in question order (the order of InputField).
inline constexpr InputDescriptor kInputs[] = {
    {InputField::diameter, &RunInputs::diameter, "diameter", "diameter", "Projectile diameter",
     "Projectile diameter", unitOf(Quantity::length), RunInputs{}.diameter, false,
     {true, 0.0, false}, kNoBound, kNoClamp},
    {InputField::weight, &RunInputs::weight, "weight", "weight", "Projectile total weight",
     "Projectile weight", unitOf(Quantity::weight), RunInputs{}.weight, false,
     {true, 0.0, false}, kNoBound, kNoClamp},
    // The float 0.001 (0.0010000000474974513) is the smallest ratio, so
    // 0.001 calibres itself is refused; up to 6.00001 calibres is accepted,
    // and 6 calibres or more is moved to 5.99999.
    {InputField::thickness, &RunInputs::thickness, "thickness", "thickness", "Plate thickness",
     "Plate thickness", unitOf(Quantity::length), RunInputs{}.thickness, true,
     {true, static_cast<double>(0.001f), true}, {true, 6.00001, true}, {true, 6.0, 5.99999f}},
    {InputField::qualityFactor, &RunInputs::qualityFactor, "qualityFactor", "quality",
     "Plate quality factor", "Plate quality factor", unitOf(Quantity::none),
     RunInputs{}.qualityFactor, false, {true, 0.0, false}, kNoBound, kNoClamp},
    // The obliquity tables end at 80 degrees; 80 itself, typed or kept, is
    // moved just inside, so that an interpolation never needs a row beyond
    // the last.
    {InputField::obliquity, &RunInputs::obliquity, "obliquity", "obliquity", "Obliquity",
     "Obliquity", unitOf(Quantity::angle), RunInputs{}.obliquity, false, {true, 0.0, true},
     {true, 80.0, true}, {true, 80.0, 79.9999f, true}},
    {InputField::strikingVelocity, &RunInputs::strikingVelocity, "strikingVelocity", "velocity",
     "Striking velocity", "Striking velocity", unitOf(Quantity::velocity),
     RunInputs{}.strikingVelocity, false, {true, 0.0, false}, {true, 3500.0, true}, kNoClamp},
    {InputField::percentElongation, &RunInputs::percentElongation, "percentElongation",
     "elongation", "Percent elongation of armor metal", "Percent elongation",
     unitOf(Quantity::percent), RunInputs{}.percentElongation, false, {true, 10.0, true},
     kNoBound, kNoClamp},
};

inline constexpr int kInputCount = static_cast<int>(sizeof(kInputs) / sizeof(kInputs[0]));

constexpr const InputDescriptor& inputOf(InputField field) {
  return kInputs[static_cast<int>(field)];
}

// The descriptor of a table or URL name ("velocity"), or nullptr.
constexpr const InputDescriptor* findInput(std::string_view name) {
  for (const InputDescriptor& input : kInputs) {
    if (input.name == name) return &input;
  }
  return nullptr;
}

// The value an input's limits compare: the value itself, or its ratio to
// the diameter for an input in calibres.
constexpr double limitedValue(const InputDescriptor& input, float value, float diameter) {
  return input.inCalibres ? static_cast<double>(value) / static_cast<double>(diameter)
                          : static_cast<double>(value);
}

// How an entry reached its input: typed, or kept from the run before.
enum class EntryKind : int { typed, kept };

// Whether the dialogue accepts `value` as the entry of `field`, against
// `diameter` for an input in calibres. Only finite values pass.
bool acceptsEntry(InputField field, float value, float diameter,
                  EntryKind kind = EntryKind::typed) noexcept;

// The value an accepted typed entry is stored as: the value itself, or
// its clamp.
float clampedEntry(InputField field, float value, float diameter) noexcept;
// The value an accepted entry of `kind` is stored as: a kept value is moved
// only by a clamp that moves kept values (an obliquity of 80, never a
// thickness of exactly 6 calibres).
float clampedEntry(InputField field, float value, float diameter, EntryKind kind) noexcept;

// ---------------------------------------------------------------------------
// The figures of a run as data.

// The figures of RunResults that the table program writes, in its column
// order.
enum class OutputFigure : int {
  nbl,
  nblNoseFirst,
  noseFirstRatio,
  velocityRatio,
  energyDensity,
  normalEnergyDensity,
  energyNbl,
  energyRatio,
  exitAngle,
  deflection,
  remainingVelocity,
};

// A set of penetration modes, one bit each.
constexpr unsigned modeBit(PenetrationMode mode) {
  return 1u << (static_cast<int>(mode) + 2);
}
inline constexpr unsigned kAllModes =
    modeBit(PenetrationMode::noseFirstAtLowObliquity) |
    modeBit(PenetrationMode::alwaysNoseFirst) | modeBit(PenetrationMode::noseFirstByVelocity) |
    modeBit(PenetrationMode::baseFirst);

// One figure of a run.
struct OutputDescriptor {
  OutputFigure figure;
  float RunResults::*member;  // nullptr for a figure that is not in RunResults
  std::string_view column;    // "remaining_velocity" (metric: plus the unit's suffix)
  std::string_view title;     // for people and chart axes
  UnitDescriptor unit;
  // The figure is shown rounded to a multiple of 1 / perUnit of its unit,
  // in each system (see roundFigure).
  int imperialPerUnit;
  int metricPerUnit;
  // The modes in which the results screen shows the figure as a number,
  // and whether only for a complete penetration.
  unsigned screenModes;
  bool onlyComplete;
  // The modes in which a run has the figure at all; RunResults holds 0 in
  // the others, and the table program leaves the field empty.
  unsigned definedModes;
  // The RunResults member's name ("nblNoseFirst"); empty for a figure that
  // is not in RunResults.
  std::string_view fieldName = {};

  constexpr int perUnit(UnitSystem units) const {
    return units == UnitSystem::metric ? metricPerUnit : imperialPerUnit;
  }
};

inline constexpr unsigned kEnergyLimitModes =
    modeBit(PenetrationMode::alwaysNoseFirst) | modeBit(PenetrationMode::noseFirstByVelocity);
inline constexpr unsigned kNoseFirstLimitModes =
    modeBit(PenetrationMode::noseFirstByVelocity) | modeBit(PenetrationMode::baseFirst);

// The figures in the order of OutputFigure.
inline constexpr OutputDescriptor kOutputs[] = {
    {OutputFigure::nbl, &RunResults::nbl, "nbl", "Navy ballistic limit",
     unitOf(Quantity::velocity), 1, 1, kAllModes, false, kAllModes, "nbl"},
    {OutputFigure::nblNoseFirst, &RunResults::nblNoseFirst, "nbl_nose_first",
     "Nose-first ballistic limit", unitOf(Quantity::velocity), 1, 1, kNoseFirstLimitModes, false, kAllModes, "nblNoseFirst"},
    {OutputFigure::noseFirstRatio, &RunResults::noseFirstRatio, "nose_first_ratio",
     "NBL(N.F.) / NBL", unitOf(Quantity::none), 10000, 10000, kAllModes, false, kAllModes, "noseFirstRatio"},
    {OutputFigure::velocityRatio, &RunResults::velocityRatio, "velocity_ratio", "VS / NBL",
     unitOf(Quantity::none), 10000, 10000, kAllModes, false, kAllModes, "velocityRatio"},
    {OutputFigure::energyDensity, &RunResults::energyDensity, "energy_density", "Energy density",
     unitOf(Quantity::energyDensity), 1, 1, kAllModes, false, kAllModes, "energyDensity"},
    {OutputFigure::normalEnergyDensity, &RunResults::normalEnergyDensity,
     "normal_energy_density", "Normal energy density", unitOf(Quantity::energyDensity), 1, 1,
     kAllModes, false, kAllModes, "normalEnergyDensity"},
    {OutputFigure::energyNbl, &RunResults::energyNbl, "energy_nbl", "Energy NBL",
     unitOf(Quantity::velocity), 1, 1, kEnergyLimitModes, false, kAllModes, "energyNbl"},
    {OutputFigure::energyRatio, &RunResults::energyRatio, "energy_ratio", "Energy NBL / NBL",
     unitOf(Quantity::none), 10000, 10000, kEnergyLimitModes, false, kEnergyLimitModes, "energyRatio"},
    {OutputFigure::exitAngle, &RunResults::exitAngle, "exit_angle", "Exit angle",
     unitOf(Quantity::angle), 10, 10, kAllModes, true, kAllModes, "exitAngle"},
    {OutputFigure::deflection, &RunResults::deflection, "deflection", "Deflection",
     unitOf(Quantity::angle), 10, 10, kAllModes, true, kAllModes, "deflection"},
    {OutputFigure::remainingVelocity, &RunResults::remainingVelocity, "remaining_velocity",
     "Remaining velocity", unitOf(Quantity::velocity), 1, 1, kAllModes, true, kAllModes, "remainingVelocity"},
};

inline constexpr int kOutputCount = static_cast<int>(sizeof(kOutputs) / sizeof(kOutputs[0]));

constexpr const OutputDescriptor& outputOf(OutputFigure figure) {
  return kOutputs[static_cast<int>(figure)];
}

// The descriptor of a column's imperial name ("nbl"), or nullptr.
constexpr const OutputDescriptor* findOutput(std::string_view column) {
  for (const OutputDescriptor& output : kOutputs) {
    if (output.column == column) return &output;
  }
  return nullptr;
}

// The figures of an inverse solution (the table program's --solve): the
// thickest plate or the largest obliquity a shot still completely
// penetrates, found among the whole thousandths of an inch and the whole
// tenths of a degree. They are no RunResults members (member is nullptr).
inline constexpr OutputDescriptor kSolvedThickness{
    OutputFigure::nbl, nullptr, "solved_thickness", "Thickest plate penetrated",
    unitOf(Quantity::length), 1000, 10, 0, false, kAllModes, ""};
inline constexpr OutputDescriptor kSolvedObliquity{
    OutputFigure::nbl, nullptr, "solved_obliquity", "Largest obliquity penetrated",
    unitOf(Quantity::angle), 10, 10, 0, false, kAllModes, ""};

// Whether a run of `mode` has the figure, complete or not.
constexpr bool definesFigure(const OutputDescriptor& output, PenetrationMode mode,
                             bool complete) {
  return (output.definedModes & modeBit(mode)) != 0 && (complete || !output.onlyComplete);
}

// A model figure as shown in `units`: converted once from `unrounded` (the
// model's figure before its display rounding, in model units) and rounded
// at the figure's step in that unit. In imperial units this is the
// model's own rounding of the figure.
float shownFigure(const OutputDescriptor& output, float unrounded, UnitSystem units) noexcept;

namespace descriptor_checks {
constexpr bool inputsInFieldOrder() {
  for (int i = 0; i < kInputCount; ++i) {
    if (static_cast<int>(kInputs[i].field) != i) return false;
  }
  return true;
}
constexpr bool outputsInFigureOrder() {
  for (int i = 0; i < kOutputCount; ++i) {
    if (static_cast<int>(kOutputs[i].figure) != i) return false;
    if (kOutputs[i].member == nullptr || kOutputs[i].fieldName.empty()) return false;
  }
  return true;
}
constexpr bool unitsInQuantityOrder() {
  for (int i = 0; i < static_cast<int>(sizeof(kUnits) / sizeof(kUnits[0])); ++i) {
    if (static_cast<int>(kUnits[i].quantity) != i) return false;
  }
  return true;
}
}  // namespace descriptor_checks
static_assert(descriptor_checks::inputsInFieldOrder(), "kInputs follows InputField");
static_assert(descriptor_checks::outputsInFigureOrder(),
              "kOutputs follows OutputFigure, each figure with its RunResults member and name");
static_assert(descriptor_checks::unitsInQuantityOrder(), "kUnits follows Quantity");

// One input that the dialogue would not accept.
struct InputProblem {
  InputField field;
  std::string reason;  // e.g. "must be greater than 0"
};

// The outcome of checkInputs.
struct InputCheck {
  // The inputs as the model uses them: every value as given, except that a
  // thickness of 6 calibres or more is moved to 5.99999 calibres and an
  // obliquity of exactly 80 degrees to 79.9999. Evaluate these only when
  // accepted() is true.
  RunInputs inputs;
  // Every rejected input, in question order; empty when all are accepted.
  // The thickness is judged only once the diameter is accepted.
  std::vector<InputProblem> problems;

  bool accepted() const noexcept { return problems.empty(); }
};

// Checks each value as if it had been typed at its question of the
// program's dialogue: the same tests and the same clamps, those of kInputs.
// The limits:
//   diameter, weight, qualityFactor   greater than 0
//   thickness                         0.001 to 6.00001 calibres of the
//                                     diameter (6 or more becomes 5.99999)
//   obliquity                         0 to 80 degrees (80 becomes 79.9999)
//   strikingVelocity                  greater than 0, at most 3500
//   percentElongation                 at least 10
// A typed entry is always a finite float or NaN, so an infinite value is
// rejected too.
InputCheck checkInputs(const RunInputs& typed);

// The same check of inputs in model units, with the reasons stating the
// limits in `units`. A limit in metric units is the exact product of the
// imperial limit and the unit factor, written to seven significant digits
// ("at most 1066.8 m/s"); the relation says whether that figure, typed in
// metric units, is itself accepted ("at most") or not ("below").
InputCheck checkInputs(const RunInputs& typed, UnitSystem units);

// The problems of a check on one line, as the table program's rejected
// column states them: each as "field reason" with the RunInputs field name
// ("strikingVelocity must be greater than 0 ..."), joined by "; ". Empty
// when every input is accepted.
std::string problemsText(const InputCheck& check);

// The limits of one input as the end of a sentence, in `units`: "greater
// than 0", "between 0 and 80 degrees", "above 0.001 and at most 6 calibres
// of the diameter". With `inputs` (model units) an input in calibres adds
// its limits for their diameter: "... (above 0.003 and at most 18 inches)".
// The reasons of checkInputs are "must be " and this text.
std::string limitText(InputField field, UnitSystem units);
std::string limitText(InputField field, UnitSystem units, const RunInputs& inputs);

// Evaluates one whole run: checks the inputs as checkInputs does and
// computes every result from the inputs as checked (so a thickness of
// 6 calibres or an obliquity of 80 is clamped first, as typed in the
// dialogue). The results are the figures the program's results screen and
// result sheet show for the same entries typed (evaluateEntered gives them
// for the values a dialogue has stored). Throws std::invalid_argument,
// naming the first rejected input and its reason, when an input is out of
// range.
RunResults evaluate(const RunInputs& inputs);

// The same run with its figures in `units`. `inputs` are in model units
// (toModelUnits converts given ones). A metric figure is the model's
// unrounded figure converted once and rounded in the metric unit at the
// step where the imperial figure is rounded (shownFigure): velocities to
// whole m/s, energy densities to whole J/cm^3; angles and ratios, whose
// units do not change, are the imperial figures. Which figures are shown
// (energyRatio, the exit figures, complete) is the model's own decision
// and the same in both systems. In imperial units this is evaluate(inputs).
RunResults evaluate(const RunInputs& inputs, UnitSystem units);

// Evaluates a run from inputs as the program's dialogue stores them, with
// no clamp of its own: the dialogue has already moved each entry where it
// belongs (a typed thickness of 6 calibres to 5.99999, an obliquity of 80
// to 79.9999), and a thickness kept from the run before at exactly 6
// calibres of a new diameter stays 6 calibres. Each value must be one a
// kept entry passes unchanged: the limits of kInputs, a thickness of at
// most 6 calibres, an obliquity below 80. Throws std::invalid_argument,
// naming the first input that is not, otherwise.
RunResults evaluateEntered(const RunInputs& inputs);

// Runs many sets of inputs one after another, for tables and sweeps: each
// call checks its inputs once, as checkInputs does, and when they are
// accepted computes the same figures that evaluate returns for them. An
// evaluator remembers the last run's figures that do not depend on the
// striking velocity and uses them again when the next inputs differ in the
// striking velocity alone, so a sweep whose velocity changes fastest costs
// less; the figures are the same either way. It holds state of its own: use
// one per thread.
class RunEvaluator {
 public:
  RunEvaluator();
  ~RunEvaluator();
  RunEvaluator(const RunEvaluator&) = delete;
  RunEvaluator& operator=(const RunEvaluator&) = delete;

  // Checks `inputs`; when check().accepted(), `results` holds the figures
  // of evaluate(inputs), otherwise it is left as it was. Returns whether the
  // inputs were accepted (no exception for rejected inputs).
  bool run(const RunInputs& inputs, RunResults& results);
  // The same, with the figures in `units` (as evaluate(inputs, units)).
  bool run(const RunInputs& inputs, RunResults& results, UnitSystem units);
  // The check of the last run's inputs (before the first run, the accepted
  // check of the default inputs).
  const InputCheck& check() const noexcept;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// ---------------------------------------------------------------------------
// Numbers as the program reads and writes them.

// What an entry states.
enum class EntryStatus : int {
  number,       // a plain decimal number within range; see EntryReading::value
  notANumber,   // blank, or anything but a plain decimal number
  beyondRange,  // a plain decimal number whose magnitude is beyond the range
};

// An entry read at double precision.
struct EntryReading {
  EntryStatus status = EntryStatus::notANumber;
  // The number, rounded to the nearest double, when status is number; a
  // value too small for a double is 0 with the entry's sign. NaN otherwise.
  double value = std::numeric_limits<double>::quiet_NaN();
};

// Reads an entry as a number. Blanks and tabs around it are ignored; the
// rest must be a plain decimal number: an optional sign, digits with at most
// one decimal point (".5" and "5." included), and an optional exponent
// (e or E, an optional sign, digits). Hexadecimal, "inf" and "nan" state no
// number. Correct at any length and any exponent; independent of the
// locale. A magnitude beyond the largest double is beyondRange.
EntryReading readEntry(std::string_view text) noexcept;

// An entry as the dialogue reads it: the number of readEntry stored as a
// float (rounded once, from the double). NaN when the text states no number
// or the value is beyond the float range, which every input check rejects;
// a value too small for a float is 0 (with the entry's sign).
float entryToNumber(std::string_view text) noexcept;

// The letters of a figure that has them.
enum class FigureStyle : int {
  screen,  // E for the exponent, INF, NAN: the results screen and sheet
  table,   // e, inf, nan: the table program and the input check's reasons
};

// A figure as the program shows it: at most seven significant digits with
// no trailing zeros, the digits of C's %.7g (1583, 0.9476, 79.9999,
// 1.234568E+07, 1E-05), without blanks around it. A negative zero is "0";
// infinities are INF and -INF, a NaN is NAN whatever its sign. The text does
// not depend on the locale.
std::string formatFigure(float value);
std::string formatFigure(float value, FigureStyle style);

// A double to seven significant digits in the form of formatFigure: the
// figure a limit is stated with where it is the product of a float and a
// unit factor (0.0762 mm, where the float product would show 0.07619999).
std::string formatSevenDigits(double value, FigureStyle style);

// Room that writeFigureText may need, terminating zero not included.
inline constexpr int kFigureTextMaxLength = 24;

// Writes formatFigure(value, style) to `out`, which has room for
// kFigureTextMaxLength characters, and returns the end of the text: the
// same figure without a string, for callers that write many of them.
char* writeFigureText(char* out, float value, FigureStyle style);

// ---------------------------------------------------------------------------
// Inverse solutions: the largest plate thickness, or the largest obliquity,
// that a shot still completely penetrates (the rounded striking velocity
// reaches the rounded Navy Ballistic Limit), as the table program's --solve
// finds them.
//
// The answer is the largest candidate that penetrates: what a run of every
// candidate from the largest down would stop at. The limit has steps where
// the thickness range changes and need not rise everywhere, so the search
// does not assume it does; it runs the model at a few candidates of each
// stretch where the limit provably rises, and at every candidate of any
// other (a few dozen runs in all, where a scan took up to 6000 per inch of
// diameter). Candidates are the whole thousandths of an inch (thickness) and the whole
// tenths of a degree (obliquity) that the entry accepts, each stored as the
// float that typing it would give, and clamped as the entry clamps it.

// The candidate plates of one diameter: k / 1000 inches for k in
// [first, last]. Empty when no whole thousandth lies within the limits.
struct ThicknessCandidates {
  std::uint64_t first = 1;
  std::uint64_t last = 0;

  bool empty() const { return last < first; }
  std::uint64_t count() const { return empty() ? 0 : last - first + 1; }
};

// The candidates for a diameter in inches.
ThicknessCandidates thicknessCandidates(float diameter);

// The most candidate plates a solution for the thickness is asked to
// search (6000 per inch of diameter): the table program and the Python
// module refuse diameters above about 1666 inches.
inline constexpr std::uint64_t kMaxThicknessScan = 10'000'000;

// Candidate k as typing it would store it: k thousandths of an inch, k
// tenths of a degree.
float thicknessCandidate(std::uint64_t k);
float obliquityCandidate(std::uint64_t k);

struct Solution {
  // The largest candidate that penetrates, as typed; empty when none does.
  std::optional<float> value;
  // The inputs as the model used them (model units) and their results in
  // the units asked for: at the solution, or at the smallest candidate when
  // there is none.
  RunInputs inputs;
  RunResults results;
  // Model runs the search took: the limit at each candidate it looked at,
  // and the whole run at the solution (or the smallest candidate).
  std::uint64_t evaluations = 0;
};

// `in` holds the other six inputs as the model uses them (model units,
// accepted by checkInputs); its thickness is ignored. The results are in
// `units`. A diameter without candidates gives no value, no results and no
// evaluation.
Solution solveThickness(const RunInputs& in, UnitSystem units = UnitSystem::imperial);

// The same for the obliquity, 0 to 80 degrees; its obliquity is ignored.
Solution solveObliquity(const RunInputs& in, UnitSystem units = UnitSystem::imperial);

// The thickest plate defeated at each of many striking velocities, for a
// chart of the thickness solution against the velocity. The candidates are
// the plates the entry accepts in whole multiples of `step` thousandths of
// an inch (1 to a million), each the float that typing it gives; the limit
// does not depend on the velocity, so each candidate is run once, and a
// velocity defeats the largest candidate that it completely penetrates.
// With a step of 1 the plates are those solveThickness finds.
struct DefeatedPlate {
  float velocity;  // model units, as given
  // Shown in `units` as kSolvedThickness; empty where no candidate is
  // defeated.
  std::optional<float> thickness;
};

// `in` holds the other inputs (model units); its thickness and velocity
// are ignored. A velocity the entry refuses has no entry in the result; a
// diameter or a step without candidates (or with more than two million)
// gives none at all.
std::vector<DefeatedPlate> thickestPlatesDefeated(const RunInputs& in,
                                                  const std::vector<float>& velocities,
                                                  double step, UnitSystem units);

// ---------------------------------------------------------------------------
// One row of a table: a run, or an inverse solution, with everything a
// table, a page or a data frame shows of it. The table program, the Python
// module and the web page all take their rows from here, so the same inputs
// give the same row, the same refusals and the same texts everywhere.

// The input a row solves for: nothing (a plain run), the thickness or the
// obliquity (solveThickness, solveObliquity).
enum class SolvedInput : int { none, thickness, obliquity };

// The input a solution searches; nullptr for none.
constexpr const InputDescriptor* solvedInputOf(SolvedInput solved) {
  return solved == SolvedInput::thickness   ? &inputOf(InputField::thickness)
         : solved == SolvedInput::obliquity ? &inputOf(InputField::obliquity)
                                            : nullptr;
}

// The figure of a solution's value (kSolvedThickness, kSolvedObliquity);
// nullptr for none.
constexpr const OutputDescriptor* solvedFigureOf(SolvedInput solved) {
  return solved == SolvedInput::thickness   ? &kSolvedThickness
         : solved == SolvedInput::obliquity ? &kSolvedObliquity
                                            : nullptr;
}

// One evaluated row. Values are in the row's units unless said otherwise.
struct Row {
  UnitSystem units = UnitSystem::imperial;
  SolvedInput solved = SolvedInput::none;
  // The inputs as the row shows them: as given, except where the model used
  // another value (a clamp of the entry, the solved input), which the row
  // shows instead. A rejected row shows them as given.
  RunInputs inputs;
  // The same inputs in model units, as the model used them (as given,
  // converted, in a rejected row).
  RunInputs modelInputs;
  // Every input the row refuses, in question order; empty when accepted.
  // A row that solves for the thickness also refuses a diameter that leaves
  // no plate, or too many, to scan.
  std::vector<InputProblem> problems;
  // The problems on one line: each as "name reason" with the input's name
  // of kInputs ("velocity must be greater than 0 ..."), joined by "; ".
  // Empty when accepted.
  std::string refusal;
  // The solved value as shown (in the steps of solvedFigureOf); empty when
  // the row does not solve, is refused or no candidate penetrates.
  std::optional<float> solvedValue;
  // The figures of the run (at the solution, or the smallest candidate when
  // none penetrates); all 0 in a rejected row.
  RunResults results;
  // The figures of kOutputs, in its order: empty where the row does not
  // have the figure (a rejected row, a figure its mode or an incomplete
  // penetration does not define).
  std::optional<float> figures[kOutputCount];
  // Model runs the row took.
  std::uint64_t evaluations = 0;

  bool accepted() const noexcept { return problems.empty(); }
  const std::optional<float>& figure(OutputFigure f) const { return figures[static_cast<int>(f)]; }
};

// Evaluates one row: `given` holds the inputs in `units` (a solved input's
// value is ignored). Rejected inputs give a rejected row, never an
// exception.
Row evaluateRow(const RunInputs& given, UnitSystem units = UnitSystem::imperial,
                SolvedInput solved = SolvedInput::none);

// Rows one after another, for tables: each row is the one evaluateRow
// gives, and rows that differ from the one before in the striking velocity
// alone cost less (RunEvaluator). One per thread.
class RowEvaluator {
 public:
  RowEvaluator();
  ~RowEvaluator();
  RowEvaluator(const RowEvaluator&) = delete;
  RowEvaluator& operator=(const RowEvaluator&) = delete;

  // evaluateRow(given, units, solved) into `row`.
  void run(const RunInputs& given, UnitSystem units, SolvedInput solved, Row& row);
  // The same where the model-unit inputs are known already: `model` holds
  // the inputs as the model takes them (given in other units, or
  // toModelUnits(given, units)), `given` the same values as the row shows
  // them in `units`.
  void run(const RunInputs& given, const RunInputs& model, UnitSystem units, SolvedInput solved,
           Row& row);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Rows shared among threads: each thread takes the next chunk of rows
// until none is left, so that rows of unequal cost (the searches of a
// solution) spread evenly. Rows are independent, so any split gives the
// same rows.

// About the model runs one row takes, for sizing its chunk: 1 for a run, a
// few dozen for a solution at any diameter (model units).
std::uint64_t rowRunsAtMost(SolvedInput solved, float diameter) noexcept;

// The rows of one chunk, for rows of at most `runsPerRow` model runs each:
// enough work that taking a chunk costs little beside it, at least a row.
std::uint64_t rowsPerChunk(std::uint64_t runsPerRow) noexcept;

// The threads worth starting for `rows` rows in chunks of `chunkRows`:
// `jobs`, but no more than there are chunks, and at least 1.
unsigned rowJobs(std::uint64_t rows, std::uint64_t chunkRows, unsigned jobs) noexcept;

// What a column of a row holds.
enum class ColumnKind : int {
  solved,    // the solved value (only in a row that solves)
  input,     // an input; index: its InputField
  mode,      // the penetration mode by name
  figure,    // a figure of kOutputs; index: its OutputFigure
  complete,  // whether the penetration is complete
  rejected,  // the refusal
};

// A column's place in the one order of a row's columns.
struct RowSlot {
  ColumnKind kind;
  int index;  // the input or the figure; 0 for the other kinds
};

// The columns of a row in their one order: the solved value (in a row that
// solves), the inputs, the mode, the figures with `complete` before the
// first that only a complete penetration has, and the refusal last.
inline constexpr std::size_t kRowSlotCount = 1 + sizeof(kInputs) / sizeof(kInputs[0]) + 1 +
                                             sizeof(kOutputs) / sizeof(kOutputs[0]) + 1 + 1;
struct RowSlots {
  RowSlot slots[kRowSlotCount];
};
constexpr RowSlots rowSlots() {
  RowSlots order{};
  std::size_t n = 0;
  order.slots[n++] = {ColumnKind::solved, 0};
  for (const InputDescriptor& input : kInputs) {
    order.slots[n++] = {ColumnKind::input, static_cast<int>(input.field)};
  }
  order.slots[n++] = {ColumnKind::mode, 0};
  bool complete = false;
  for (const OutputDescriptor& output : kOutputs) {
    if (output.onlyComplete && !complete) {
      order.slots[n++] = {ColumnKind::complete, 0};
      complete = true;
    }
    order.slots[n++] = {ColumnKind::figure, static_cast<int>(output.figure)};
  }
  if (!complete) order.slots[n++] = {ColumnKind::complete, 0};
  order.slots[n++] = {ColumnKind::rejected, 0};
  return order;
}
inline constexpr RowSlots kRowSlots = rowSlots();

struct RowColumn {
  ColumnKind kind;
  int index;         // the input or the figure; 0 for the other kinds
  std::string name;  // the column name in the row's units ("nbl_m_s")
};

// Why a row solving for `solved` refuses the diameter of `inputs` (model
// units), with the limits in `units`: it leaves no plate of whole
// thousandths of an inch to scan, or more than kMaxThicknessScan. Empty
// when the diameter serves (always for a row that does not solve for the
// thickness).
std::string solveProblem(SolvedInput solved, const RunInputs& inputs, UnitSystem units);

// The name of a column measuring `unit` in `units`: the base name, and in
// metric units the unit's suffix where the unit changes ("velocity_m_s").
std::string columnName(std::string_view base, const UnitDescriptor& unit, UnitSystem units);

// The columns of a row of `solved` in `units`, named, in the order of
// kRowSlots (the solved value only in a row that solves).
std::vector<RowColumn> rowColumns(UnitSystem units, SolvedInput solved);

}  // namespace armorpen

#endif
