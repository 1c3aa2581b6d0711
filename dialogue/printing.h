#ifndef ARMORPEN_DIALOGUE_PRINTING_H
#define ARMORPEN_DIALOGUE_PRINTING_H

#include <armorpen/armorpen.h>

#include "platform/devices.h"
#include "report/page_region.h"

namespace armorpen {

// Which half of the printer page the next result sheet goes on: the top of
// a new page, or the bottom half below a printed top half (never whole).
struct PrinterPageState {
  PageRegion nextSheet = PageRegion::top;

  // Whether a top half has been printed and waits for its bottom half.
  bool topHalfWaits() const { return nextSheet == PageRegion::bottom; }
};

// Prints the run's result sheet on the half page that nextSheet names and
// moves nextSheet on: a top half gets the page header and ends with the
// separator block, a bottom half is ejected with a form feed.
void printResultSheet(platform::Devices& devices, const RunInputs& inputs, const RunResults& results,
                      PrinterPageState& page);

// Prints the 20-line introduction page, ending with a form feed: on a page
// of its own, or below a top half already printed. It does not change
// which half of a page the next result sheet goes on.
void printIntroductionPage(platform::Devices& devices, const PrinterPageState& page);

// Ejects the page (a top half printed by itself).
void ejectPage(platform::Devices& devices);

}  // namespace armorpen

#endif
