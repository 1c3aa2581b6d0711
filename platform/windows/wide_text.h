#ifndef ARMORPEN_PLATFORM_WINDOWS_WIDE_TEXT_H
#define ARMORPEN_PLATFORM_WINDOWS_WIDE_TEXT_H

#include <string>
#include <string_view>

namespace armorpen::platform {

// UTF-8, the program's text, to and from UTF-16, the text of Windows'
// wide-character calls. Invalid sequences become U+FFFD.
std::wstring toWide(std::string_view text);
std::string toUtf8(std::wstring_view text);

// The system's message for an error code (GetLastError), on one line.
std::string systemMessage(unsigned long errorCode);

}  // namespace armorpen::platform

#endif
