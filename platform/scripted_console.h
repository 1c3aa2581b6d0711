#ifndef ARMORPEN_PLATFORM_SCRIPTED_CONSOLE_H
#define ARMORPEN_PLATFORM_SCRIPTED_CONSOLE_H

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/byte_streams.h"
#include "platform/console.h"

namespace armorpen::platform {

// The console when input is not a terminal: a piped session script is read
// line by line and key by key, and the output reads as the screen would, so
// a transcript can be compared byte for byte.
//
// - readEntryLine writes the prompt, reads through the next "\n" (one "\r"
//   before it is dropped; a last line without "\n" counts) and writes the
//   entry text and "\n", as a terminal's echo would show it.
// - readKey takes one character (a UTF-8 sequence is one character). A "\n"
//   or "\r\n" right after a character that is not itself a line end belongs
//   to it, so the script line "y" is one key. A lone "\n" is Enter; a "\r"
//   is Enter too, together with a "\n" right after it.
// - An entry line is held in memory up to kMaxEntryLineBytes (far beyond
//   any number anyone types, so an entry is read exactly at every length
//   that can matter). A longer line is still read to its end, but its text
//   is dropped: the entry is kOverlongEntryText instead, echoed as any
//   entry is and refused as no number, so the question is asked again. A
//   line shorter than that but too long for the memory left (a limit set
//   with ulimit -v) is dropped the same way, as kUnheldEntryText.
// - The end of input at any read, with nothing of the entry or key read,
//   throws SessionEnded{0}.
// - clearScreen writes a form feed alone, or ANSI codes to a terminal.
//
// The streams are not owned; they must outlive the console.
class ScriptedConsole : public Console {
 public:
  static constexpr std::size_t kMaxEntryLineBytes = std::size_t{64} << 20;
  static constexpr std::string_view kOverlongEntryText = "(a line of more than 64 MiB, not read)";
  // The entry for a line below the bound that there is no memory to hold.
  static constexpr std::string_view kUnheldEntryText = "(a line too long for the memory left, not read)";

  // `maxEntryLineBytes` other than the default is for tests.
  ScriptedConsole(ByteInput& input, ByteOutput& output, std::size_t maxEntryLineBytes = kMaxEntryLineBytes)
      : input_(input), output_(output), maxEntryLineBytes_(maxEntryLineBytes) {}

  void clearScreen() override;
  void write(std::string_view text) override;
  std::string readEntryLine(std::string_view prompt) override;
  std::string readKey() override;

 private:
  // What a key leaves to be skipped at the start of the next read.
  enum class Skip { nothing, lineEnd, lineFeed };

  // Makes at least `count` unread bytes available; false when the input
  // ends first.
  bool available(std::size_t count);
  // Consumes the bytes if the unread input starts with them.
  bool nextIs(std::string_view bytes);
  // Drops the line end that belongs to the last key, once it has arrived.
  // Looking at it only when the next read starts means a key never waits
  // for the byte after it.
  void skipKeyLineEnd();

  ByteInput& input_;
  ByteOutput& output_;
  std::size_t maxEntryLineBytes_;
  std::string buffer_;
  std::size_t position_ = 0;
  Skip skip_ = Skip::nothing;
};

}  // namespace armorpen::platform

#endif
