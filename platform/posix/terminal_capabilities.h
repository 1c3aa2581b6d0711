#ifndef ARMORPEN_PLATFORM_POSIX_TERMINAL_CAPABILITIES_H
#define ARMORPEN_PLATFORM_POSIX_TERMINAL_CAPABILITIES_H

#include <cstddef>
#include <string>

#include "platform/line_editor.h"

namespace armorpen::platform {

// What a terminal can do, from its terminfo entry: the strings that move
// its cursor and clear it.
struct TerminalCapabilities {
  // Cursor up and left on the same row (with or without a count): what the
  // line editor needs. A terminal without them (dumb, unknown, a printing
  // terminal) gets a plain canonical line instead.
  bool movesCursor = false;
  std::string up;           // cuu1
  std::string upBy;         // cuu, with the count as its parameter
  std::string right;        // cuf1
  std::string rightBy;      // cuf
  std::string left;         // cub1
  std::string leftBy;       // cub
  std::string clearToEnd;   // ed, else el (to the end of the row)
  // Clears the screen with the cursor to the top left (clear); empty when
  // the terminal cannot.
  std::string clearScreen;
};

// The capabilities of the terminal type `type`, or of TERM when it is null;
// none (movesCursor false, nothing to clear with) when TERM is unset or the
// type has no entry.
TerminalCapabilities readTerminalCapabilities(const char* type = nullptr);

// The cursor controls of a terminal with movesCursor.
class TerminfoControls : public CursorControls {
 public:
  explicit TerminfoControls(const TerminalCapabilities& capabilities) : capabilities_(capabilities) {}
  std::string up(std::size_t rows) const override;
  std::string right(std::size_t columns) const override;
  std::string left(std::size_t columns) const override;
  std::string clearToEnd() const override { return capabilities_.clearToEnd; }

 private:
  const TerminalCapabilities& capabilities_;
};

}  // namespace armorpen::platform

#endif
