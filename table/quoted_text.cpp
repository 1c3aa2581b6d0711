/*
 * Copies the text byte by byte between single quotes, so that a line feed comes out as the four
 * characters \x0a.
 */
#include "quoted_text.h"

namespace armorpen::table {

std::string quotedText(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    // Unsigned, since a UTF-8 byte from 0x80 up would be negative in a signed char and pass the
    // test below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "'";
}

}  // namespace armorpen::table
