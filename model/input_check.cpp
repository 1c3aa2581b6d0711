#include "model/input_check.h"

#include <cmath>
#include <limits>

#include "model/entry_limits.h"
#include "model/stored_value.h"

namespace armorpen {
namespace {

// The figures read as the dialogue's limit lines show them, with the
// table's lower-case letters.
std::string figure(float value) { return formatFigure(value, FigureStyle::table); }

// The reason for a value that no limit can judge, or an empty text.
std::string notANumberReason(float value) {
  if (std::isnan(value)) return "is not a number";
  if (std::isinf(value)) return "must be a finite number";
  return {};
}

class Checker {
 public:
  explicit Checker(InputCheck& check) : check_(check) {}

  // Records a problem when `value` is not finite or fails `accepts`;
  // returns whether the value was accepted. The text of the limit is made
  // only for a rejected value: accepted inputs, by far the common case, cost
  // no strings.
  template <class LimitText>
  bool judge(InputField field, float value, bool accepts, const LimitText& limitText) {
    if (accepts && std::isfinite(value)) return true;
    std::string reason = notANumberReason(value);
    check_.problems.push_back({field, reason.empty() ? std::string(limitText()) : std::move(reason)});
    return false;
  }

 private:
  InputCheck& check_;
};

// The thinnest plate a typed thickness may be for `diameter`: the smallest
// float whose ratio to the diameter reaches kMinThicknessCalibres. The
// rounded product lies within a step or two of it.
float thinnestTypedThickness(float diameter) {
  const auto reaches = [diameter](float t) {
    return thicknessCalibres(t, diameter) >= kMinThicknessCalibres;
  };
  const float infinity = std::numeric_limits<float>::infinity();
  float t = stored(static_cast<double>(kMinThicknessCalibres) * static_cast<double>(diameter));
  for (int step = 0; step < 4 && reaches(t); ++step) {
    const float thinner = std::nextafter(t, -infinity);
    if (!reaches(thinner)) break;
    t = thinner;
  }
  for (int step = 0; step < 4 && !reaches(t); ++step) t = std::nextafter(t, infinity);
  return t;
}

// The smallest ratio accepted is the float 0.001, a hair above 0.001, so
// 0.001 calibres itself is refused: the bound is stated as "above". In
// inches the thinnest plate is written with seven digits, which may name a
// thickness just below it (0.003 for a 3-inch shot): then it is "above"
// that figure too, otherwise "at least".
std::string thicknessLimitText(float diameter) {
  // The same largest figure the dialogue shows before the thickness question.
  const float largest = stored(kMaxThicknessCalibres * static_cast<double>(diameter));
  const float thinnest = thinnestTypedThickness(diameter);
  const std::string thinnestText = figure(thinnest);
  const bool thinnestTextAccepted = entryToNumber(thinnestText) >= thinnest;
  return "must be above " + figure(kMinThicknessCalibres) + " and at most " +
         figure(static_cast<float>(kMaxThicknessCalibres)) + " calibres of the diameter (" +
         (thinnestTextAccepted ? "at least " : "above ") + thinnestText + " and at most " +
         figure(largest) + " inches)";
}

}  // namespace

const char* inputFieldName(InputField field) noexcept {
  switch (field) {
    case InputField::diameter: return "diameter";
    case InputField::weight: return "weight";
    case InputField::thickness: return "thickness";
    case InputField::qualityFactor: return "qualityFactor";
    case InputField::obliquity: return "obliquity";
    case InputField::strikingVelocity: return "strikingVelocity";
    case InputField::percentElongation: return "percentElongation";
  }
  return "unknown";
}

bool acceptsAllInputs(const RunInputs& in) {
  // The limits without an upper bound let an infinity through; the others
  // (and every test for a NaN) refuse it themselves.
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  return in.diameter < kInfinity && in.weight < kInfinity && in.thickness < kInfinity &&
         in.qualityFactor < kInfinity && in.percentElongation < kInfinity &&
         acceptsDiameter(in.diameter) && acceptsWeight(in.weight) &&
         acceptsTypedThickness(in.thickness, in.diameter) &&
         acceptsQualityFactor(in.qualityFactor) && acceptsObliquity(in.obliquity) &&
         acceptsStrikingVelocity(in.strikingVelocity) &&
         acceptsPercentElongation(in.percentElongation);
}

void clampAcceptedInputs(RunInputs& in) {
  in.thickness = clampTypedThickness(in.thickness, in.diameter);
  in.obliquity = clampObliquity(in.obliquity);
}

InputCheck checkInputs(const RunInputs& typed) {
  InputCheck check{typed, {}};
  RunInputs& used = check.inputs;
  if (acceptsAllInputs(typed)) {
    clampAcceptedInputs(used);
    return check;
  }
  Checker checker(check);
  const auto greaterThanZero = [] { return "must be greater than 0"; };

  const bool diameterAccepted = checker.judge(InputField::diameter, used.diameter,
                                              acceptsDiameter(used.diameter), greaterThanZero);
  checker.judge(InputField::weight, used.weight, acceptsWeight(used.weight), greaterThanZero);

  if (diameterAccepted &&
      checker.judge(InputField::thickness, used.thickness,
                    acceptsTypedThickness(used.thickness, used.diameter),
                    [&] { return thicknessLimitText(used.diameter); })) {
    used.thickness = clampTypedThickness(used.thickness, used.diameter);
  }

  checker.judge(InputField::qualityFactor, used.qualityFactor,
                acceptsQualityFactor(used.qualityFactor), greaterThanZero);

  if (checker.judge(InputField::obliquity, used.obliquity, acceptsObliquity(used.obliquity),
                    [] { return "must be between 0 and " + figure(kMaxObliquity) + " degrees"; })) {
    used.obliquity = clampObliquity(used.obliquity);
  }

  checker.judge(InputField::strikingVelocity, used.strikingVelocity,
                acceptsStrikingVelocity(used.strikingVelocity),
                [] {
                  return "must be greater than 0 and at most " + figure(kMaxStrikingVelocity) +
                         " feet/second";
                });
  checker.judge(InputField::percentElongation, used.percentElongation,
                acceptsPercentElongation(used.percentElongation),
                [] { return "must be at least " + figure(kMinPercentElongation) + " percent"; });
  return check;
}

}  // namespace armorpen
