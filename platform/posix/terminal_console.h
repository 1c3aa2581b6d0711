#ifndef ARMORPEN_PLATFORM_POSIX_TERMINAL_CONSOLE_H
#define ARMORPEN_PLATFORM_POSIX_TERMINAL_CONSOLE_H

#include <termios.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/line_editor.h"
#include "platform/posix/signal_watch.h"
#include "platform/posix/terminal_capabilities.h"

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
  // `capabilities` are those of the terminal (readTerminalCapabilities()).
  TerminalConsole(int inputFd, int outputFd, const TerminalCapabilities& capabilities, SessionEnd* end = nullptr);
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
  void afterResize() override;
  // The terminal's width in columns, or 0 when it cannot be asked.
  std::size_t terminalWidth() const;
  // One byte of key input, waiting at most `timeoutMs` (forever when
  // negative); nothing when the time ran out.
  std::optional<char> readKeyByte(int timeoutMs);
  // The next key press, waiting for it.
  std::string nextKey();
  // Writes without counting the text into the row (the line editor's echo).
  void emit(std::string_view text);
  // The input has ended; `error` is the errno of a failed read, or 0.
  [[noreturn]] void endOfInput(int error = 0);

  SignalWatch watch_{true};
  int input_;
  int output_;
  bool saved_ = false;
  termios savedSettings_{};
  Mode mode_ = Mode::saved;
  TerminalCapabilities capabilities_;
  TerminfoControls controls_{capabilities_};
  KeyDecoder decoder_;
  // Keys decoded and not yet taken.
  std::deque<std::string> keys_;
  // The entry line being edited, for redrawing it after a resize or a stop.
  LineEditor* editing_ = nullptr;
  bool ended_ = false;
  // The entries of each question so far, for Up and Down.
  EntryHistory history_;
  // What was written since the last line end (the prompt of an entry line).
  std::string row_;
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
