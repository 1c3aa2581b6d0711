#include "dialogue/printing.h"

#include "dialogue/report_writing.h"
#include "report/report_lines.h"

namespace armorpen {

using platform::OutputDevice;

void printResultSheet(platform::Devices& devices, const RunInputs& inputs, const RunResults& results,
                      PrinterPageState& page) {
  const bool onTop = page.pageHalf == 1;
  {
    // Each sheet reaches the printer in one piece.
    const platform::PrinterPiece piece(devices, onTop ? PageRegion::top : PageRegion::bottom);
    writeReportLines(devices, OutputDevice::printer,
                     sheetLines(inputs, results, onTop ? SheetHalf::top : SheetHalf::bottom));
    if (!onTop) ejectPage(devices);
  }
  page.pageHalf = onTop ? -1 : 1;
}

void printIntroductionPage(platform::Devices& devices, const PrinterPageState& page) {
  const platform::PrinterPiece piece(devices, page.pageHalf == 1 ? PageRegion::whole : PageRegion::bottom);
  writeReportLines(devices, OutputDevice::printer, introductionLines());
  ejectPage(devices);
}

void ejectPage(platform::Devices& devices) { devices.writeLine(OutputDevice::printer, platform::formFeed); }

}  // namespace armorpen
