// The terminal console's contract with the terminal.
//
// Bytes sent to the terminal come from its terminfo entry (TERM), read
// once by the session (readTerminalCapabilities):
//   clear      clearScreen; a form feed on a terminal that has none, as a
//              piped session writes.
//   "\n"       a line end; output processing (OPOST, ONLCR) makes it CR LF.
//   The echo of an entry line (see "Entry lines" below): the characters,
//   blanks, cub1 (or cub) to go left, and, for a line longer than the
//   terminal's row, cuu1 or cuu (cursor up), "\r" and cuf1 or cuf (cursor
//   right); after a resize or a continue, ed (or el) to erase what the line
//   is drawn over again.
// Nothing else: no cursor queries, no alternate screen, no colours.
//
// Settings (termios), starting from a copy taken once, when the console is
// made; only these flags are changed:
//   entry lines and keys alike: ICANON off, so a key arrives without Enter;
//                ECHO off, so only what the program writes shows (the line
//                editor's echo, the key prompt's answer); VMIN 1 and VTIME
//                0, so a read returns what has arrived (it is made only
//                after poll saw input).
//   both:        ISIG stays on (Ctrl-C, Ctrl-\ and Ctrl-Z are signals),
//                ICRNL stays on (Enter is "\n") and OPOST with ONLCR stays
//                on (a line end is "\n" in the program's text). They are
//                set anyway, in case the terminal was left without them.
// Switches use TCSANOW, never TCSAFLUSH, so keys typed ahead are kept.
// The terminal is changed only while the process is in the terminal's
// foreground process group (otherwise tcsetattr would stop it with
// SIGTTOU); after SIGCONT the mode is applied again, since the shell puts
// back its own settings while the program is stopped.
//
// The saved settings are put back on every way out: when the console is
// destroyed (normal end, end of input, an ending signal, which unwinds the
// program), before the process stops for SIGTSTP, by an atexit backstop,
// and by endProcess before a signal is raised again. Restoring blocks
// SIGTTOU, so it works even from the background.
//
// Keys: one key press is one key text, as a KeyDecoder reads the bytes
// (platform/key_decoder.h): a UTF-8 character, a control byte, a named key
// ("<Up>", "<F1>"); any other escape sequence, C1 control or ill-formed
// byte is consumed and gives no key. While a key is in progress (a lone
// ESC, a sequence, a character) the console waits kKeyWaitMs for its next
// byte; if none comes, a lone ESC is the Escape key and anything else is
// dropped. Ctrl-D is the key "\x04" here. Every wait blocks in poll on the
// terminal and the signal self-pipe: no timers, no spinning.
//
// Entry lines are read key by key and edited by a LineEditor (Left/Right,
// Home/End, Delete, Backspace, Ctrl-A/E/K/U/W, Up/Down for the earlier
// entries of the same question) over grapheme clusters and their widths;
// its echo is the only output while a line is typed. On SIGWINCH it draws
// the prompt and the line again at the terminal's new width, and after a
// continue (SIGCONT) from the start of the cursor's row. A terminal that
// cannot move its cursor (TERM unset, unknown, dumb) gets a plain line:
// the same editor with the cursor always at the line's end, taking only
// characters, Backspace, Ctrl-U, Ctrl-W, Enter and Ctrl-D, its echo the
// characters and backspace-blank-backspace. Ctrl-D on an empty line is the
// end of input: SessionEnded{0}, and every later read ends the same way. A
// read that finds the terminal gone (0 bytes, or EIO) is the end of input
// too.

#include "platform/posix/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/posix/fatal_signals.h"
#include "platform/posix/fd_streams.h"

namespace armorpen::platform {

namespace {

// How long a key in progress (a lone ESC, an escape sequence, a UTF-8
// character) waits for its next byte. Terminals send a key in one go; this
// leaves room for slow remote links.
constexpr int kKeyWaitMs = 100;
// The longest row text kept for drawing a prompt again.
constexpr std::size_t kMaxRowText = 4096;


// The settings to put back at exit, shared with the atexit backstop.
struct SavedTerminal {
  int fd = -1;
  termios settings{};
  bool changed = false;
};
SavedTerminal savedTerminal;

void setTerminal(int fd, const termios& settings) {
  while (::tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

bool inForeground(int fd) { return ::tcgetpgrp(fd) == ::getpgrp(); }

// Puts the saved settings back, from the foreground or not.
void restoreSaved() {
  if (savedTerminal.fd < 0 || !savedTerminal.changed) return;
  sigset_t ttou;
  sigset_t previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  // With SIGTTOU blocked, a background process may set the terminal too.
  ::sigprocmask(SIG_BLOCK, &ttou, &previous);
  setTerminal(savedTerminal.fd, savedTerminal.settings);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  savedTerminal.changed = false;
  forgetRestoreOnFatalSignal();
}

extern "C" void restoreAtExit() { restoreSaved(); }

}  // namespace

void restoreTerminalSettings() { restoreSaved(); }

TerminalConsole::TerminalConsole(int inputFd, int outputFd, const TerminalCapabilities& capabilities,
                                 SessionEnd* end)
    : input_(inputFd),
      output_(outputFd),
      capabilities_(capabilities),
      end_(end),
      outputIsTerminal_(::isatty(outputFd) == 1) {
  if (::tcgetattr(input_, &savedSettings_) == 0) {
    saved_ = true;
    static bool backstopRegistered = false;
    if (!backstopRegistered) {
      std::atexit(restoreAtExit);
      backstopRegistered = true;
    }
    savedTerminal.fd = input_;
    savedTerminal.settings = savedSettings_;
    savedTerminal.changed = false;
  }
}

TerminalConsole::~TerminalConsole() {
  restoreSaved();
  savedTerminal.fd = -1;
}

void TerminalConsole::enter(Mode mode) {
  if (mode_ == mode) return;
  mode_ = mode;
  applyMode();
}

void TerminalConsole::applyMode() {
  if (!saved_ || !inForeground(input_)) return;
  if (mode_ == Mode::saved) {
    restoreSaved();
    return;
  }
  termios settings = savedSettings_;
  settings.c_lflag |= ISIG;
  settings.c_iflag |= ICRNL;
  settings.c_oflag |= OPOST | ONLCR;
  // Entry lines are edited by the program, so both modes read keys.
  settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  // A crash from here on still leaves the terminal as it was found.
  restoreOnFatalSignal(input_, savedSettings_);
  setTerminal(input_, settings);
  savedTerminal.changed = true;
}

void TerminalConsole::beforeStop() {
  // The shell gets the terminal as it gave it.
  if (saved_ && inForeground(input_)) restoreSaved();
}

void TerminalConsole::afterContinue() {
  applyMode();
  // Whoever had the terminal meanwhile has written over the line, or below.
  if (editing_ != nullptr && mode_ == Mode::line) {
    std::string display;
    editing_->redraw(display);
    emit(display);
  }
}

void TerminalConsole::afterResize() {
  if (editing_ == nullptr || mode_ != Mode::line) return;
  std::string display;
  editing_->resize(terminalWidth(), display);
  emit(display);
}

std::size_t TerminalConsole::terminalWidth() const {
  winsize size{};
  return ::ioctl(output_, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void TerminalConsole::clearScreen() {
  // A terminal that cannot clear gets a form feed, as a piped session does.
  emit(capabilities_.clearScreen.empty() ? std::string_view("\f") : std::string_view(capabilities_.clearScreen));
  row_.clear();
}

void TerminalConsole::write(std::string_view text) {
  // What the row holds so far, for the line editor: the text since the last
  // line end.
  if (const std::size_t end = text.find_last_of("\r\n"); end != std::string_view::npos) {
    row_.assign(text.substr(end + 1));
  } else {
    row_ += text;
  }
  if (row_.size() > kMaxRowText) row_.erase(0, row_.size() - kMaxRowText);
  emit(text);
}

void TerminalConsole::emit(std::string_view text) {
  if (outputFailed_) return;
  const int error = writeAll(output_, text, end_, outputStalled_);
  if (error == 0 || (error == EAGAIN && outputStalled_)) return;
  outputFailed_ = true;
  if (outputIsTerminal_ && error == EIO) {
    // A hung-up terminal (its window closed while SIGHUP is ignored): the
    // input has ended there too, as a read would find; nothing failed.
    ended_ = true;
    return;
  }
  const char* what = outputIsTerminal_ ? "cannot write the terminal: " : "cannot write standard output: ";
  if (end_ != nullptr) end_->consoleFailed(what + std::string(std::strerror(error)));
}

void TerminalConsole::endOfInput(int error) {
  ended_ = true;
  // EIO is a hung-up terminal: the input has ended, nothing failed.
  if (error != 0 && error != EIO && end_ != nullptr) {
    end_->consoleFailed(std::string("cannot read the terminal: ") + std::strerror(error));
  }
  throw SessionEnded{0};
}

namespace {

// A terminal that cannot move its cursor still takes a backspace over what
// it just printed, as canonical mode's echo of the erase key has it.
struct PlainControls : CursorControls {
  std::string up(std::size_t) const override { return {}; }
  std::string right(std::size_t) const override { return {}; }
  std::string left(std::size_t columns) const override { return std::string(columns, '\b'); }
  std::string clearToEnd() const override { return {}; }
};

// The keys of a plain line: characters, the erasing keys of canonical
// mode (at the line's end), Enter and Ctrl-D.
bool plainLineKey(const std::string& key) {
  return typableCharacter(key) || key == "\n" || key == "\x7f" || key == "\b" || key == "\x15" || key == "\x17" ||
         key == "\x04";
}

}  // namespace

std::string TerminalConsole::readEntryLine(std::string_view prompt) {
  write(prompt);
  if (ended_) throw SessionEnded{0};
  enter(Mode::line);
  static const std::vector<std::string> noHistory;
  static const PlainControls plainControls;
  const bool plain = !capabilities_.movesCursor;
  // A plain line assumes no wrapping: its cursor never leaves the line's end.
  LineEditor editor(plain ? noHistory : history_.of(prompt), plain ? static_cast<const CursorControls&>(plainControls) : controls_,
                    row_, plain ? 0 : terminalWidth());
  // Cleared on every way out, the thrown ones too.
  struct Editing {
    LineEditor*& slot;
    ~Editing() { slot = nullptr; }
  } editing{editing_ = plain ? nullptr : &editor};
  std::string display;
  for (;;) {
    const std::string key = nextKey();
    if (plain && !plainLineKey(key)) continue;
    display.clear();
    const LineEditor::Outcome outcome = editor.press(key, display);
    emit(display);
    if (outcome == LineEditor::Outcome::endOfInput) endOfInput();
    if (outcome == LineEditor::Outcome::entered) {
      row_.clear();
      history_.add(prompt, editor.text());
      return editor.text();
    }
  }
}

std::optional<char> TerminalConsole::readKeyByte(int timeoutMs) {
  for (;;) {
    if (!watch_.waitReadable(input_, timeoutMs, this)) return std::nullopt;
    char byte;
    // One byte at a time: what follows the key stays in the terminal, for
    // the next key or entry line.
    const ssize_t count = ::read(input_, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // 0 in non-canonical mode with VMIN 1 is a hang-up, like EIO.
    endOfInput(count < 0 ? errno : 0);
  }
}

std::string TerminalConsole::readKey() {
  if (ended_) throw SessionEnded{0};
  enter(Mode::key);
  return nextKey();
}

std::string TerminalConsole::nextKey() {
  std::vector<std::string> keys;
  while (keys_.empty()) {
    const std::optional<char> byte = readKeyByte(decoder_.pending() ? kKeyWaitMs : -1);
    keys.clear();
    if (byte) {
      decoder_.feed(*byte, keys);
    } else {
      decoder_.timeOut(keys);
    }
    keys_.insert(keys_.end(), keys.begin(), keys.end());
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

}  // namespace armorpen::platform
