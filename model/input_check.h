#ifndef ARMORPEN_MODEL_INPUT_CHECK_H
#define ARMORPEN_MODEL_INPUT_CHECK_H

// The acceptance limits of parameter entry as a check that callers outside
// the dialogue can run on a whole set of inputs at once: InputField,
// InputProblem, InputCheck, inputFieldName and checkInputs. They belong to
// the installed library interface and are declared in its public header.
#include <armorpen/armorpen.h>

#endif
