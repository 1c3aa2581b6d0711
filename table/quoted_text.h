#ifndef ARMORPEN_TABLE_QUOTED_TEXT_H
#define ARMORPEN_TABLE_QUOTED_TEXT_H

#include <string>
#include <string_view>

namespace armorpen::table {

// A text from outside (a path, a field of a case list) in single quotes for
// a message, with line ends and other control bytes written as \xNN so the
// message stays one line. Other bytes, UTF-8 included, are kept.
std::string quotedText(std::string_view text);

}  // namespace armorpen::table

#endif
