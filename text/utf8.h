#ifndef ARMORPEN_TEXT_UTF8_H
#define ARMORPEN_TEXT_UTF8_H

#include <cstddef>
#include <string_view>

namespace armorpen::text {

// The length of the UTF-8 sequence that a byte leads: 2 to 4 for a lead
// byte, 1 for any other byte (ASCII, a continuation, a byte that is never
// valid), so that stray bytes count as characters of their own.
std::size_t utf8LeadLength(unsigned char lead);

// Whether a byte continues a UTF-8 character (10xxxxxx).
constexpr bool utf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The characters of a text: its bytes that are no continuation bytes.
std::size_t utf8CharacterCount(std::string_view text);

// The length of the well-formed UTF-8 character at the start of `text`
// (no overlong forms, surrogates or code points beyond U+10FFFF); 1 for an
// ASCII byte, 0 when the text is empty or does not start with one.
std::size_t utf8CharacterLength(std::string_view text);

// Where the first byte of `text` that is not part of a well-formed UTF-8
// character lies; npos when the whole text is well-formed.
std::size_t utf8FirstInvalid(std::string_view text);

// Where the character before byte `end` of `text` starts (0 at the start).
std::size_t utf8PreviousStart(std::string_view text, std::size_t end);

}  // namespace armorpen::text

#endif
