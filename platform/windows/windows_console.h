#ifndef ARMORPEN_PLATFORM_WINDOWS_WINDOWS_CONSOLE_H
#define ARMORPEN_PLATFORM_WINDOWS_WINDOWS_CONSOLE_H

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace armorpen::platform {

class ConsoleControl;

// The console when standard input is a Windows console: entry lines are
// read in the console's line mode with its echo and editing, keys one
// press at a time from its input records. The input mode is saved when the
// console is made and put back when it is destroyed and at process exit.
// See the top of windows_console.cpp for the exact contract.
class WindowsConsole : public Console {
 public:
  // `input` is the console input handle; `output` standard output (a
  // console screen buffer, or a file or pipe when output is redirected).
  // A write that fails is a console failure, recorded in `end`.
  WindowsConsole(void* input, void* output, ConsoleControl& control, SessionEnd* end = nullptr);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void clearScreen() override;
  void write(std::string_view text) override;
  std::string readEntryLine(std::string_view prompt) override;
  std::string readKey() override;

 private:
  // What the console input is set to: as found, for entry lines, for keys.
  enum class Mode { saved, line, key };

  void enter(Mode mode);
  // Throws SessionEnded when a control event ended the session.
  void checkEnded() const;
  [[noreturn]] void endOfInput();

  void* input_;
  void* output_;
  ConsoleControl& control_;
  SessionEnd* end_;
  bool outputFailed_ = false;
  bool outputStalled_ = false;
  bool outputIsConsole_ = false;
  unsigned long savedMode_ = 0;
  bool saved_ = false;
  Mode mode_ = Mode::saved;
  // Presses still owed from a record that stood for several.
  std::deque<std::string> pendingKeys_;
  bool ended_ = false;
};

// The entry in a line as ReadConsoleW gives it: without its "\r\n", in
// UTF-8. Nothing when the line starts with Ctrl-Z, the console's end of
// input.
std::optional<std::string> entryFromConsoleLine(std::wstring_view line);

// Puts the console input mode and output code page saved by a Windows
// console back, if it is still around. For the last moments of the process.
void restoreConsoleMode();

}  // namespace armorpen::platform

#endif
