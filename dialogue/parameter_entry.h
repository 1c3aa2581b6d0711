#ifndef ARMORPEN_DIALOGUE_PARAMETER_ENTRY_H
#define ARMORPEN_DIALOGUE_PARAMETER_ENTRY_H

#include <armorpen/armorpen.h>

#include "platform/devices.h"

namespace armorpen {

// Asks the seven questions of a run in order, with the thickness limit
// lines, the calibres line and the elongation notes between them. Returns
// when every field holds an accepted value. An empty entry keeps the
// field's previous value; an unacceptable value asks the question again.
void enterParameters(platform::Devices& devices, RunInputs& inputs);

}  // namespace armorpen

#endif
