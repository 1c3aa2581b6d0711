#include "platform/posix/pdf_file_printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/posix/fd_streams.h"
#include "text/quoted.h"

namespace armorpen::platform {

namespace {

// How far the series of numbered names goes before giving up.
constexpr int kLastNumber = 9999;

// How much of the file's start and end is kept to compare before a page is
// added (the end holds the last update's cross-reference section, which the
// next update points back to).
constexpr off_t kHeadBytes = 1024;
constexpr off_t kTailBytes = 8192;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// `length` bytes at `offset`, or fewer where the file ends.
std::string bytesAt(int fd, off_t offset, off_t length) {
  std::string bytes(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t count = ::pread(fd, bytes.data() + got, bytes.size() - got, offset + static_cast<off_t>(got));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    got += static_cast<std::size_t>(count);
  }
  bytes.resize(got);
  return bytes;
}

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
    : path_(std::move(path)),
      paper_(std::move(paper)),
      notice_(std::move(notice)),
      fontFamily_(std::move(fontFamily)),
      pdf_(paper_, fontFamily_) {}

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
  if (!result.hasFault()) behind_ = false;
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
  PrinterReport written = writeDocument();
  if (!written.hasFault()) behind_ = false;
  messages.add(std::move(written));
  return messages;
}

PdfFilePrinter::~PdfFilePrinter() { closeFile(); }

void PdfFilePrinter::closeFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool PdfFilePrinter::stillOurs() const {
  struct stat named {};
  struct stat ours {};
  if (::stat(target_.c_str(), &named) != 0 || ::fstat(fd_, &ours) != 0) return false;
  if (named.st_dev != ours.st_dev || named.st_ino != ours.st_ino) return false;
  // Written to by someone else meanwhile: no longer only this session's.
  if (static_cast<std::size_t>(ours.st_size) != pdf_.size()) return false;
  if (ours.st_size != written_.size || !sameTime(ours.st_mtim, written_.modified) ||
      !sameTime(ours.st_ctim, written_.changed)) {
    return false;
  }
  return bytesAt(fd_, 0, kHeadBytes) == written_.head &&
         bytesAt(fd_, std::max<off_t>(0, ours.st_size - kTailBytes), kTailBytes) == written_.tail;
}

void PdfFilePrinter::rememberWritten() {
  struct stat ours {};
  if (::fstat(fd_, &ours) != 0) {
    // Unknown: the next page finds the file changed and starts a new one.
    written_ = Written{};
    written_.size = -1;
    return;
  }
  written_.size = ours.st_size;
  written_.modified = ours.st_mtim;
  written_.changed = ours.st_ctim;
  written_.head = bytesAt(fd_, 0, kHeadBytes);
  written_.tail = bytesAt(fd_, std::max<off_t>(0, ours.st_size - kTailBytes), kTailBytes);
}

PrinterReport PdfFilePrinter::writeDocument() {
  if (target_.empty()) return writeWhole();
  if (!stillOurs()) {
    // The file was replaced or removed between pages: what is there now is
    // not this session's to write over. All the pages go to the first free
    // name, and the console says where.
    const std::string lost = target_;
    closeFile();
    target_.clear();
    PrinterReport placed = writeWhole();
    if (placed.hasFault()) return placed;
    return PrinterReport::notice(text::quoteName(lost) + " is not the file this session wrote any more; all the pages go to " +
                                 text::quoteName(target_));
  }
  return appendPages();
}

PrinterReport PdfFilePrinter::appendPages() {
  if (pagesInFile_ == pages_.size()) return {};
  const std::vector<PrintedPage> more(pages_.begin() + static_cast<std::ptrdiff_t>(pagesInFile_), pages_.end());
  const PdfDocument update = pdf_.update(more);
  if (!update.error.empty()) {
    return PrinterReport::fault(update.error + " (" + text::quoteName(target_) + " not brought up to date)");
  }
  // Written through the descriptor of the file this session made, after
  // its end; what does not go out whole is cut back, so the file stays the
  // complete document it was.
  const off_t end = static_cast<off_t>(pdf_.size());
  std::string_view rest = update.bytes;
  int error = 0;
  for (off_t at = end; !rest.empty();) {
    const ssize_t written = ::pwrite(fd_, rest.data(), rest.size(), at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? errno : EIO;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
    at += written;
  }
  if (error == 0 && ::fsync(fd_) != 0 && errno != EINVAL) error = errno;
  if (error != 0) {
    while (::ftruncate(fd_, end) != 0 && errno == EINTR) {
    }
    // The file is as it was, with this session's new times.
    rememberWritten();
    return writeFailure(target_, error);
  }
  pdf_.written();
  pagesInFile_ = pages_.size();
  rememberWritten();
  return {};
}

PrinterReport PdfFilePrinter::writeWhole() {
  const PdfDocument document = pdf_.document(pages_);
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
  if (error != 0) {
    ::close(fd);
    ::unlink(written.c_str());
    return writeFailure(shownPath, error);
  }
  PrinterReport placed;
  if (target_.empty()) {
    placed = placeFirstTime(written);
  } else if (::rename(written.c_str(), target_.c_str()) != 0) {
    error = errno;
    ::unlink(written.c_str());
    placed = writeFailure(target_, error);
  }
  if (placed.hasFault()) {
    ::close(fd);
    return placed;
  }
  // The descriptor stays open: later pages are added through it, to this
  // file and no other.
  closeFile();
  fd_ = fd;
  pdf_.written();
  pagesInFile_ = pages_.size();
  rememberWritten();
  return placed;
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
