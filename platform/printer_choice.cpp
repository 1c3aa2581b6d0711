/*
 * Decides from the text of the setting alone what kind of printer it asks for; no file is opened
 * or looked up.
 */
#include "platform/printer_choice.h"

namespace armorpen::platform {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool namesPdfFile(std::string_view path) {
  constexpr std::string_view kExtension = ".pdf";
  // Four characters or fewer leave no room for a name before the extension, and the last line's
  // index would wrap below zero.
  if (path.size() <= kExtension.size()) return false;
  const std::string_view end = path.substr(path.size() - kExtension.size());
  for (std::size_t i = 0; i < kExtension.size(); ++i) {
    if (lowerAscii(end[i]) != kExtension[i]) return false;
  }
  return path[path.size() - kExtension.size() - 1] != '/';
}

PrinterChoice choosePrinter(const char* setting) {
  PrinterChoice choice;
  if (setting == nullptr || setting[0] == '\0') return choice;
  choice.path = setting;
  choice.kind = namesPdfFile(choice.path) ? PrinterChoice::Kind::pdfFile : PrinterChoice::Kind::textFile;
  return choice;
}

}  // namespace armorpen::platform
