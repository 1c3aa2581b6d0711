#ifndef ARMORPEN_PLATFORM_POSIX_TERMINAL_CONSOLE_H
#define ARMORPEN_PLATFORM_POSIX_TERMINAL_CONSOLE_H

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/line_editor.h"
#include "platform/posix/signal_watch.h"

namespace armorpen::platform {

// The console when standard input is a terminal: entry lines are typed into
// the program's own line editor (platform/line_editor.h), keys are read one
// press at a time without echo. The terminal's settings are saved when the console is made and put
// back whenever it is left: at its end, before a job-control stop, and at
// process exit. See the top of terminal_console.cpp for the exact contract.
//
// With a SessionEnd, a failed write (or a read that fails other than by a
// hang-up) is recorded there as a console failure, and later output is
// dropped; a hang-up is the end of input.
class TerminalConsole : public Console, private JobControlHooks {
 public:
  TerminalConsole(int inputFd, int outputFd, SessionEnd* end = nullptr);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void clearScreen() override;
  void write(std::string_view text) override;
  std::string readEntryLine(std::string_view prompt) override;
  std::string readKey() override;

 private:
  // What the terminal is set to: as it was found, for entry lines, for keys.
  enum class Mode { saved, line, key };

  void enter(Mode mode);
  void applyMode();
  void beforeStop() override;
  void afterContinue() override;
  // One byte of key input, waiting at most `timeoutMs` (forever when
  // negative); nothing when the time ran out.
  std::optional<char> readKeyByte(int timeoutMs);
  // The next key press, waiting for it.
  std::string nextKey();
  std::string readEscapeSequence();
  // The input has ended; `error` is the errno of a failed read, or 0.
  [[noreturn]] void endOfInput(int error = 0);

  SignalWatch watch_{true};
  int input_;
  int output_;
  bool saved_ = false;
  termios savedSettings_{};
  Mode mode_ = Mode::saved;
  // A byte read after a key that turned out not to belong to it.
  std::optional<char> pushedBack_;
  bool ended_ = false;
  // The entries of each question so far, for Up and Down.
  EntryHistory history_;
  // Characters written since the last line end.
  std::size_t column_ = 0;
  SessionEnd* end_;
  // Set when output stalled while the session was ending (see writeAll).
  bool outputStalled_ = false;
  // Set once a write has failed: later output is dropped.
  bool outputFailed_ = false;
  // Whether output goes to a terminal (or, with input from one, to a pipe
  // or file), found out once.
  bool outputIsTerminal_ = true;
};

// Puts the terminal settings saved by a terminal console back, if it
// changed them and is still around. For the last moments of the process.
void restoreTerminalSettings();

}  // namespace armorpen::platform

#endif
