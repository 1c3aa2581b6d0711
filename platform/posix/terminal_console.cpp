// The terminal console's contract with the terminal.
//
// Bytes sent to the terminal:
//   ESC [ H    cursor to the top left (clearScreen, first)
//   ESC [ 2 J  erase the whole screen (clearScreen, second)
//   "\n"       a line end; output processing (OPOST, ONLCR) makes it CR LF.
//   The echo of an entry line (see "Entry lines" below): the characters,
//   "\b" and blanks, and, only for a line longer than the terminal's row,
//   ESC [ n A (cursor up), "\r" and ESC [ n C (cursor right).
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
// Keys: one key press is one key text. A UTF-8 character is one key; an
// escape sequence is read up to its final byte (0x40-0x7E) and given as one
// key, named when known ("<Up>", "<F1>"), else as its bytes. After a lone
// ESC the console waits kEscapeWaitMs for the rest of a sequence; if none
// comes, the key is ESC itself. Ctrl-D is the key "\x04" here. Every wait
// blocks in poll on the terminal and the signal self-pipe: no timers, no
// spinning.
//
// Entry lines are read key by key and edited by a LineEditor (Left/Right,
// Home/End, Delete, Backspace, Ctrl-A/E/K/U/W, Up/Down for the earlier
// entries of the same question); its echo is the only output while a line
// is typed: the characters themselves, "\b" and blanks, "\n" at Enter, and
// for a line longer than a row ESC [ n A, ESC [ n C and "\r". Ctrl-D on an
// empty line is the end of input: SessionEnded{0}, and every later read
// ends the same way. A read that finds the terminal gone (0 bytes, or EIO)
// is the end of input too.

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
#include "text/utf8.h"

namespace armorpen::platform {

namespace {

// How long a lone ESC waits for the rest of a sequence. Terminals send a
// sequence in one go; this leaves room for slow remote links.
constexpr int kEscapeWaitMs = 100;
// How long the rest of a UTF-8 character may take.
constexpr int kCharacterWaitMs = 100;
// Longer "sequences" are noise, dropped as one key.
constexpr std::size_t kMaxSequenceLength = 32;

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

bool isFinalByte(char c) { return c >= 0x40 && c <= 0x7E; }

// The names of the sequences that keyboards commonly send, after ESC.
std::string keyName(const std::string& sequence) {
  static const struct {
    const char* bytes;
    const char* name;
  } names[] = {
      {"[A", "<Up>"},        {"[B", "<Down>"},      {"[C", "<Right>"},     {"[D", "<Left>"},
      {"OA", "<Up>"},        {"OB", "<Down>"},      {"OC", "<Right>"},     {"OD", "<Left>"},
      {"[H", "<Home>"},      {"[F", "<End>"},       {"OH", "<Home>"},      {"OF", "<End>"},
      {"[1~", "<Home>"},     {"[2~", "<Insert>"},   {"[3~", "<Delete>"},   {"[4~", "<End>"},
      {"[5~", "<PageUp>"},   {"[6~", "<PageDown>"}, {"[7~", "<Home>"},     {"[8~", "<End>"},
      {"OP", "<F1>"},        {"OQ", "<F2>"},        {"OR", "<F3>"},        {"OS", "<F4>"},
      {"[11~", "<F1>"},      {"[12~", "<F2>"},      {"[13~", "<F3>"},      {"[14~", "<F4>"},
      {"[15~", "<F5>"},      {"[17~", "<F6>"},      {"[18~", "<F7>"},      {"[19~", "<F8>"},
      {"[20~", "<F9>"},      {"[21~", "<F10>"},     {"[23~", "<F11>"},     {"[24~", "<F12>"},
      {"[Z", "<Shift-Tab>"},
  };
  for (const auto& entry : names) {
    if (sequence.compare(1, std::string::npos, entry.bytes) == 0) return entry.name;
  }
  return sequence;
}

}  // namespace

void restoreTerminalSettings() { restoreSaved(); }

TerminalConsole::TerminalConsole(int inputFd, int outputFd, SessionEnd* end)
    : input_(inputFd), output_(outputFd), end_(end), outputIsTerminal_(::isatty(outputFd) == 1) {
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

void TerminalConsole::afterContinue() { applyMode(); }

void TerminalConsole::clearScreen() {
  write("\x1b[H\x1b[2J");
  column_ = 0;
}

void TerminalConsole::write(std::string_view text) {
  // Where the cursor stands on its row, for the line editor: characters
  // since the last line end.
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      column_ = 0;
    } else if (static_cast<unsigned char>(c) >= 0x20 && !text::utf8Continuation(c)) {
      ++column_;
    }
  }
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

std::string TerminalConsole::readEntryLine(std::string_view prompt) {
  write(prompt);
  if (ended_) throw SessionEnded{0};
  enter(Mode::line);
  // A stray byte after a broken key sequence is not part of the line.
  pushedBack_.reset();
  winsize size{};
  const std::size_t width = ::ioctl(output_, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  LineEditor editor(history_.of(prompt), column_, width);
  std::string display;
  for (;;) {
    const std::string key = nextKey();
    display.clear();
    const LineEditor::Outcome outcome = editor.press(key, display);
    write(display);
    if (outcome == LineEditor::Outcome::endOfInput) endOfInput();
    if (outcome == LineEditor::Outcome::entered) {
      history_.add(prompt, editor.text());
      return editor.text();
    }
  }
}

std::optional<char> TerminalConsole::readKeyByte(int timeoutMs) {
  if (pushedBack_) {
    const char byte = *pushedBack_;
    pushedBack_.reset();
    return byte;
  }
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

std::string TerminalConsole::readEscapeSequence() {
  std::string sequence(1, '\x1b');
  const std::optional<char> second = readKeyByte(kEscapeWaitMs);
  if (!second) return sequence;
  if (const auto byte = static_cast<unsigned char>(*second); byte < 0x20 || byte > 0x7E) {
    // ESC before a control byte, another ESC or a non-ASCII byte: the
    // first was the Escape key on its own.
    pushedBack_ = second;
    return sequence;
  }
  sequence += *second;
  if (*second == 'O') {
    // SS3: one final byte follows (F1-F4, arrows in application mode).
    if (const std::optional<char> final = readKeyByte(kEscapeWaitMs)) sequence += *final;
    return keyName(sequence);
  }
  if (*second != '[') return sequence;  // Alt and a key
  // CSI: parameter and intermediate bytes, then the final byte.
  while (sequence.size() < kMaxSequenceLength) {
    const std::optional<char> next = readKeyByte(kEscapeWaitMs);
    if (!next) break;
    if (static_cast<unsigned char>(*next) < 0x20 || *next == 0x7F) {
      // A control byte cannot be inside a sequence: it is the next key.
      pushedBack_ = next;
      break;
    }
    sequence += *next;
    if (isFinalByte(*next)) break;
  }
  return keyName(sequence);
}

std::string TerminalConsole::readKey() {
  if (ended_) throw SessionEnded{0};
  enter(Mode::key);
  return nextKey();
}

std::string TerminalConsole::nextKey() {
  const std::optional<char> first = readKeyByte(-1);
  if (!first) return {};
  if (*first == '\x1b') return readEscapeSequence();
  if (*first == '\r' || *first == '\n') return "\n";
  std::string key(1, *first);
  const std::size_t length = text::utf8LeadLength(static_cast<unsigned char>(*first));
  while (key.size() < length) {
    const std::optional<char> next = readKeyByte(kCharacterWaitMs);
    if (!next) break;
    if (!text::utf8Continuation(*next)) {
      pushedBack_ = next;
      break;
    }
    key += *next;
  }
  return key;
}

}  // namespace armorpen::platform
