/*
 * Picks the session's printer from the environment and, for the spooler, turns each page into the
 * job lp receives. SpoolerPrinter::send calls the SpoolerJobs object with the page's text already
 * in the job; the object leaves it, replaces it with a PDF, or empties it so that nothing is
 * queued. A forced format, a silent scheduler and the chosen paper are remembered between pages,
 * while a queue's format is asked for again for each page.
 */
#include "platform/posix/session_printer.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/posix/file_printer.h"
#include "platform/posix/paper_setting.h"
#include "platform/posix/pdf_file_printer.h"
#include "platform/posix/print_format.h"
#include "platform/posix/spooler_printer.h"
#include "platform/printer_choice.h"
#include "report/pdf_pages.h"

namespace armorpen::platform {

namespace {

// Makes each spooler job: the page's text, or the page as a one-page PDF.
class SpoolerJobs {
 public:
  SpoolerJobs() {
    std::string formatNotice;
    forced_ = forcedPrintFormat(formatNotice);
    notice_ = formatNotice;
  }

  PrinterReport operator()(std::string& job, const PrintedPage& page) {
    PrinterReport report;
    // The constructor has no report to return, so its notice waits for the first page and is
    // cleared to appear once.
    if (!notice_.empty()) {
      report = PrinterReport::notice(std::move(notice_));
      notice_.clear();
    }
    std::string fault;
    std::optional<PrintFormat> format = forced_;
    // A forced format wins over this fallback and never asks the scheduler.
    if (!format && schedulerSilent_) format = PrintFormat::text;
    if (!format) {
      bool unanswered = false;
      format = destinationPrintFormat(fault, unanswered);
      if (unanswered) {
        // Asked once, not again for every page.
        schedulerSilent_ = true;
        report.add(PrinterReport::notice("the print scheduler did not answer in " +
                                         std::to_string(kSchedulerWaitSeconds) +
                                         " seconds; the pages go to lp as text"));
      }
    }
    if (!format) {
      // Only this page is dropped: send() still submits pages kept from earlier.
      job.clear();
      return report.add(PrinterReport::fault(fault + " (the page was not sent to the spooler)"));
    }
    if (*format == PrintFormat::text) return report;
    // Chosen at the first PDF page, so a session of text jobs never looks for a paper and its
    // notice comes once.
    if (!paper_) {
      PaperChoice choice = choosePaper();
      paper_ = choice.paper;
      if (!choice.notice.empty()) report.add(PrinterReport::notice(std::move(choice.notice)));
    }
    if (!page.showsText()) {
      // An eject of an empty page: no sheet of paper for it.
      job.clear();
      return report;
    }
    PdfDocument document = renderPdf({page}, *paper_);
    if (!document.error.empty()) {
      job.clear();
      return report.add(PrinterReport::fault(document.error + " (the page was not sent to the spooler)"));
    }
    job = std::move(document.bytes);
    return report;
  }

 private:
  std::optional<PrintFormat> forced_;
  std::string notice_;
  // Whether the scheduler took the question and never answered it.
  bool schedulerSilent_ = false;
  std::optional<PaperSize> paper_;
};

}  // namespace

std::unique_ptr<Printer> openSessionPrinter(const SessionEnd* end) {
  const PrinterChoice choice = choosePrinter(std::getenv(kPrinterVariable));
  switch (choice.kind) {
    case PrinterChoice::Kind::pdfFile: {
      PaperChoice paper = choosePaper();
      return std::make_unique<PdfFilePrinter>(choice.path, paper.paper, paper.notice);
    }
    case PrinterChoice::Kind::textFile:
      return std::make_unique<FilePrinter>(choice.path, end);
    case PrinterChoice::Kind::spooler:
      break;
  }
  // Reached only for the spooler, since both file cases return above.
  return std::make_unique<SpoolerPrinter>(std::vector<std::string>{"lp", "-s"}, end, SpoolerWaits{}, SpoolerJobs());
}

}  // namespace armorpen::platform
