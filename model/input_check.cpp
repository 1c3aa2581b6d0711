#include "model/input_check.h"

#include <cmath>
#include <limits>
#include <string>

#include "model/entry_limits.h"
#include "model/stored_value.h"

namespace armorpen {
namespace {

// The figures read as the dialogue's limit lines show them, with the
// table's lower-case letters.
std::string figure(float value) { return formatFigure(value, FigureStyle::table); }

// A limit stated in metric units: the exact product of the imperial limit
// and the unit's factor, to seven significant digits. Storing the product
// as a float first would state 0.0762 mm as 0.07619999.
std::string metricFigure(double imperial, const UnitDescriptor& unit) {
  return formatSevenDigits(imperial * unit.metricPerImperial, FigureStyle::table);
}

// The reason for a value that no limit can judge, or an empty text.
std::string notANumberReason(float value) {
  if (std::isnan(value)) return "is not a number";
  if (std::isinf(value)) return "must be a finite number";
  return {};
}

// Whether a text typed in `units` for `input` is accepted.
bool acceptsTypedText(const InputDescriptor& input, const std::string& text, UnitSystem units,
                      float diameter) {
  const float typed = toModelUnits(entryToNumber(text), input.unit.quantity, units);
  return acceptsValue(input, typed, diameter);
}

// One bound as people read it, "at most 3500" or "below 1066.8": in
// imperial units the bound's figure with the relation of its data; in
// metric units the metric figure with the relation that figure, typed,
// really has.
struct StatedBound {
  std::string relation;
  std::string text;
};

StatedBound stateBound(const InputDescriptor& input, const InputBound& bound, bool upper,
                       UnitSystem units) {
  const char* inclusive = upper ? "at most" : "at least";
  const char* exclusive = upper ? "below" : "greater than";
  if (units == UnitSystem::imperial || !input.unit.changesWithSystem() || bound.value == 0.0) {
    return {bound.inclusive ? inclusive : exclusive, figure(static_cast<float>(bound.value))};
  }
  std::string text = metricFigure(bound.value, input.unit);
  return {acceptsTypedText(input, text, units, 0.0f) ? inclusive : exclusive, std::move(text)};
}

// The limits of an input that is not in calibres: "greater than 0",
// "between 0 and 80 degrees", "greater than 0 and at most 3500
// feet/second", "at least 10 percent". A limit of 0 needs no unit.
std::string plainLimitText(const InputDescriptor& input, UnitSystem units) {
  const std::string_view unit = input.unit.words(units).plural;
  std::string text;
  bool lastIsZero = false;
  if (input.lower.present && input.upper.present && input.lower.inclusive &&
      input.upper.inclusive) {
    const StatedBound upper = stateBound(input, input.upper, true, units);
    if (upper.relation == "at most") {
      text = "between " + stateBound(input, input.lower, false, units).text + " and " + upper.text;
      lastIsZero = input.upper.value == 0.0;
      return unit.empty() || lastIsZero ? text : text + " " + std::string(unit);
    }
  }
  if (input.lower.present) {
    const StatedBound lower = stateBound(input, input.lower, false, units);
    text = lower.relation + " " + lower.text;
    lastIsZero = input.lower.value == 0.0;
  }
  if (input.upper.present) {
    const StatedBound upper = stateBound(input, input.upper, true, units);
    if (!text.empty()) text += " and ";
    text += upper.relation + " " + upper.text;
    lastIsZero = input.upper.value == 0.0;
  }
  return unit.empty() || lastIsZero ? text : text + " " + std::string(unit);
}

// The thinnest plate a typed thickness may be for `diameter`: the smallest
// float whose ratio to the diameter reaches the lower limit. The rounded
// product lies within a step or two of it.
float thinnestTypedThickness(const InputDescriptor& input, float diameter) {
  const auto reaches = [&](float t) { return meetsLower(input.lower, limitedValue(input, t, diameter)); };
  const float infinity = std::numeric_limits<float>::infinity();
  float t = thinnestStatedThickness(diameter);
  for (int step = 0; step < 4 && reaches(t); ++step) {
    const float thinner = std::nextafter(t, -infinity);
    if (!reaches(thinner)) break;
    t = thinner;
  }
  for (int step = 0; step < 4 && !reaches(t); ++step) t = std::nextafter(t, infinity);
  return t;
}

// The limits of an input in calibres. The smallest ratio accepted is the
// float 0.001, a hair above 0.001, so 0.001 calibres itself is refused: the
// bound is stated as "above". The largest is the clamp's start: a typed
// plate a little beyond it is moved to it. In inches the thinnest plate is
// written with seven digits, which may name a thickness just below it
// (0.003 for a 3-inch shot): then it is "above" that figure too, otherwise
// "at least". In metric units the two plates are the exact products of the
// calibres and the diameter in mm, to seven digits, with the relations they
// have when typed.
std::string calibreLimitText(const InputDescriptor& input) {
  const std::string lowest = figure(static_cast<float>(input.lower.value));
  const EntryReading lowestReading = readEntry(lowest);
  const bool lowestAccepted =
      lowestReading.status == EntryStatus::number && meetsLower(input.lower, lowestReading.value);
  return std::string(lowestAccepted ? "at least " : "above ") + lowest + " and at most " +
         figure(static_cast<float>(input.clamp.from)) + " calibres of the diameter";
}

std::string calibreLimitText(const InputDescriptor& input, UnitSystem units, float diameter) {
  std::string text = calibreLimitText(input) + " (";
  const bool metric = units == UnitSystem::metric && input.unit.changesWithSystem();
  if (!metric) {
    // The same largest figure the dialogue shows before the thickness question.
    const float thinnest = thinnestTypedThickness(input, diameter);
    const std::string thinnestText = figure(thinnest);
    const bool thinnestTextAccepted = entryToNumber(thinnestText) >= thinnest;
    return text + (thinnestTextAccepted ? "at least " : "above ") + thinnestText +
           " and at most " + figure(thickestStatedThickness(diameter)) + " " +
           std::string(input.unit.imperial.plural) + ")";
  }
  // The products with the diameter as the user gave it in millimetres (the
  // model's diameter shown in mm), so a 152.4 mm shot states 914.4 mm.
  const double d = static_cast<double>(fromModelUnits(diameter, input.unit.quantity, units));
  const std::string thinnest = formatSevenDigits(input.lower.value * d, FigureStyle::table);
  const std::string thickest = formatSevenDigits(input.clamp.from * d, FigureStyle::table);
  return text + (acceptsTypedText(input, thinnest, units, diameter) ? "at least " : "above ") +
         thinnest + " and " +
         (acceptsTypedText(input, thickest, units, diameter) ? "at most " : "below ") + thickest +
         " " + std::string(input.unit.metric.plural) + ")";
}

class Checker {
 public:
  explicit Checker(InputCheck& check, UnitSystem units) : check_(check), units_(units) {}

  // Records a problem when `value` fails the limits of `input`; returns
  // whether the value was accepted. The text of the limit is made only for
  // a rejected value: accepted inputs, by far the common case, cost no
  // strings.
  bool judge(const InputDescriptor& input, float diameter) {
    const float value = check_.inputs.*input.member;
    if (acceptsValue(input, value, diameter)) return true;
    std::string reason = notANumberReason(value);
    if (reason.empty()) reason = "must be " + limitText(input.field, units_, check_.inputs);
    check_.problems.push_back({input.field, std::move(reason)});
    return false;
  }

 private:
  InputCheck& check_;
  UnitSystem units_;
};

}  // namespace

const char* inputFieldName(InputField field) noexcept {
  const int index = static_cast<int>(field);
  if (index < 0 || index >= kInputCount) return "unknown";
  // The names are literals, so each view ends in a terminating zero.
  return kInputs[index].fieldName.data();
}

bool acceptsEntry(InputField field, float value, float diameter, EntryKind kind) noexcept {
  return acceptsValue(inputOf(field), value, diameter, kind);
}

float clampedEntry(InputField field, float value, float diameter) noexcept {
  return clampValue(inputOf(field), value, diameter);
}

float clampedEntry(InputField field, float value, float diameter, EntryKind kind) noexcept {
  return clampValue(inputOf(field), value, diameter, kind);
}

std::string limitText(InputField field, UnitSystem units) {
  const InputDescriptor& input = inputOf(field);
  if (input.inCalibres) return calibreLimitText(input);
  return plainLimitText(input, units);
}

std::string limitText(InputField field, UnitSystem units, const RunInputs& inputs) {
  const InputDescriptor& input = inputOf(field);
  if (input.inCalibres) return calibreLimitText(input, units, inputs.diameter);
  return plainLimitText(input, units);
}

bool acceptsAllInputs(const RunInputs& in) {
  for (const InputDescriptor& input : kInputs) {
    if (!acceptsValue(input, in.*input.member, in.diameter)) return false;
  }
  return true;
}

void clampAcceptedInputs(RunInputs& in) {
  for (const InputDescriptor& input : kInputs) {
    if (input.clamp.present) in.*input.member = clampValue(input, in.*input.member, in.diameter);
  }
}

InputCheck checkInputs(const RunInputs& typed) { return checkInputs(typed, UnitSystem::imperial); }

InputCheck checkInputs(const RunInputs& typed, UnitSystem units) {
  InputCheck check{typed, {}};
  RunInputs& used = check.inputs;
  if (acceptsAllInputs(typed)) {
    clampAcceptedInputs(used);
    return check;
  }
  Checker checker(check, units);
  // In question order; an input in calibres is judged only once the
  // diameter is accepted.
  bool diameterAccepted = false;
  for (const InputDescriptor& input : kInputs) {
    if (input.inCalibres && !diameterAccepted) continue;
    if (checker.judge(input, used.diameter)) {
      used.*input.member = clampValue(input, used.*input.member, used.diameter);
      if (input.field == InputField::diameter) diameterAccepted = true;
    }
  }
  return check;
}

}  // namespace armorpen
