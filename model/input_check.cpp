#include "model/input_check.h"

#include <charconv>
#include <cmath>

#include "model/entry_limits.h"
#include "model/stored_value.h"

namespace armorpen {
namespace {

// Seven significant digits, trailing zeros dropped, independent of the
// locale: the figures read as the dialogue's limit lines show them.
std::string figure(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
  return std::string(text, result.ptr);
}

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

std::string thicknessLimitText(float diameter) {
  // The same two figures the dialogue shows before the thickness question.
  const float largest = stored(kMaxThicknessCalibres * static_cast<double>(diameter));
  const float smallest =
      stored(static_cast<double>(kMinThicknessCalibres) * static_cast<double>(diameter));
  return "must be between " + figure(kMinThicknessCalibres) + " and " +
         figure(static_cast<float>(kMaxThicknessCalibres)) + " calibres of the diameter (" +
         figure(smallest) + " to " + figure(largest) + " inches)";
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

InputCheck checkInputs(const RunInputs& typed) {
  InputCheck check{typed, {}};
  RunInputs& used = check.inputs;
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
