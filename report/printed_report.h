#ifndef ARMORPEN_REPORT_PRINTED_REPORT_H
#define ARMORPEN_REPORT_PRINTED_REPORT_H

#include <armorpen/armorpen.h>

#include "platform/devices.h"

namespace armorpen {

// Which half of the printer page the next result sheet goes on:
// 1 = top of a new page, -1 = bottom half below a printed top half.
struct PrinterPageState {
  int pageHalf = 1;
};

// Prints the 20-line introduction page, ending with a form feed. It does
// not change which half of a page the next result sheet goes on.
void printIntroductionPage(platform::Devices& devices);

// Prints the run's result sheet on the half page that pageHalf names and
// moves pageHalf on: a top half gets the page header and ends with the
// separator block, a bottom half ends with a form feed.
void printResultSheet(platform::Devices& devices, const RunInputs& inputs,
                      const RunResults& results, PrinterPageState& page);

}  // namespace armorpen

#endif
