#include "platform/windows/file_printer.h"

#include <windows.h>

#include "platform/quoted.h"
#include "platform/windows/wide_text.h"

namespace armorpen::platform {

FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {}

FilePrinter::~FilePrinter() { close(); }

void FilePrinter::close() {
  if (file_ != nullptr) ::CloseHandle(file_);
  file_ = nullptr;
}

std::optional<std::string> FilePrinter::failure(std::string message) {
  if (pageFailed_) return std::nullopt;
  pageFailed_ = true;
  return message;
}

std::optional<std::string> FilePrinter::writeLines(std::string_view lines) {
  std::optional<std::string> result;
  // The page ends after its form feed; a failure of the next one is news.
  const bool endsPage = lines.find('\f') != std::string_view::npos;
  if (!pageFailed_) {
    if (file_ == nullptr) {
      // Appending: every write goes to the end, whoever else writes there.
      HANDLE file = ::CreateFileW(toWide(path_).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        result = failure("Printer error: cannot open " + quoteName(path_) + ": " +
                         systemMessage(::GetLastError()));
      } else {
        file_ = file;
      }
    }
    while (file_ != nullptr && !lines.empty()) {
      DWORD written = 0;
      const DWORD chunk = static_cast<DWORD>(lines.size() < 65536 ? lines.size() : 65536);
      if (!::WriteFile(file_, lines.data(), chunk, &written, nullptr) || written == 0) {
        result = failure("Printer error: cannot write to " + quoteName(path_) + ": " +
                         systemMessage(::GetLastError()));
        // Opened again for the next page: the trouble may have passed.
        close();
        break;
      }
      lines.remove_prefix(written);
    }
  }
  if (endsPage) pageFailed_ = false;
  return result;
}

std::optional<std::string> FilePrinter::write(std::string_view text) {
  const std::size_t lastLineEnd = text.rfind('\n');
  if (lastLineEnd == std::string_view::npos) {
    pendingLine_ += text;
    return std::nullopt;
  }
  std::string lines = std::move(pendingLine_);
  lines += text.substr(0, lastLineEnd + 1);
  pendingLine_ = std::string(text.substr(lastLineEnd + 1));
  return writeLines(lines);
}

std::optional<std::string> FilePrinter::finish() {
  std::optional<std::string> result;
  if (!pendingLine_.empty()) {
    result = writeLines(pendingLine_);
    pendingLine_.clear();
  }
  close();
  return result;
}

std::optional<std::string> UnavailablePrinter::write(std::string_view text) {
  std::optional<std::string> result;
  for (const char c : text) {
    if (afterFormFeed_) {
      afterFormFeed_ = false;
      // The line end of a form feed belongs to the page it ejected.
      if (c == '\n') continue;
    }
    if (!pageReported_) {
      pageReported_ = true;
      result = message_;
    }
    if (c == '\f') {
      pageReported_ = false;
      afterFormFeed_ = true;
    }
  }
  return result;
}

std::optional<std::string> UnavailablePrinter::finish() { return std::nullopt; }

}  // namespace armorpen::platform
