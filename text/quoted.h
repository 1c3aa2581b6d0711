#ifndef ARMORPEN_TEXT_QUOTED_H
#define ARMORPEN_TEXT_QUOTED_H

#include <cstddef>
#include <string>
#include <string_view>

namespace armorpen::text {

// A name from outside the program (a path, a value) as a message shows it:
// between double quotes, with a quote or backslash in it escaped by a
// backslash, and every byte that could break or steer a console line
// written as an escape: \n, \r, \t, or \xHH for other control characters,
// DEL, C1 controls and bytes that are not valid UTF-8. Other UTF-8
// characters stay as they are.
std::string quoteName(std::string_view text);

// A Windows path as a message shows it: as quoteName() quotes, but with
// its backslashes as they are, since there they part the folders (and a
// Windows name can hold no quote or control character to be told apart).
std::string quoteWindowsPath(std::string_view path);

// A value from outside (an environment variable's) as a message shows it:
// quoted as quoteName() quotes, and cut after its first `limit` bytes (at
// a character's end) when it is longer, with "..." and its length in bytes
// after the quotes, so a huge value cannot flood the console.
inline constexpr std::size_t kQuotedValueLimit = 60;
std::string quoteValue(std::string_view text, std::size_t limit = kQuotedValueLimit);

// Text from another program (a spooler's message) on one console line:
// line ends and tabs become blanks, blank runs at the ends go, and other
// control bytes are escaped as quoteName() escapes them, without quotes.
std::string oneConsoleLine(std::string_view text);

}  // namespace armorpen::text

#endif
