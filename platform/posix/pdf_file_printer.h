#ifndef ARMORPEN_PLATFORM_POSIX_PDF_FILE_PRINTER_H
#define ARMORPEN_PLATFORM_POSIX_PDF_FILE_PRINTER_H

#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "platform/page_collector.h"
#include "report/page_layout.h"

namespace armorpen::platform {

// A printer that is a PDF file: one PDF page for each printer page of the
// session. After every completed page the whole document is written anew
// beside the file and renamed into place, so the file is a complete PDF at
// every moment. A file that was there before the session is never
// replaced: the first page picks the named file if it is free, else the
// next free name (sheets-2.pdf, sheets-3.pdf, ...), and says so once. A
// page that shows nothing (an eject of an empty page) adds no PDF page.
//
// A failure (no usable font, a full disk, a cairo error) is reported once
// for the page. The pages stay in memory, so the next page that can be
// written, or the end of the session, brings the file up to date.
class PdfFilePrinter : public Printer {
 public:
  // `fontFamily` is for tests; `notice` is a line to show with the first
  // page (a paper setting that could not be used).
  PdfFilePrinter(std::string path, PaperSize paper, std::string notice = {},
                 std::string fontFamily = "DejaVu Sans Mono");

  PrinterReport write(std::string_view text) override;
  PrinterReport finish() override;
  void beginRegion(PageRegion region) override { collector_.beginRegion(region); }

  // The file the pages go to; empty before the first page.
  const std::string& target() const { return target_; }

 private:
  PrinterReport addPage(PrintedPage page);
  PrinterReport writeDocument();
  PrinterReport placeFirstTime(const std::string& written);

  std::string path_;
  PaperSize paper_;
  std::string notice_;
  std::string fontFamily_;
  PageCollector collector_;
  std::vector<PrintedPage> pages_;
  std::string target_;
  // Whether pages_ holds pages the file does not have yet.
  bool behind_ = false;
};

// The name after `path` in the series sheets.pdf, sheets-2.pdf, ...: the
// number goes before the extension. `number` is 2 or more.
std::string numberedPath(const std::string& path, int number);

}  // namespace armorpen::platform

#endif
