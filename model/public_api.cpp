// The library entry points that are not part of the input check.

#include <armorpen/armorpen.h>

#include <stdexcept>
#include <string>

#include "model/coefficient_tables.h"
#include "model/run_model.h"

namespace armorpen {

#define ARMORPEN_STRINGIFY_(x) #x
#define ARMORPEN_STRINGIFY(x) ARMORPEN_STRINGIFY_(x)

const char* version() noexcept {
  return ARMORPEN_STRINGIFY(ARMORPEN_VERSION_MAJOR) "." ARMORPEN_STRINGIFY(
      ARMORPEN_VERSION_MINOR) "." ARMORPEN_STRINGIFY(ARMORPEN_VERSION_PATCH);
}

RunResults evaluate(const RunInputs& inputs) {
  const InputCheck check = checkInputs(inputs);
  if (!check.accepted()) {
    const InputProblem& first = check.problems.front();
    throw std::invalid_argument(std::string("armorpen::evaluate: ") +
                                inputFieldName(first.field) + " " + first.reason);
  }
  return evaluateRun(check.inputs, coefficientTables());
}

}  // namespace armorpen
