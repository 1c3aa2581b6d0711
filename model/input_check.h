#ifndef ARMORPEN_MODEL_INPUT_CHECK_H
#define ARMORPEN_MODEL_INPUT_CHECK_H

// The acceptance limits of parameter entry as a check that callers outside
// the dialogue can run on a whole set of inputs at once.

#include <string>
#include <vector>

#include "model/run_records.h"

namespace armorpen {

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

// Checks each value as if it had been typed at its question: the same tests
// and the same clamps as the dialogue. A typed entry is always a finite
// float or NaN, so an infinite value is rejected too.
InputCheck checkInputs(const RunInputs& typed);

}  // namespace armorpen

#endif
