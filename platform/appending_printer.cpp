/*
 * Cuts written text at its last line end: everything up to there joins the held-back start of the
 * line and goes out in one append, and the remainder is held for a later write.
 */
#include "platform/appending_printer.h"

namespace armorpen::platform {

PrinterReport AppendingPrinter::appendLines(std::string_view lines) {
  PrinterReport result;
  // The page ends after its form feed; a failure of the next one is news.
  const bool endsPage = lines.find('\f') != std::string_view::npos;
  if (!pageFailed_) {
    result = openFile();
    if (!result) result = appendToFile(lines);
    pageFailed_ = !result.empty();
  }
  // Cleared even when this text was itself dropped, so the next append calls openFile() again.
  if (endsPage) pageFailed_ = false;
  return result;
}

PrinterReport AppendingPrinter::write(std::string_view text) {
  const std::size_t lastLineEnd = text.rfind('\n');
  if (lastLineEnd == std::string_view::npos) {
    pendingLine_ += text;
    return {};
  }
  // With "ab" pending, writing "c\nd" appends "abc\n" and leaves "d" pending.
  std::string lines = std::move(pendingLine_);
  lines += text.substr(0, lastLineEnd + 1);
  pendingLine_ = std::string(text.substr(lastLineEnd + 1));
  return appendLines(lines);
}

PrinterReport AppendingPrinter::finish() {
  PrinterReport result;
  if (!pendingLine_.empty()) {
    result = appendLines(pendingLine_);
    pendingLine_.clear();
  }
  closeFile();
  return result;
}

}  // namespace armorpen::platform
