/*
 * Turns a run's results into screen lines and hands them to writeReportLines for the console.
 */
#include "dialogue/results_report.h"

#include "dialogue/report_writing.h"
#include "report/report_lines.h"

namespace armorpen {

void writeResultsReport(platform::Devices& devices, const RunResults& results) {
  writeReportLines(devices, platform::OutputDevice::console, screenLines(results));
}

}  // namespace armorpen
