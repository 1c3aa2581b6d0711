// The Windows console's contract with the console.
//
// Input mode (SetConsoleMode on the input handle), starting from the mode
// found when the console is made; only these flags are changed:
//   entry lines: ENABLE_LINE_INPUT and ENABLE_ECHO_INPUT on, so the
//                console's own line editing (arrows, Backspace, history)
//                works and ReadConsoleW returns one whole line.
//   keys:        both off, so each key arrives as input records, read with
//                ReadConsoleInputW, without echo.
//   both:        ENABLE_PROCESSED_INPUT on, so Ctrl-C and Ctrl-Break reach
//                the control handler (console_control.h) instead of the
//                input; ENABLE_VIRTUAL_TERMINAL_INPUT off, so keys come as
//                key records, not as escape sequences.
// A mode switch never flushes the input buffer (no FlushConsoleInputBuffer),
// so keys typed ahead are kept; records are read one at a time, so what
// follows a key stays in the console for the next key or entry line.
//
// Keys: only key-down records count, decoded by decodeKeyRecord: a key
// that types an ASCII character is that character, Enter is "\n"; arrows,
// function keys and keys that type other characters are dropped whole. A
// record standing for several presses (a held key) gives its presses to
// the next key reads (an entry line drops them). Every wait is
// WaitForMultipleObjects on the input handle and the control handler's
// event: no timers, no spinning.
//
// Entry lines: the line comes without its "\r\n". A line that starts with
// Ctrl-Z (the console's end-of-input character) is the end of input:
// SessionEnded{0}, and every later read ends the same way. A read that
// fails or returns nothing without a control event (the console is gone)
// is the end of input too.
//
// Output: bytes written as they stand with WriteFile; the console shows
// "\n" as a line end. The program's text is UTF-8 (a system message in the
// user's language can hold any character), so a console's output code page
// is UTF-8 (65001) for the session and put back afterwards. A write that
// fails is a console failure (SessionEnd); once the session must end, a
// write that stalls gives up after a second (handle_streams.h). clearScreen
// fills the screen buffer with blanks and puts the cursor at the top left;
// when output is not a console, it writes ESC [ H ESC [ 2 J, as on other
// terminals.
//
// The saved mode and code page are put back on every way out: when the
// console is destroyed (normal end, end of input, a control event, which
// unwinds the program), by an atexit backstop and by endProcess.

#include "platform/windows/windows_console.h"

#include <windows.h>

#include <cstdlib>

#include "platform/windows/console_control.h"
#include "platform/windows/handle_streams.h"
#include "platform/windows/key_decoding.h"
#include "platform/windows/wide_text.h"

namespace armorpen::platform {

namespace {

// How long a console read that returned without input waits for the
// control event that may have caused it.
constexpr unsigned kEventSettleMs = 500;

constexpr DWORD kBothModes = ENABLE_PROCESSED_INPUT;
constexpr DWORD kLineMode = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;

// The input mode to put back at exit, shared with the atexit backstop.
struct SavedConsole {
  HANDLE input = nullptr;
  DWORD mode = 0;
  bool changed = false;
  // The console's output code page before the session, or 0 if unchanged.
  UINT outputCodePage = 0;
};
SavedConsole savedConsole;

void restoreOutputCodePage() {
  if (savedConsole.outputCodePage == 0) return;
  ::SetConsoleOutputCP(savedConsole.outputCodePage);
  savedConsole.outputCodePage = 0;
}

void restoreSaved() {
  if (savedConsole.input == nullptr || !savedConsole.changed) return;
  ::SetConsoleMode(savedConsole.input, savedConsole.mode);
  savedConsole.changed = false;
}

extern "C" void restoreAtExit() {
  restoreSaved();
  restoreOutputCodePage();
}

}  // namespace

std::optional<std::string> entryFromConsoleLine(std::wstring_view line) {
  if (!line.empty() && line.back() == L'\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
  if (!line.empty() && line.front() == L'\x1a') return std::nullopt;
  return toUtf8(line);
}

void restoreConsoleMode() {
  restoreSaved();
  restoreOutputCodePage();
}

WindowsConsole::WindowsConsole(void* input, void* output, ConsoleControl& control, SessionEnd* end)
    : input_(input), output_(output), control_(control), end_(end) {
  static bool backstopRegistered = false;
  if (!backstopRegistered) {
    std::atexit(restoreAtExit);
    backstopRegistered = true;
  }
  DWORD outputMode = 0;
  outputIsConsole_ = ::GetConsoleMode(output_, &outputMode) != 0;
  if (outputIsConsole_) {
    const UINT codePage = ::GetConsoleOutputCP();
    if (codePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) savedConsole.outputCodePage = codePage;
  }
  DWORD mode = 0;
  if (::GetConsoleMode(input_, &mode)) {
    saved_ = true;
    savedMode_ = mode;
    savedConsole.input = input_;
    savedConsole.mode = mode;
    savedConsole.changed = false;
  }
}

WindowsConsole::~WindowsConsole() {
  restoreSaved();
  restoreOutputCodePage();
  savedConsole.input = nullptr;
}

void WindowsConsole::enter(Mode mode) {
  if (mode_ == mode || !saved_) return;
  mode_ = mode;
  if (mode == Mode::saved) {
    restoreSaved();
    return;
  }
  DWORD settings = (savedMode_ | kBothModes) & ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT);
  if (mode == Mode::line) {
    settings |= kLineMode;
  } else {
    settings &= ~kLineMode;
  }
  ::SetConsoleMode(input_, settings);
  savedConsole.changed = true;
}

void WindowsConsole::checkEnded() const {
  if (const int signalNumber = control_.endingSignal(); signalNumber != 0) {
    throw SessionEnded{signalNumber};
  }
}

void WindowsConsole::endOfInput() {
  ended_ = true;
  throw SessionEnded{0};
}

void WindowsConsole::clearScreen() {
  if (!outputIsConsole_) {
    write("\x1b[H\x1b[2J");
    return;
  }
  CONSOLE_SCREEN_BUFFER_INFO screen;
  if (!::GetConsoleScreenBufferInfo(output_, &screen)) return;
  const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  const COORD origin{0, 0};
  DWORD done = 0;
  ::FillConsoleOutputCharacterW(output_, L' ', cells, origin, &done);
  ::FillConsoleOutputAttribute(output_, screen.wAttributes, cells, origin, &done);
  ::SetConsoleCursorPosition(output_, origin);
}

void WindowsConsole::write(std::string_view text) {
  if (outputFailed_ || text.empty()) return;
  const DWORD error = writeAll(output_, text, end_, outputStalled_);
  if (error == ERROR_OPERATION_ABORTED && outputStalled_) return;  // the bound on an ending wait
  if (error != 0) {
    // Later text is dropped; the session ends at its next console step.
    outputFailed_ = true;
    if (end_ != nullptr) end_->consoleFailed("cannot write standard output: " + systemMessage(error));
  }
}

std::string WindowsConsole::readEntryLine(std::string_view prompt) {
  write(prompt);
  if (ended_) throw SessionEnded{0};
  checkEnded();
  enter(Mode::line);
  pendingKeys_.clear();
  std::wstring line;
  wchar_t buffer[1024];
  for (;;) {
    DWORD count = 0;
    const BOOL read = ::ReadConsoleW(input_, buffer, static_cast<DWORD>(std::size(buffer)), &count, nullptr);
    checkEnded();
    if (!read || count == 0) {
      // Ctrl-C may make the read return just before its handler has run.
      if (const int signalNumber = control_.awaitEnding(kEventSettleMs); signalNumber != 0) {
        throw SessionEnded{signalNumber};
      }
      endOfInput();
    }
    line.append(buffer, count);
    if (line.back() == L'\n') break;
  }
  std::optional<std::string> entry = entryFromConsoleLine(line);
  if (!entry) endOfInput();
  return std::move(*entry);
}

std::string WindowsConsole::readKey() {
  if (ended_) throw SessionEnded{0};
  checkEnded();
  if (!pendingKeys_.empty()) {
    std::string key = std::move(pendingKeys_.front());
    pendingKeys_.pop_front();
    return key;
  }
  enter(Mode::key);
  HANDLE waits[] = {input_, control_.endEvent()};
  for (;;) {
    const DWORD woken = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    checkEnded();
    if (woken != WAIT_OBJECT_0) endOfInput();
    INPUT_RECORD record;
    DWORD count = 0;
    if (!::ReadConsoleInputW(input_, &record, 1, &count)) endOfInput();
    if (count == 0) continue;
    const DecodedKey decoded = decodeKeyRecord(record);
    if (decoded.kind == DecodedKey::Kind::interrupt) throw SessionEnded{signalForControlEvent(CTRL_C_EVENT)};
    if (decoded.kind != DecodedKey::Kind::key) continue;
    for (unsigned press = 1; press < decoded.presses; ++press) pendingKeys_.push_back(decoded.text);
    return decoded.text;
  }
}

}  // namespace armorpen::platform
