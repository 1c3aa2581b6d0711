/*
 * Checks and steps through UTF-8 text without decoding it. utf8CharacterLength decides what is
 * well-formed, and both the search for a bad byte and the step backwards rest on it; the count
 * looks at continuation bits alone, so it takes ill-formed text as well.
 */
#include "text/utf8.h"

namespace armorpen::text {

// C0, C1 and F5 to FF can start no valid character, so they fall through to 1, which
// utf8CharacterLength takes as a rejection for a non-ASCII byte.
std::size_t utf8LeadLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

std::size_t utf8CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  const std::size_t length = utf8LeadLength(lead);
  if (length == 1 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points beyond U+10FFFF.
  if (lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (lead == 0xED && byte(1) > 0x9F) return 0;
  if (lead == 0xF0 && byte(1) < 0x90) return 0;
  if (lead == 0xF4 && byte(1) > 0x8F) return 0;
  return length;
}

std::size_t utf8FirstInvalid(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = utf8CharacterLength(text.substr(i));
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

std::size_t utf8CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += utf8Continuation(c) ? 0 : 1;
  return count;
}

std::size_t utf8PreviousStart(std::string_view text, std::size_t end) {
  if (end > text.size()) end = text.size();
  if (end == 0) return 0;
  std::size_t start = end - 1;
  // Back over at most three continuation bytes to their lead.
  for (int n = 0; n < 3 && start > 0 && utf8Continuation(text[start]); ++n) {
    --start;
  }
  // The bytes must form one character ending exactly at `end`, else the last byte stands alone: E2
  // 82 AC gives 0 for end 3, but 1 for end 2.
  if (utf8CharacterLength(text.substr(start, end - start)) == end - start) return start;
  return end - 1;
}

}  // namespace armorpen::text
