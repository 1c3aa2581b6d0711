#ifndef ARMORPEN_MODEL_INPUT_CHECK_H
#define ARMORPEN_MODEL_INPUT_CHECK_H

// The acceptance limits of parameter entry as a check that callers outside
// the dialogue can run on a whole set of inputs at once: InputField,
// InputProblem, InputCheck, inputFieldName and checkInputs. They belong to
// the installed library interface and are declared in its public header.
#include <armorpen/armorpen.h>

namespace armorpen {

// Whether checkInputs accepts every input: the same tests, without the
// reasons, for the common case of accepted inputs.
bool acceptsAllInputs(const RunInputs& in);

// The clamps checkInputs applies to accepted inputs (a thickness of 6
// calibres or more, an obliquity of 80).
void clampAcceptedInputs(RunInputs& in);

}  // namespace armorpen

#endif
