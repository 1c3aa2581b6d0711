#ifndef ARMORPEN_DIALOGUE_YES_NO_PROMPT_H
#define ARMORPEN_DIALOGUE_YES_NO_PROMPT_H

#include "platform/devices.h"

namespace armorpen {

// Waits for Y, y, N or n and ends the open question line with "Yes" or
// "No". Every other key is dropped without output. Returns answerYes:
// true for Yes, false for No.
bool readYesNo(platform::Devices& devices);

}  // namespace armorpen

#endif
