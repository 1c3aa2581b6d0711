#ifndef ARMORPEN_PLATFORM_CONSOLE_H
#define ARMORPEN_PLATFORM_CONSOLE_H

#include <string>
#include <string_view>

#include "platform/session_end.h"

namespace armorpen::platform {

// The text console with its keyboard. Writes are raw bytes: a line end is
// "\n" inside the text. Line bookkeeping lives in Devices, not here.
class Console {
 public:
  virtual ~Console() = default;

  // Clears the screen; the next output starts at the top left.
  virtual void clearScreen() = 0;

  // Writes the text as it stands.
  virtual void write(std::string_view text) = 0;

  // Writes the prompt, reads one line typed after it and returns its text
  // without the line end (empty for Enter alone). Afterwards the console is
  // at the start of a new line. Throws SessionEnded.
  virtual std::string readEntryLine(std::string_view prompt) = 0;

  // Returns the text of one key press (one UTF-8 character, one decoded
  // escape sequence's name, or "\n" for Enter), or an empty text when no key
  // arrived. May wait a while for a key, but never spins. Throws SessionEnded.
  virtual std::string readKey() = 0;
};

}  // namespace armorpen::platform

#endif
