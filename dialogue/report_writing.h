#ifndef ARMORPEN_DIALOGUE_REPORT_WRITING_H
#define ARMORPEN_DIALOGUE_REPORT_WRITING_H

#include "platform/devices.h"
#include "report/report_lines.h"

namespace armorpen {

// Writes report lines to the device: each piece as it stands, a figure in
// the number form, the last piece of a line ending it (a blank line is an
// empty one).
void writeReportLines(platform::Devices& devices, platform::OutputDevice device, const ReportLines& lines);

}  // namespace armorpen

#endif
