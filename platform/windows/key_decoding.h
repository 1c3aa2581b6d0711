#ifndef ARMORPEN_PLATFORM_WINDOWS_KEY_DECODING_H
#define ARMORPEN_PLATFORM_WINDOWS_KEY_DECODING_H

#include <windows.h>

#include <string>

namespace armorpen::platform {

// What one console input record means to the key prompt.
struct DecodedKey {
  enum class Kind {
    none,       // not a key press the program takes: dropped
    key,        // a key that types an ASCII character
    interrupt,  // Ctrl-C, should the console deliver it as a key
  };
  Kind kind = Kind::none;
  // The key's text: the ASCII character, "\n" for Enter.
  std::string text;
  // How many presses the record stands for (a held key's repeats).
  unsigned presses = 0;
};

// Decodes one record read with ReadConsoleInputW. Only key-down events
// count. A key counts when it types an ASCII character: arrows, function
// keys, the modifier keys themselves and keys that type any other character
// (é, €, and each half of a character beyond 16 bits) are dropped whole, as
// is a key typed with Alt (a menu or command key; AltGr, which Windows
// reports as Ctrl with right Alt, types characters and counts). Enter,
// whose character is "\r", is "\n", as on every other console.
DecodedKey decodeKeyRecord(const INPUT_RECORD& record);

}  // namespace armorpen::platform

#endif
