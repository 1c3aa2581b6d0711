/*
 * Declares the command line options for rows by range, the immune zone and the form factor fit,
 * and turns their texts into the plan, request and sweeps of a Command. One table, indexed by an
 * enum, drives registration, lookup and the names in messages. addByRangeOptions must run before
 * parsing and readByRangeOptions after it; checkByRangeCases then needs the case list and
 * checkImmuneSweeps the parsed sweeps as well. Functions that return a string return the message
 * of the first problem found, or an empty string when there is none.
 */
#include "by_range_options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>

#include <armorpen/trajectory.h>

#include "by_range.h"
#include "range_table_file.h"
#include "sweep.h"
#include "text/quoted.h"

namespace armorpen::table {
namespace {

namespace tr = armorpen::trajectory;

// Positions in the sweeps, the given flags and kInputs. In a table by range the first two carry
// the range and the muzzle velocity.
constexpr int kObliquity = static_cast<int>(InputField::obliquity);
constexpr int kVelocity = static_cast<int>(InputField::strikingVelocity);
constexpr int kDiameter = static_cast<int>(InputField::diameter);
constexpr int kWeight = static_cast<int>(InputField::weight);

// The values index both kOptions and ByRangeTexts::options, and two loops in readByRangeOptions
// run over stretches of them: kMuzzle to kHorizontal and kSideThickness to kDeckQuality. A new
// option has to be placed with those stretches in mind.
enum Option {
  kRange, kMuzzle, kDrag, kCoefficient, kFactor, kTable, kPlate, kInclination, kHorizontal, kImmune,
  kSideThickness, kDeckThickness, kSideQuality, kDeckQuality, kFit
};

// The options, in the order of the enum and of the help: a text option
// (`text` set, with its type name) or a flag (`flag` set).
struct OptionRow {
  Option option;
  const char* name;
  // A pointer to the member of ByRangeTexts that receives the value. A row sets either this or the
  // flag and leaves the other null, which is how addByRangeOptions tells them apart.
  std::string ByRangeTexts::*text;
  bool ByRangeTexts::*flag;
  const char* typeName;
  const char* help;
};
constexpr OptionRow kOptions[] = {
    {kRange, "--range", &ByRangeTexts::range, nullptr, "SWEEP",
     "Rows by range, yards or m: the striking velocity and the obliquity come from the range (a "
     "sweep, as the inputs take)"},
    {kMuzzle, "--muzzle-velocity", &ByRangeTexts::muzzleVelocity, nullptr, "SWEEP",
     "With --range: the muzzle velocity, feet/second or m/s (a sweep)"},
    {kDrag, "--drag", &ByRangeTexts::drag, nullptr, "NAME",
     "With --range: the drag function, G1, G2, G5, G6, G7, G8, GI or GS (default G1)"},
    {kCoefficient, "--ballistic-coefficient", &ByRangeTexts::ballisticCoefficient, nullptr, "C",
     "With --range: the ballistic coefficient W/(i d^2), lb/in^2 or kg/m^2"},
    {kFactor, "--form-factor", &ByRangeTexts::formFactor, nullptr, "I",
     "With --range: the form factor i against the drag function; C = W/(i d^2) from each row's "
     "weight and diameter"},
    {kTable, "--range-table", &ByRangeTexts::rangeTable, nullptr, "FILE",
     "With --range: striking velocities and angles of fall from this range table (CSV), "
     "interpolated linearly"},
    {kPlate, "--plate", &ByRangeTexts::plate, nullptr, "PLATE",
     "With --range: the plate struck, side (vertical) or deck (horizontal); default side"},
    {kInclination, "--inclination", &ByRangeTexts::inclination, nullptr, "DEG",
     "With --range: how far the side leans back, degrees (0 to 90, default 0)"},
    {kHorizontal, "--horizontal-angle", &ByRangeTexts::horizontalAngle, nullptr, "DEG",
     "With --range: the side's turn from square to the line of fire, degrees (-90 to 90, default "
     "0)"},
    {kImmune, "--immune-zone", nullptr, &ByRangeTexts::immune, nullptr,
     "The immune zone of a side (--side-thickness) and a deck (--deck-thickness) against each "
     "gun: the ranges where neither is completely penetrated, found to the yard"},
    {kSideThickness, "--side-thickness", &ByRangeTexts::sideThickness, nullptr, "T",
     "With --immune-zone: the side's thickness, inches or mm"},
    {kDeckThickness, "--deck-thickness", &ByRangeTexts::deckThickness, nullptr, "T",
     "With --immune-zone: the deck's thickness, inches or mm"},
    {kSideQuality, "--side-quality", &ByRangeTexts::sideQuality, nullptr, "Q",
     "With --immune-zone: the side's quality factor (default --quality)"},
    {kDeckQuality, "--deck-quality", &ByRangeTexts::deckQuality, nullptr, "Q",
     "With --immune-zone: the deck's quality factor (default --quality)"},
    {kFit, "--fit-form-factor", nullptr, &ByRangeTexts::fit, nullptr,
     "Fit a form factor to the velocities of --range-table for the shot of --diameter and "
     "--weight at --muzzle-velocity, by least squares, and write it with the largest difference"},
};
// ByRangeTexts declares its array with a size of its own; a row added here without enlarging that
// array stops the build.
static_assert(std::size(kOptions) == std::extent_v<decltype(ByRangeTexts::options)>);

// Checked at compile time, because a row out of place would make nameOf and the text lookup answer
// for a different option.
constexpr bool inEnumOrder() {
  for (std::size_t i = 0; i < std::size(kOptions); ++i) {
    if (kOptions[i].option != static_cast<Option>(i)) return false;
  }
  return true;
}
static_assert(inEnumOrder());

const char* nameOf(Option o) { return kOptions[o].name; }

// The largest range table read.
constexpr std::size_t kMaxRangeTableBytes = 16u << 20;

// Goes by the count of the parsed option, not by its text, so an option typed with an empty value
// still counts as given. A null entry, as before registration, counts as not given.
bool given(const ByRangeTexts& t, Option o) { return t.options[o] != nullptr && t.options[o]->count() > 0; }

// A single number within bounds; `why` says which.
std::string numberOption(const std::string& text, Option o, double low, bool lowInclusive, double high,
                         bool highInclusive, const char* bounds, double& value) {
  std::string problem;
  if (!parseNumber(text, value, problem)) {
    return std::string(nameOf(o)) + ": " + text::quoteValue(text) + " is not a number";
  }
  // NaN fails both comparisons and is refused. An upper bound of INFINITY that is not inclusive
  // refuses infinity itself and so leaves the finite numbers.
  const bool above = lowInclusive ? value >= low : value > low;
  const bool below = highInclusive ? value <= high : value < high;
  if (!above || !below) return std::string(nameOf(o)) + ": " + text::quoteValue(text) + " must be " + bounds;
  return "";
}

// The whole of a small file; `error` says why it cannot be read.
bool readFile(const std::string& path, std::string& text, std::string& error) {
  // Cleared so that a read error which sets no errno is seen as 0 below and reported as EIO
  // instead of as success.
  errno = 0;
  // Closes the file on each way out; the deleter is not called for a null pointer.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, n);
    // Tested after each block, so an oversized file is given up at most one buffer past the limit.
    // A file of exactly 16 MiB is still accepted.
    if (text.size() > kMaxRangeTableBytes) {
      error = "it is larger than " + std::to_string(kMaxRangeTableBytes >> 20) + " MiB";
      return false;
    }
    // A short read means the end or an error, and ferror tells which. A file of exactly 65536
    // bytes takes a second read, which returns 0.
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

// Sets `name` to the quoted path even on failure, and `table` only on success. A failed read is
// reported under the option's name, while a parse error is passed on as the parser worded it.
std::string readRangeTable(const std::string& path, UnitSystem units,
                           std::shared_ptr<const tr::RangeTable>& table, std::string& name) {
  name = text::quoteName(path);
  std::string text, error;
  if (!readFile(path, text, error)) return std::string(nameOf(kTable)) + ": cannot read " + name + ": " + error;
  RangeTableParse parse = parseRangeTable(text, name, units);
  if (!parse.error.empty()) return parse.error;
  table = std::move(parse.table);
  return "";
}

// Without --drag the caller's value stands, which is G1 in both ByRangePlan and FitRequest. An
// unknown name is answered with the list of known ones.
std::string readDrag(const ByRangeTexts& t, tr::DragFunction& drag) {
  if (!given(t, kDrag)) return "";
  const std::optional<tr::DragFunction> found = tr::findDragFunction(t.drag);
  if (!found) {
    std::string names;
    for (const tr::DragFunctionInfo& info : tr::kDragFunctions) names += (names.empty() ? "" : ", ") + std::string(info.name);
    return std::string(nameOf(kDrag)) + ": " + text::quoteValue(t.drag) + " is not a drag function; they are " + names;
  }
  drag = *found;
  return "";
}

// Builds the request in a local and moves it into the command as the last step, so a failed check
// leaves the command as it was.
std::string readFit(const ByRangeTexts& t, const InputOptionsGiven& inputs,
                    const std::array<std::string, kInputCount>& sweeps, Command& command) {
  for (Option o : {kRange, kCoefficient, kFactor, kPlate, kInclination, kHorizontal}) {
    if (given(t, o)) return std::string(nameOf(o)) + ": cannot be given with --fit-form-factor";
  }
  if (!given(t, kTable)) return "--fit-form-factor: needs the range table to fit (--range-table)";
  if (!given(t, kMuzzle)) return "--fit-form-factor: needs the muzzle velocity (--muzzle-velocity)";
  for (int i = 0; i < kInputCount; ++i) {
    // Diameter and weight are the only model inputs a fit uses; another one typed is refused, not
    // ignored.
    if (inputs.given[static_cast<std::size_t>(i)] && i != kDiameter && i != kWeight) {
      return "--" + std::string(kInputs[i].name) + ": cannot be given with --fit-form-factor";
    }
  }
  if (!inputs.solve.empty()) return "--solve: cannot be given with --fit-form-factor";
  const UnitSystem units = command.plan.units;
  FitRequest fit;
  if (std::string problem = readDrag(t, fit.drag); !problem.empty()) return problem;
  // One number is required here, although the same option takes a sweep for rows by range.
  double muzzle = 0;
  if (std::string problem = numberOption(t.muzzleVelocity, kMuzzle, 0, false, INFINITY, false,
                                         "greater than 0", muzzle);
      !problem.empty()) {
    return problem;
  }
  // The request holds feet/second: 762 m/s is 762 / 0.3048 = 2500.
  fit.muzzleVelocity = units == UnitSystem::metric ? muzzle / tr::kMetresPerFoot : muzzle;
  for (int i : {kDiameter, kWeight}) {
    double value = 0;
    std::string problem;
    const std::string& text = sweeps[static_cast<std::size_t>(i)];
    // The text in the sweep must be a single number, so a real sweep of diameters or weights fails
    // here. Writing the test as !(value > 0) refuses NaN along with 0 and negatives.
    if (!parseNumber(text, value, problem) || !(value > 0)) {
      return "--" + std::string(kInputs[i].name) + ": " + text::quoteValue(text) +
             " must be one number greater than 0 for --fit-form-factor";
    }
    const float model = toModelUnits(storedFloat(value), kInputs[i].unit.quantity, units);
    (i == kDiameter ? fit.diameter : fit.weight) = model;
  }
  std::string name;
  if (std::string problem = readRangeTable(t.rangeTable, units, fit.rangeTable, name); !problem.empty()) {
    return problem;
  }
  command.fit = std::move(fit);
  return "";
}

}  // namespace

// Skips null entries, so it can be asked before the options are registered and then answers false.
bool ByRangeTexts::any() const {
  for (CLI::Option* option : options) {
    if (option != nullptr && option->count() > 0) return true;
  }
  return false;
}

// The app keeps references to the members of `t` and owns the option objects that `t` points to.
// Both must therefore stay alive, and `t` in its place, while parsing and while the texts are
// read.
void addByRangeOptions(CLI::App& app, ByRangeTexts& t) {
  for (const OptionRow& row : kOptions) {
    CLI::Option*& option = t.options[row.option];
    if (row.flag != nullptr) {
      option = app.add_flag(row.name, t.*row.flag, row.help);
    } else {
      option = app.add_option(row.name, t.*row.text, row.help)->type_name(row.typeName);
    }
  }
  // Parsing lets only these two spellings through, so the reader needs to compare with "deck"
  // alone.
  t.options[kPlate]->check(CLI::IsMember({"side", "deck"}));
}

// Refuses combinations that contradict each other first, then builds the plan from one source of
// striking conditions and the plate. Needs command.plan.units set beforehand, since the texts are
// converted with it. The command is changed only after the last check, but on failure the velocity
// sweep may already hold the muzzle velocity.
std::string readByRangeOptions(const ByRangeTexts& t, const InputOptionsGiven& inputs,
                               std::array<std::string, kInputCount>& sweeps, Command& command) {
  if (!t.any()) return "";
  if (t.fit) {
    if (t.immune) return "--immune-zone: cannot be given with --fit-form-factor";
    return readFit(t, inputs, sweeps, command);
  }
  if (!t.immune) {
    // Relies on the four plate options standing together in the enum; the first one given is named
    // in the message.
    for (int o = kSideThickness; o <= kDeckQuality; ++o) {
      if (given(t, static_cast<Option>(o))) return std::string(nameOf(static_cast<Option>(o))) + ": only with --immune-zone";
    }
  }
  if (t.immune) {
    // The immune zone searches the ranges itself and has its own two plates, so --range, --plate,
    // --thickness and --solve would each compete with something it sets.
    if (given(t, kRange)) return "--range: not with --immune-zone, which looks at every range up to the maximum";
    if (given(t, kPlate)) return "--plate: not with --immune-zone, which takes a side and a deck";
    if (inputs.given[static_cast<std::size_t>(InputField::thickness)]) {
      return "--thickness: not with --immune-zone: the plates are --side-thickness and --deck-thickness";
    }
    if (!inputs.solve.empty()) return "--solve: not with --immune-zone";
    if (!given(t, kSideThickness) || !given(t, kDeckThickness)) {
      return "--immune-zone: needs --side-thickness and --deck-thickness";
    }
  } else if (!given(t, kRange)) {
    // Names the first option, in enum order, that has a meaning only for rows by range but came
    // without --range.
    for (int o = kMuzzle; o <= kHorizontal; ++o) {
      if (given(t, static_cast<Option>(o))) return std::string(nameOf(static_cast<Option>(o))) + ": only with --range";
    }
  }
  // From here the checks hold for --immune-zone as well as --range: both take over the obliquity
  // and velocity slots, so a value typed for either input would be overwritten.
  if (inputs.given[kObliquity]) {
    return "--obliquity: cannot be given with --range: the obliquity comes from the angle of fall "
           "and the plate (--plate, --inclination, --horizontal-angle)";
  }
  if (inputs.given[kVelocity]) {
    return "--velocity: cannot be given with --range: the striking velocity comes from the range "
           "(the muzzle velocity is --muzzle-velocity)";
  }
  // Solving for another input remains possible with --range; obliquity is refused because each row
  // derives it from the strike.
  if (inputs.solve == "obliquity") {
    return "--solve obliquity: not with --range, where the obliquity comes from the angle of fall";
  }
  const UnitSystem units = command.plan.units;
  auto plan = std::make_shared<ByRangePlan>();
  // Exactly one source may be given. None and two or more both fail, and only the end of the
  // message differs.
  const int sources = (given(t, kCoefficient) ? 1 : 0) + (given(t, kFactor) ? 1 : 0) + (given(t, kTable) ? 1 : 0);
  if (sources != 1) {
    return "--range: needs one of --ballistic-coefficient, --form-factor and --range-table" +
           std::string(sources > 1 ? ", not more" : "");
  }
  if (given(t, kTable)) {
    // Both describe a trajectory, and a range table takes the trajectory's place.
    for (Option o : {kMuzzle, kDrag}) {
      if (given(t, o)) return std::string(nameOf(o)) + ": not with --range-table, which gives the striking velocities";
    }
    if (std::string problem = readRangeTable(t.rangeTable, units, plan->rangeTable, plan->rangeTableName);
        !problem.empty()) {
      return problem;
    }
  } else {
    if (std::string problem = readDrag(t, plan->drag); !problem.empty()) return problem;
    double value = 0;
    if (given(t, kCoefficient)) {
      if (std::string problem = numberOption(t.ballisticCoefficient, kCoefficient, 0, false, INFINITY,
                                             false, "greater than 0", value);
          !problem.empty()) {
        return problem;
      }
      // The plan holds lb/in^2 whatever the table's units, so a metric value in kg/m^2 is divided
      // by the factor between the two.
      plan->ballisticCoefficient =
          units == UnitSystem::metric ? value / tr::kKgPerSquareMetrePerLbPerSquareInch : value;
    } else {
      if (std::string problem =
              numberOption(t.formFactor, kFactor, 0, false, INFINITY, false, "greater than 0", value);
          !problem.empty()) {
        return problem;
      }
      // Has no unit to convert. The coefficient is worked out from it row by row in
      // ByRangeRows::apply, where the row's weight and diameter are known.
      plan->formFactor = value;
    }
    // The text goes in unparsed, as a sweep like that of any input. A missing one is no error yet,
    // because a case list may supply the velocity; checkByRangeCases decides that.
    if (given(t, kMuzzle)) sweeps[kVelocity] = t.muzzleVelocity;
  }
  if (given(t, kPlate) && t.plate == "deck") {
    plan->plate = PlateKind::deck;
    // Both angles turn or lean a side, so they are refused for a deck.
    for (Option o : {kInclination, kHorizontal}) {
      if (given(t, o)) return std::string(nameOf(o)) + ": only for a side (--plate side)";
    }
  }
  if (given(t, kInclination)) {
    // Both ends are allowed: 0 is an upright side, and 90 is the furthest it can lean back.
    std::string problem = numberOption(t.inclination, kInclination, 0, true, 90, true,
                                       "between 0 and 90 degrees", plan->inclination);
    if (!problem.empty()) return problem;
  }
  // Unlike the inclination, both ends are excluded: 89.9 passes and 90 is refused.
  if (given(t, kHorizontal)) {
    std::string problem = numberOption(t.horizontalAngle, kHorizontal, -90, false, 90, false,
                                       "above -90 and below 90 degrees", plan->horizontalAngle);
    if (!problem.empty()) return problem;
  }
  if (t.immune) {
    ImmuneRequest immune;
    const struct {
      Option option;
      // A reference into `immune`, so the loop fills the request directly; it has to finish before
      // the request is copied into the command.
      float& value;
    } numbers[] = {{kSideThickness, immune.side.thickness}, {kDeckThickness, immune.deck.thickness},
                   {kSideQuality, immune.side.quality}, {kDeckQuality, immune.deck.quality}};
    for (const auto& number : numbers) {
      // Reached only by the qualities, as both thicknesses were required above. One left out keeps
      // its initial value, and the flags set after the loop record that it was not typed.
      if (!given(t, number.option)) continue;
      const std::string& text = t.*kOptions[number.option].text;
      double value = 0;
      if (std::string problem =
              numberOption(text, number.option, 0, false, INFINITY, false, "greater than 0", value);
          !problem.empty()) {
        return problem;
      }
      // Thicknesses are converted to model units; a quality factor is a plain ratio and is only
      // stored as a float.
      const bool length = number.option == kSideThickness || number.option == kDeckThickness;
      number.value = length ? toModelUnits(storedFloat(value), Quantity::length, units)
                            : storedFloat(value);
    }
    immune.sideQualityGiven = given(t, kSideQuality);
    immune.deckQualityGiven = given(t, kDeckQuality);
    // The two angles belong to the side alone; the deck's entry does not receive them.
    immune.side.inclination = plan->inclination;
    immune.side.horizontalAngle = plan->horizontalAngle;
    command.immune = immune;
    // Gives the range slot one harmless value, since --range is refused here and checkImmuneSweeps
    // accepts no input with several values.
    sweeps[kObliquity] = "0";
    command.plan.byRange = std::move(plan);
    return "";
  }
  // The range takes the obliquity's place in the sweeps, and apply later replaces it in each row
  // by the obliquity of the strike.
  sweeps[kObliquity] = t.range;
  command.plan.byRange = std::move(plan);
  command.layout.byRange = true;
  return "";
}

// Settles what could not be known from the options alone: whether the case list supplies the
// muzzle velocity or collides with a slot in use. Returns at once when no plan by range was made,
// as for a fit.
std::string checkByRangeCases(const ByRangeTexts& t, const Command& command) {
  const RowPlan& plan = command.plan;
  if (!plan.byRange) return "";
  if (plan.cases.given[kObliquity]) {
    return "--range: the case list cannot have an obliquity column: the obliquity comes from the "
           "angle of fall and the plate";
  }
  // With a range table no muzzle velocity is needed, so the two checks after this block are for
  // trajectories only.
  if (plan.byRange->rangeTable) {
    if (plan.cases.given[kVelocity]) {
      return "--range-table: the case list cannot have a velocity column: the range table gives "
             "the striking velocities";
    }
    return "";
  }
  // A trajectory needs its muzzle velocity from exactly one place: both the option and the column
  // are refused here, and neither of them just below.
  if (plan.cases.given[kVelocity] && given(t, kMuzzle)) {
    return "--muzzle-velocity: cannot be given with the velocity column of the case list, which "
           "gives each case its muzzle velocity";
  }
  if (!plan.cases.given[kVelocity] && !given(t, kMuzzle)) {
    return "--range: needs the muzzle velocity (--muzzle-velocity, or a velocity column in the "
           "case list)";
  }
  return "";
}

std::string checkImmuneSweeps(const Command& command) {
  if (!command.immune) return "";
  const RowPlan& plan = command.plan;
  for (int i = 0; i < kInputCount; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // An input with a column in the case list is passed over, whatever its sweep holds, because
    // each case then brings its own single value.
    if (!plan.cases.given[k] && plan.sweeps[k].size() > 1) {
      // The velocity slot was filled from --muzzle-velocity, so the message names the option the
      // user typed.
      const std::string option = i == kVelocity ? "--muzzle-velocity" : "--" + std::string(kInputs[i].name);
      return option + ": --immune-zone takes one value of each input (a case list gives several guns)";
    }
  }
  return "";
}

// Checks one typed value of the two borrowed slots. Any slot other than the obliquity's is judged
// as a muzzle velocity, so it must not be called for further inputs. A value of 0 passes as a
// range but fails as a muzzle velocity.
std::string byRangeSweepProblem(int slot, double typed) {
  if (slot == kObliquity) {
    if (!std::isfinite(typed) || typed < 0) return "--range: " + figureText(storedFloat(typed)) + " must be at least 0";
    return "";
  }
  if (!std::isfinite(typed) || !(typed > 0)) {
    return "--muzzle-velocity: " + figureText(storedFloat(typed)) + " must be greater than 0";
  }
  return "";
}

}  // namespace armorpen::table
