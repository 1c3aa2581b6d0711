#include "platform/posix/pdf_file_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/fd_streams.h"
#include "text/quoted.h"
#include "report/pdf_pages.h"

namespace armorpen::platform {

namespace {

// How far the series of numbered names goes before giving up.
constexpr int kLastNumber = 9999;

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

PrinterReport writeFailure(const std::string& path, int error) {
  return PrinterReport::fault("cannot write " + text::quoteName(path) + ": " + std::strerror(error));
}

}  // namespace

std::string numberedPath(const std::string& path, int number) {
  const std::size_t nameStart = path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

PdfFilePrinter::PdfFilePrinter(std::string path, PaperSize paper, std::string notice, std::string fontFamily)
    : path_(std::move(path)), paper_(std::move(paper)), notice_(std::move(notice)), fontFamily_(std::move(fontFamily)) {}

PrinterReport PdfFilePrinter::write(std::string_view text) {
  PrinterReport messages;
  for (CollectedPage& page : collector_.add(text)) messages.add(addPage(std::move(page.page)));
  return messages;
}

PrinterReport PdfFilePrinter::finish() {
  PrintedPage rest = collector_.takeRest().page;
  if (rest.showsText()) {
    pages_.push_back(std::move(rest));
    behind_ = true;
  }
  if (!behind_) return {};
  PrinterReport result = writeDocument();
  if (!result) behind_ = false;
  return result;
}

PrinterReport PdfFilePrinter::addPage(PrintedPage page) {
  if (!page.showsText()) return {};
  pages_.push_back(std::move(page));
  behind_ = true;
  PrinterReport messages;
  if (!notice_.empty()) {
    messages = PrinterReport::notice(std::move(notice_));
    notice_.clear();
  }
  PrinterReport failure = writeDocument();
  if (!failure) behind_ = false;
  messages.add(std::move(failure));
  return messages;
}

PrinterReport PdfFilePrinter::writeDocument() {
  const PdfDocument document = renderPdf(pages_, paper_, fontFamily_);
  const std::string& shownPath = target_.empty() ? path_ : target_;
  if (!document.error.empty()) {
    return PrinterReport::fault(document.error + " (" + text::quoteName(shownPath) + " not brought up to date)");
  }

  // The new document goes beside the file first, so the file itself is
  // only ever replaced whole.
  std::string written = directoryOf(shownPath) + "/." + baseNameOf(shownPath) + ".XXXXXX";
  const int fd = ::mkostemp(written.data(), O_CLOEXEC);
  if (fd < 0) return writeFailure(shownPath, errno);
  // The permissions a newly created file gets (mkostemp makes it private).
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  int error = writeAll(fd, document.bytes);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(written.c_str());
    return writeFailure(shownPath, error);
  }
  if (target_.empty()) return placeFirstTime(written);
  if (::rename(written.c_str(), target_.c_str()) != 0) {
    error = errno;
    ::unlink(written.c_str());
    return writeFailure(target_, error);
  }
  return {};
}

// Gives the written document the first free name of the series: link()
// fails rather than replace a file that exists. Where a file system has no
// links, the name is claimed by creating it exclusively, then replaced.
PrinterReport PdfFilePrinter::placeFirstTime(const std::string& written) {
  for (int number = 1; number <= kLastNumber; ++number) {
    const std::string candidate = number == 1 ? path_ : numberedPath(path_, number);
    int error = 0;
    if (::link(written.c_str(), candidate.c_str()) == 0) {
      ::unlink(written.c_str());
    } else if (errno == EEXIST) {
      continue;
    } else if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK || errno == ENOSYS) {
      const int claim = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (claim < 0 && errno == EEXIST) continue;
      if (claim < 0) {
        error = errno;
      } else {
        ::close(claim);
        if (::rename(written.c_str(), candidate.c_str()) != 0) {
          error = errno;
          ::unlink(candidate.c_str());  // the empty file just claimed
        }
      }
    } else {
      error = errno;
    }
    if (error != 0) {
      ::unlink(written.c_str());
      return writeFailure(candidate, error);
    }
    target_ = candidate;
    if (number == 1) return {};
    return PrinterReport::notice(text::quoteName(path_) + " exists already; the pages go to " + text::quoteName(candidate));
  }
  ::unlink(written.c_str());
  return PrinterReport::fault("no free name for the pages beside " + text::quoteName(path_));
}

}  // namespace armorpen::platform
