/*
 * Turns arbitrary bytes into text that can be shown on one line. The public functions differ in
 * how they prepare the text and whether they add quotes, but they all end in one escaping loop,
 * which passes printable ASCII and well-formed UTF-8 through and writes other bytes as escapes.
 * Shortening and blanking happen before that loop, so they work on the original bytes and never
 * split an escape.
 */
#include "text/quoted.h"

#include <cstddef>

#include "text/utf8.h"

namespace armorpen::text {

namespace {

// The length of the well-formed UTF-8 character at the start of `text`
// when it is printable (not a C1 control, U+0080 to U+009F), or 0.
std::size_t printableUtf8Length(std::string_view text) {
  const std::size_t length = utf8CharacterLength(text);
  if (length < 2) return 0;
  // U+0080 to U+009F are encoded as C2 80 to C2 9F; the length check above makes the second byte
  // readable.
  if (static_cast<unsigned char>(text[0]) == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) return 0;
  return length;
}

void appendEscaped(std::string& out, std::string_view text, bool quoting, bool escapeBackslashes = true) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      // On failure just this byte is escaped and the next is tried afresh: C2 85 becomes \xC2\x85.
      if (const std::size_t length = printableUtf8Length(text.substr(i)); length > 0) {
        out.append(text.substr(i, length));
        i += length;
        continue;
      }
    } else if (c >= 0x20 && c != 0x7F) {
      if (quoting && (c == '"' || (c == '\\' && escapeBackslashes))) out += '\\';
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

std::string quoteWindowsPath(std::string_view path) {
  std::string out = "\"";
  appendEscaped(out, path, true, false);
  out += '"';
  return out;
}

// The limit counts bytes before escaping, so the result can be longer. With a limit of 4, "abcé"
// has 5 bytes and the cut falls inside the é; it moves back to 3, giving "abc"... (5 bytes).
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
    // Blanked first, or the loop would write these as visible escapes. Runs of spaces inside the
    // text are kept.
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  const std::size_t first = blanked.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = blanked.find_last_not_of(' ');
  std::string out;
  appendEscaped(out, std::string_view(blanked).substr(first, last - first + 1), false);
  return out;
}

}  // namespace armorpen::text
