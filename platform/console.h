#ifndef ARMORPEN_PLATFORM_CONSOLE_H
#define ARMORPEN_PLATFORM_CONSOLE_H

#include <optional>
#include <string>
#include <string_view>

namespace armorpen::platform {

// Thrown out of a console wait when the session has to end early: at the
// end of input (signalNumber 0) or when SIGINT, SIGTERM or SIGHUP arrived
// (signalNumber is that signal). The program flow catches it, ends the
// program as its own end does, and then exits accordingly.
struct SessionEnded {
  int signalNumber = 0;
};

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

// The line printer. It receives the bytes of printer lines, with "\n" line
// ends and the form feed as "\f\n". Where and when they reach paper is the
// implementation's business (written through, or one job per page).
class Printer {
 public:
  virtual ~Printer() = default;

  // Takes the text. Returns a message for the console when the printer
  // failed; a failure is reported once, not again for the same page.
  virtual std::optional<std::string> write(std::string_view text) = 0;

  // Hands over whatever is still held (at the end of the program).
  // Returns a failure message as write() does.
  virtual std::optional<std::string> finish() { return std::nullopt; }
};

}  // namespace armorpen::platform

#endif
