// A run evaluated from the values the dialogue's entry has stored.

#include <armorpen/armorpen.h>

#include <stdexcept>
#include <string>

#include "model/coefficient_tables.h"
#include "model/entry_limits.h"
#include "model/run_model.h"
#include "model/run_records.h"

namespace armorpen {

RunResults evaluateEntered(const RunInputs& inputs) {
  // The reasons of the check name what is out of range; a value in range
  // that the entry would still move (a typed tolerance the clamp absorbs)
  // is named for what it is.
  const InputCheck check = checkInputs(inputs);
  if (!check.accepted()) {
    const InputProblem& first = check.problems.front();
    throw std::invalid_argument(std::string("armorpen::evaluateEntered: ") +
                                inputFieldName(first.field) + " " + first.reason);
  }
  for (const InputDescriptor& input : kInputs) {
    if (!isStoredEntry(input, inputs.*input.member, inputs.diameter)) {
      throw std::invalid_argument(
          std::string("armorpen::evaluateEntered: ") + inputFieldName(input.field) +
          " is a value the entry would move to " + formatFigure(input.clamp.to, FigureStyle::table) +
          (input.inCalibres ? " calibres" : ""));
    }
  }
  return toRunResults(evaluateRun(inputs, coefficientTables()));
}

}  // namespace armorpen
