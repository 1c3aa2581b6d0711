/*
 * Walks UTF-8 text one code point at a time through a shared decoding step, from which it builds
 * grapheme clusters, widths per code point, a total column count and the test for typed
 * characters. A byte that does not decode counts as one byte and one column, so the walks keep
 * moving forward and end.
 */
#include "platform/grapheme_text.h"

#include <utf8proc.h>

#include <cassert>

#include "text/utf8.h"

namespace armorpen::platform {

namespace {

constexpr utf8proc_int32_t kZeroWidthJoiner = 0x200D;

// The code point that starts at `offset` of well-formed text, and its length.
utf8proc_int32_t codePointAt(std::string_view text, std::size_t offset, std::size_t& length) {
  utf8proc_int32_t codePoint = -1;
  const utf8proc_ssize_t read = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset),
                                                 static_cast<utf8proc_ssize_t>(text.size() - offset), &codePoint);
  // The callers advance by this length, so it must not stay 0: their loops would not end.
  if (read <= 0) {
    // Not well formed (the editor never holds such text): a byte of its own.
    length = 1;
    return -1;
  }
  length = static_cast<std::size_t>(read);
  return codePoint;
}

std::size_t columnsOf(utf8proc_int32_t codePoint) {
  if (codePoint < 0) return 1;
  const int width = utf8proc_charwidth(codePoint);
  return width < 0 ? 0 : static_cast<std::size_t>(width);
}

}  // namespace

std::vector<Cluster> graphemeClusters(std::string_view text) {
  std::vector<Cluster> clusters;
  utf8proc_int32_t previous = -1;
  // Carried from pair to pair, since some break rules, such as the pairing of regional indicators,
  // depend on more than two neighbouring code points.
  utf8proc_int32_t state = 0;
  std::size_t offset = 0;
  while (offset < text.size()) {
    std::size_t length = 0;
    const utf8proc_int32_t codePoint = codePointAt(text, offset, length);
    // The tests for -1 come first, so utf8proc is not handed an undecodable byte, which becomes a
    // cluster of its own. The test for an empty list makes back() valid below.
    const bool breaks = clusters.empty() || previous < 0 || codePoint < 0 ||
                        utf8proc_grapheme_break_stateful(previous, codePoint, &state);
    if (breaks) clusters.push_back(Cluster{offset, 0, 0, false});
    Cluster& cluster = clusters.back();
    const std::size_t columns = columnsOf(codePoint);
    // Looks at the width before this code point is added: for two wide characters joined by U+200D
    // it runs 2, 2, 4, and the flag is set at the third.
    if (columns > 0 && cluster.width > 0) cluster.severalWide = true;
    cluster.size += length;
    cluster.width += columns;
    previous = codePoint;
    offset += length;
  }
  return clusters;
}

std::vector<CodePointWidth> codePointWidths(std::string_view text) {
  std::vector<CodePointWidth> widths;
  for (std::size_t offset = 0; offset < text.size();) {
    std::size_t length = 0;
    const utf8proc_int32_t codePoint = codePointAt(text, offset, length);
    widths.push_back(CodePointWidth{length, columnsOf(codePoint)});
    offset += length;
  }
  return widths;
}

std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  for (const Cluster& cluster : graphemeClusters(text)) width += cluster.width;
  return width;
}

bool typableCharacter(std::string_view key) {
  if (key.empty() || text::utf8CharacterLength(key) != key.size()) return false;
  std::size_t length = 0;
  const utf8proc_int32_t codePoint = codePointAt(key, 0, length);
  assert(length == key.size());
  // The -1 of a failed decode is also below 0x20, so it is refused here even where asserts are
  // compiled out.
  if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) return false;
  switch (utf8proc_category(codePoint)) {
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO:
    case UTF8PROC_CATEGORY_CN:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      return false;
    case UTF8PROC_CATEGORY_CF:
      return codePoint == kZeroWidthJoiner;
    default:
      return true;
  }
}

}  // namespace armorpen::platform
