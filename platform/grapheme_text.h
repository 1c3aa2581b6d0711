#ifndef ARMORPEN_PLATFORM_GRAPHEME_TEXT_H
#define ARMORPEN_PLATFORM_GRAPHEME_TEXT_H

#include <cstddef>
#include <string_view>
#include <vector>

namespace armorpen::platform {

// One user-perceived character of a text (a grapheme cluster: a base with
// its combining marks, an emoji sequence joined by ZWJ, ...): its bytes and
// the columns a terminal gives it. A terminal draws a cluster code point by
// code point, so its width is the sum of theirs: 2 for a wide (East Asian
// or emoji) character, 0 for a combining mark or a joiner, 1 for the rest.
struct Cluster {
  std::size_t offset = 0;
  std::size_t size = 0;
  std::size_t width = 0;
  // Whether more than one of its code points takes columns (an emoji ZWJ
  // sequence): a terminal may then wrap the row inside it.
  bool severalWide = false;
};

// The columns of each code point of a text, in order, with its bytes.
struct CodePointWidth {
  std::size_t size = 0;
  std::size_t width = 0;
};
std::vector<CodePointWidth> codePointWidths(std::string_view text);

// The clusters of well-formed UTF-8 text (as the line editor holds it), in
// order; Unicode's grapheme cluster rules through utf8proc.
std::vector<Cluster> graphemeClusters(std::string_view text);

// The columns the text takes on one row.
std::size_t displayWidth(std::string_view text);

// Whether a key's text is one character that may enter an entry line: one
// well-formed UTF-8 code point (no overlong form, surrogate or code point
// beyond U+10FFFF) that is neither a control (C0, DEL, C1), nor a format
// character other than the zero-width joiner of emoji sequences, nor a line
// or paragraph separator, a private-use or an unassigned code point, whose
// width a terminal cannot be relied on to agree with.
bool typableCharacter(std::string_view key);

}  // namespace armorpen::platform

#endif
