#include "platform/quoted.h"

#include <cstddef>

namespace armorpen::platform {

namespace {

// The length of the valid UTF-8 sequence at the start of `text` that is a
// printable character (not a C1 control), or 0.
std::size_t printableUtf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  // U+0080 to U+009F are the C1 control characters.
  if (lead == 0xC2 && byte(1) < 0xA0) return 0;
  return length;
}

void appendEscaped(std::string& out, std::string_view text, bool quoting) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      if (const std::size_t length = printableUtf8Length(text.substr(i)); length > 0) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    } else if (c >= 0x20 && c != 0x7F) {
      if (quoting && (c == '"' || c == '\\')) out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
    ++i;
  }
}

}  // namespace

std::string quoteName(std::string_view text) {
  std::string out = "\"";
  appendEscaped(out, text, true);
  out += '"';
  return out;
}

std::string quoteValue(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return quoteName(text);
  std::size_t cut = limit;
  // Not inside a UTF-8 character: back to the start of the one cut through.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return quoteName(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string oneConsoleLine(std::string_view text) {
  std::string blanked(text);
  for (char& c : blanked) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  const std::size_t first = blanked.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = blanked.find_last_not_of(' ');
  std::string out;
  appendEscaped(out, std::string_view(blanked).substr(first, last - first + 1), false);
  return out;
}

}  // namespace armorpen::platform
