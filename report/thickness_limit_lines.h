#ifndef ARMORPEN_REPORT_THICKNESS_LIMIT_LINES_H
#define ARMORPEN_REPORT_THICKNESS_LIMIT_LINES_H

// The two lines the dialogue writes before its thickness question: the
// thickest plate kept as typed and the thinnest accepted, for the diameter
// entered. The web page shows the same lines from the same code.

#include <string>
#include <vector>

#include <armorpen/armorpen.h>

namespace armorpen {

// The two lines for `diameter` (inches), their figures stated in `units`
// (inches as the dialogue shows them; in millimetres, seven digits of the
// exact product). None for a diameter that is no size (not above 0, or not
// finite).
std::vector<std::string> thicknessLimitLines(float diameter, UnitSystem units = UnitSystem::imperial);

}  // namespace armorpen

#endif
