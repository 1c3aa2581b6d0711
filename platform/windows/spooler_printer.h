#ifndef ARMORPEN_PLATFORM_WINDOWS_SPOOLER_PRINTER_H
#define ARMORPEN_PLATFORM_WINDOWS_SPOOLER_PRINTER_H

#include <string>
#include <string_view>

#include "platform/printer.h"
#include "platform/page_collector.h"

namespace armorpen::platform {

// The user's default printer through the Windows print spooler. Lines wait
// in memory until their page is complete, as paper waits in a line
// printer; each completed page (up to its form feed) then goes to the
// default printer as one print job, drawn with GDI in the half-page layout
// of the printed pages (report/page_layout.h): a page of two sheets has a
// sheet on each half and a dashed cut between them. A failure (no default
// printer, a printer that cannot be opened or refuses the job) is reported
// once for the page, in one line.
class SpoolerPrinter : public Printer {
 public:
  PrinterReport write(std::string_view text) override;
  // Prints a page left without its form feed, if any.
  PrinterReport finish() override;
  void beginRegion(PageRegion region) override { pages_.beginRegion(region); }

 private:
  PageCollector pages_;
};

// Prints one page on the default printer as a print job of its own.
// Reports a fault when it could not.
PrinterReport printOnDefaultPrinter(const PrintedPage& page);

}  // namespace armorpen::platform

#endif
