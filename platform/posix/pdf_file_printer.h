#ifndef ARMORPEN_PLATFORM_POSIX_PDF_FILE_PRINTER_H
#define ARMORPEN_PLATFORM_POSIX_PDF_FILE_PRINTER_H

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "platform/page_collector.h"
#include "report/page_layout.h"
#include "report/pdf_pages_file.h"

namespace armorpen::platform {

// A printer that is a PDF file: one PDF page for each printer page of the
// session. The first page is written as a document beside the file and
// linked into place; each later page is appended to it as an incremental
// update (PdfPagesFile), so the file is a complete PDF after every page and
// a page costs the same however many came before. A file that was there
// before the session is never replaced: the first page picks the named
// file if it is free, else the next free name (sheets-2.pdf,
// sheets-3.pdf, ...), and says so once. The printer writes only to the
// file it made: if the name no longer leads to it (replaced, removed or
// written to by someone else between pages), every page goes to the next
// free name, and the console says so. A page that shows nothing (an eject
// of an empty page) adds no PDF page.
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
  ~PdfFilePrinter() override;
  PdfFilePrinter(const PdfFilePrinter&) = delete;
  PdfFilePrinter& operator=(const PdfFilePrinter&) = delete;

  PrinterReport write(std::string_view text) override;
  PrinterReport finish() override;
  void beginRegion(PageRegion region) override { collector_.beginRegion(region); }

  // The file the pages go to; empty before the first page.
  const std::string& target() const { return target_; }

 private:
  PrinterReport addPage(PrintedPage page);
  // Brings the file up to date with pages_.
  PrinterReport writeDocument();
  // Writes every page as a new document, beside the file, and puts it in
  // place (the first time under the first free name, later when the file
  // is not this session's any more).
  PrinterReport writeWhole();
  // Adds the pages the file lacks as an update appended to it.
  PrinterReport appendPages();
  PrinterReport placeFirstTime(const std::string& written);
  // Whether target_ is still the file this session made and wrote.
  bool stillOurs() const;
  // Notes what the file is like as this session left it, for stillOurs.
  void rememberWritten();
  void closeFile();

  std::string path_;
  PaperSize paper_;
  std::string notice_;
  std::string fontFamily_;
  PageCollector collector_;
  std::vector<PrintedPage> pages_;
  std::string target_;
  // Whether pages_ holds pages the file does not have yet.
  bool behind_ = false;
  // The file this session made, open for adding pages; -1 before.
  int fd_ = -1;
  // The file's PDF structure, for its updates.
  PdfPagesFile pdf_;
  std::size_t pagesInFile_ = 0;
  // The file as this session last left it: another program that writes to
  // it, even in place and keeping its size, changes its modification
  // times or these bytes (its start, and its end, where the latest
  // cross-reference section and trailer stand).
  struct Written {
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    std::string head;
    std::string tail;
  };
  Written written_;
};

// The name after `path` in the series sheets.pdf, sheets-2.pdf, ...: the
// number goes before the extension. `number` is 2 or more.
std::string numberedPath(const std::string& path, int number);

}  // namespace armorpen::platform

#endif
