#include "platform/appending_printer.h"

namespace armorpen::platform {

std::optional<std::string> AppendingPrinter::appendLines(std::string_view lines) {
  std::optional<std::string> result;
  // The page ends after its form feed; a failure of the next one is news.
  const bool endsPage = lines.find('\f') != std::string_view::npos;
  if (!pageFailed_) {
    result = openFile();
    if (!result) result = appendToFile(lines);
    pageFailed_ = result.has_value();
  }
  if (endsPage) pageFailed_ = false;
  return result;
}

std::optional<std::string> AppendingPrinter::write(std::string_view text) {
  const std::size_t lastLineEnd = text.rfind('\n');
  if (lastLineEnd == std::string_view::npos) {
    pendingLine_ += text;
    return std::nullopt;
  }
  std::string lines = std::move(pendingLine_);
  lines += text.substr(0, lastLineEnd + 1);
  pendingLine_ = std::string(text.substr(lastLineEnd + 1));
  return appendLines(lines);
}

std::optional<std::string> AppendingPrinter::finish() {
  std::optional<std::string> result;
  if (!pendingLine_.empty()) {
    result = appendLines(pendingLine_);
    pendingLine_.clear();
  }
  closeFile();
  return result;
}

}  // namespace armorpen::platform
