#include "platform/windows/key_decoding.h"

namespace armorpen::platform {

namespace {

constexpr wchar_t kCtrlC = 0x03;

// Alt held for a command, not as half of AltGr (right Alt with left Ctrl).
bool commandAlt(DWORD state) {
  const bool alt = (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool altGr = (state & RIGHT_ALT_PRESSED) != 0 && (state & LEFT_CTRL_PRESSED) != 0;
  return alt && !altGr;
}

}  // namespace

DecodedKey decodeKeyRecord(const INPUT_RECORD& record) {
  DecodedKey decoded;
  if (record.EventType != KEY_EVENT) return decoded;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  if (!key.bKeyDown) return decoded;
  const wchar_t character = key.uChar.UnicodeChar;
  // No character (arrows, function keys, Shift alone), or one beyond ASCII.
  if (character == 0 || character > 0x7F) return decoded;
  if (character == kCtrlC) {
    decoded.kind = DecodedKey::Kind::interrupt;
    return decoded;
  }
  if (commandAlt(key.dwControlKeyState)) return decoded;
  decoded.kind = DecodedKey::Kind::key;
  decoded.text = character == L'\r' ? std::string("\n") : std::string(1, static_cast<char>(character));
  decoded.presses = key.wRepeatCount == 0 ? 1 : key.wRepeatCount;
  return decoded;
}

}  // namespace armorpen::platform
