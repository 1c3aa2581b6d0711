#ifndef ARMORPEN_PLATFORM_CONSOLE_H
#define ARMORPEN_PLATFORM_CONSOLE_H

#include <optional>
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

// Where a printer says something while it is still busy with a write (a
// spooler slow to take a page): shown at once as a console line of its own.
class PrinterNotices {
 public:
  virtual ~PrinterNotices() = default;
  virtual void notice(std::string_view message) = 0;
};

// The line printer. It receives the bytes of printer lines, with "\n" line
// ends and the form feed as "\f\n" (a page ends after its form feed).
// Where and when they reach paper is the implementation's business (a file
// appended to, one spooler job per page, ...).
//
// Devices hands over each completed result sheet and the introduction page
// in one write(), so an implementation that writes each call in one piece
// keeps sheets whole even when several sessions share one destination.
// Other writes are single lines.
// Whether a printer's message reports a fault (a page that may not have
// been printed) rather than only informing: one of its lines begins with
// "Printer error: ".
bool reportsPrinterFault(std::string_view message);

class Printer {
 public:
  virtual ~Printer() = default;

  // Takes the text. Returns a message for the console when the printer
  // failed; a failure is reported once, not again for the same page.
  // The message names what failed, with any name from outside in quotes
  // (see quoteName()), and holds no line end. A fault's message begins
  // with "Printer error: "; a message that only informs (a paper size put
  // right, another file name chosen) begins with "Printer: ". Lines of
  // both kinds may be joined in one message, a line end between them.
  virtual std::optional<std::string> write(std::string_view text) = 0;

  // Hands over whatever is still held (at the end of the program).
  // Returns a failure message as write() does.
  virtual std::optional<std::string> finish() { return std::nullopt; }

  // Where notices during a write go; Devices sets itself.
  void showNoticesOn(PrinterNotices* notices) { notices_ = notices; }

 protected:
  // For an implementation that waits: a console line while it waits.
  void notice(std::string_view message) {
    if (notices_ != nullptr) notices_->notice(message);
  }

 private:
  PrinterNotices* notices_ = nullptr;
};

}  // namespace armorpen::platform

#endif
