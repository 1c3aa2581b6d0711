#include "platform/scripted_console.h"

#include "text/utf8.h"

#include <new>

namespace armorpen::platform {

namespace {

constexpr std::size_t kReadSize = 4096;

}  // namespace

void ScriptedConsole::clearScreen() {
  // Home the cursor, then erase the whole screen.
  output_.write(output_.isTerminal() ? std::string_view("\x1b[H\x1b[2J") : std::string_view("\f"));
}

void ScriptedConsole::write(std::string_view text) { output_.write(text); }

bool ScriptedConsole::available(std::size_t count) {
  while (buffer_.size() - position_ < count) {
    buffer_.erase(0, position_);
    position_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kReadSize);
    const std::size_t got = input_.read(buffer_.data() + kept, kReadSize);
    buffer_.resize(kept + got);
    if (got == 0) return false;
  }
  return true;
}

bool ScriptedConsole::nextIs(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!available(i + 1) || buffer_[position_ + i] != bytes[i]) return false;
  }
  position_ += bytes.size();
  return true;
}

void ScriptedConsole::skipKeyLineEnd() {
  const Skip skip = skip_;
  skip_ = Skip::nothing;
  if (skip == Skip::lineFeed) {
    nextIs("\n");
  } else if (skip == Skip::lineEnd) {
    // A "\r" belongs to the key only together with the "\n" after it.
    if (!nextIs("\n")) nextIs("\r\n");
  }
}

std::string ScriptedConsole::readEntryLine(std::string_view prompt) {
  output_.write(prompt);
  skipKeyLineEnd();
  std::string line;
  bool readAnything = false;
  // The line is kept up to the bound and one byte more (a "\r" before the
  // line end); past that, the rest of it is only read.
  const std::size_t kept = maxEntryLineBytes_ + 1;
  bool overlong = false;
  bool unheld = false;
  while (available(1)) {
    readAnything = true;
    const std::size_t end = buffer_.find('\n', position_);
    const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
    const std::size_t count = stop - position_;
    if (!overlong && count > kept - line.size()) {
      overlong = true;
      std::string().swap(line);
    }
    if (!overlong) {
      try {
        line.append(buffer_, position_, count);
      } catch (const std::bad_alloc&) {
        // Below the bound but more than the memory left (a limit set with
        // ulimit -v): dropped as a line over the bound is.
        overlong = true;
        unheld = true;
        std::string().swap(line);
      }
    }
    position_ = end == std::string::npos ? stop : end + 1;
    if (end != std::string::npos) break;
  }
  if (!readAnything) throw SessionEnded{0};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (unheld) {
    line = kUnheldEntryText;
  } else if (overlong || line.size() > maxEntryLineBytes_) {
    line = kOverlongEntryText;
  }
  // The echo goes out without a copy of a line that may be huge.
  output_.write(line);
  output_.write("\n");
  return line;
}

std::string ScriptedConsole::readKey() {
  skipKeyLineEnd();
  if (!available(1)) throw SessionEnded{0};
  const char first = buffer_[position_++];
  if (first == '\n') return "\n";
  if (first == '\r') {
    skip_ = Skip::lineFeed;
    return "\n";
  }
  std::string key(1, first);
  const std::size_t length = text::utf8LeadLength(static_cast<unsigned char>(first));
  while (key.size() < length && available(1) && text::utf8Continuation(buffer_[position_])) {
    key += buffer_[position_++];
  }
  skip_ = Skip::lineEnd;
  return key;
}

}  // namespace armorpen::platform
