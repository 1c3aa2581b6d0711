#include "platform/windows/file_printer.h"

#include <windows.h>

#include "text/quoted.h"
#include "platform/windows/wide_text.h"

namespace armorpen::platform {

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {}

FilePrinter::~FilePrinter() { closeFile(); }

void FilePrinter::closeFile() {
  if (file_ != nullptr) ::CloseHandle(file_);
  file_ = nullptr;
}

PrinterReport FilePrinter::openFile() {
  if (file_ != nullptr) return {};
  // Appending: every write goes to the end, whoever else writes there.
  HANDLE file = ::CreateFileW(toWide(path_).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return PrinterReport::fault("cannot open " + text::quoteWindowsPath(path_) + ": " + systemMessage(::GetLastError()));
  }
  file_ = file;
  return {};
}

PrinterReport FilePrinter::appendToFile(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(bytes.size() < 65536 ? bytes.size() : 65536);
    if (!::WriteFile(file_, bytes.data(), chunk, &written, nullptr) || written == 0) {
      PrinterReport report =
          PrinterReport::fault("cannot write to " + text::quoteWindowsPath(path_) + ": " + systemMessage(::GetLastError()));
      // Opened again for the next page: the trouble may have passed.
      closeFile();
      return report;
    }
    bytes.remove_prefix(written);
  }
  return {};
}

PrinterReport UnavailablePrinter::write(std::string_view text) {
  PrinterReport result;
  for (const char c : text) {
    if (afterFormFeed_) {
      afterFormFeed_ = false;
      // The line end of a form feed belongs to the page it ejected.
      if (c == '\n') continue;
    }
    if (!pageReported_) {
      pageReported_ = true;
      result = report_;
    }
    if (c == '\f') {
      pageReported_ = false;
      afterFormFeed_ = true;
    }
  }
  return result;
}

PrinterReport UnavailablePrinter::finish() { return {}; }

}  // namespace armorpen::platform
