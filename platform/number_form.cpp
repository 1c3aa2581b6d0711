/*
 * Passes both conversions on to the shared report and model code.
 */
#include "platform/number_form.h"

#include <armorpen/armorpen.h>

#include "report/report_lines.h"

namespace armorpen::platform {

std::string formatNumber(float value) { return numberForm(value); }

// Unqualified, the call would find this function itself and recurse.
float entryToNumber(std::string_view text) { return armorpen::entryToNumber(text); }

}  // namespace armorpen::platform
