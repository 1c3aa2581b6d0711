#include "platform/posix/session_printer.h"

#include <strings.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/posix/file_printer.h"
#include "platform/posix/paper_setting.h"
#include "platform/posix/pdf_file_printer.h"
#include "platform/posix/print_format.h"
#include "platform/posix/spooler_printer.h"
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

  std::optional<std::string> operator()(std::string& job) {
    std::optional<std::string> message;
    if (!notice_.empty()) {
      message = notice_;
      notice_.clear();
    }
    std::string fault;
    const std::optional<PrintFormat> format = forced_ ? forced_ : destinationPrintFormat(fault);
    if (!format) {
      job.clear();
      const std::string failure = "Printer error: " + fault + " (the page was not sent to the spooler)";
      return message ? *message + "\n" + failure : failure;
    }
    if (*format == PrintFormat::text) return message;
    if (!paper_) {
      PaperChoice choice = choosePaper();
      paper_ = choice.paper;
      if (!choice.notice.empty()) message = message ? *message + "\n" + choice.notice : choice.notice;
    }
    if (!pageShowsText(job)) {
      // An eject of an empty page: no sheet of paper for it.
      job.clear();
      return message;
    }
    PdfDocument document = renderPdf({job}, *paper_);
    if (!document.error.empty()) {
      job.clear();
      const std::string failure = document.error + " (the page was not sent to the spooler)";
      return message ? *message + "\n" + failure : failure;
    }
    job = std::move(document.bytes);
    return message;
  }

 private:
  std::optional<PrintFormat> forced_;
  std::string notice_;
  std::optional<PaperSize> paper_;
};

}  // namespace

bool namesPdfFile(std::string_view path) {
  constexpr std::string_view kExtension = ".pdf";
  return path.size() > kExtension.size() &&
         strncasecmp(path.data() + path.size() - kExtension.size(), kExtension.data(), kExtension.size()) == 0 &&
         path[path.size() - kExtension.size() - 1] != '/';
}

std::unique_ptr<Printer> openSessionPrinter(const SessionEnd* end) {
  const char* path = std::getenv("ARMORPEN_PRINTER");
  if (path != nullptr && path[0] != '\0') {
    if (namesPdfFile(path)) {
      PaperChoice paper = choosePaper();
      return std::make_unique<PdfFilePrinter>(path, paper.paper, paper.notice);
    }
    return std::make_unique<FilePrinter>(path, end);
  }
  return std::make_unique<SpoolerPrinter>(std::vector<std::string>{"lp", "-s"}, end, SpoolerWaits{}, SpoolerJobs());
}

}  // namespace armorpen::platform
