/*
 * Sends result sheets and introduction pages to the printer; two sheets share a page, and the
 * caller's page state carries which half is due between calls.
 */
#include "dialogue/printing.h"

#include "dialogue/report_writing.h"
#include "report/report_lines.h"

namespace armorpen {

using platform::OutputDevice;

void printResultSheet(platform::Devices& devices, const RunInputs& inputs, const RunResults& results,
                      PrinterPageState& page) {
  const PageRegion half = page.nextSheet;
  {
    // Each sheet reaches the printer in one piece.
    const platform::PrinterPiece piece(devices, half);
    writeReportLines(devices, OutputDevice::printer, sheetLines(inputs, results, half));
    // No form feed follows a top half, so the next sheet can land below it.
    if (half == PageRegion::bottom) ejectPage(devices);
  }
  // Reached only if the writing above did not throw; otherwise the same half stays due.
  page.nextSheet = half == PageRegion::top ? PageRegion::bottom : PageRegion::top;
}

void printIntroductionPage(platform::Devices& devices, const PrinterPageState& page) {
  const platform::PrinterPiece piece(devices, page.topHalfWaits() ? PageRegion::bottom : PageRegion::whole);
  writeReportLines(devices, OutputDevice::printer, introductionLines());
  ejectPage(devices);
}

void ejectPage(platform::Devices& devices) { devices.writeLine(OutputDevice::printer, platform::formFeed); }

}  // namespace armorpen
