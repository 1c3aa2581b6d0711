/*
 * Hand-built console input records go through decodeKeyRecord one at a time, and the keys that
 * come out are compared with an expected list. Small builders make one record, a press and its
 * release, or a longer sequence from such parts. The table in cases() names each sequence and the
 * parameterized test runs keysOf over it. Modifiers, key-ups and arrows stay in the sequences, so
 * a record that wrongly counts as a key shows up as an extra entry.
 */
#include "platform/windows/key_decoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace armorpen::platform {
namespace {

// One key event record as ReadConsoleInputW gives it.
INPUT_RECORD key(bool down, WORD virtualKey, WORD scanCode, wchar_t character, DWORD state = 0,
                 WORD repeat = 1) {
  // Zeroed first, so the record bytes that are not set below hold no stray values.
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  KEY_EVENT_RECORD& event = record.Event.KeyEvent;
  event.bKeyDown = down ? TRUE : FALSE;
  event.wRepeatCount = repeat;
  event.wVirtualKeyCode = virtualKey;
  event.wVirtualScanCode = scanCode;
  event.uChar.UnicodeChar = character;
  event.dwControlKeyState = state;
  return record;
}

// A key pressed and let go with the same character and state.
std::vector<INPUT_RECORD> press(WORD virtualKey, WORD scanCode, wchar_t character, DWORD state = 0) {
  // Both records carry the character, so a decoder that also counted key-ups would give "y" twice
  // where LowerY expects it once.
  return {key(true, virtualKey, scanCode, character, state),
          key(false, virtualKey, scanCode, character, state)};
}

// Keeps the parts in the order given. In ShiftN the Shift key-down, the two records of N and the
// Shift key-up become four records, of which one gives a key.
std::vector<INPUT_RECORD> join(std::initializer_list<std::vector<INPUT_RECORD>> parts) {
  std::vector<INPUT_RECORD> records;
  for (const auto& part : parts) records.insert(records.end(), part.begin(), part.end());
  return records;
}

// The keys a sequence of records gives the key prompt; "<interrupt>" for
// Ctrl-C.
std::vector<std::string> keysOf(const std::vector<INPUT_RECORD>& records) {
  std::vector<std::string> keys;
  // Nothing is handed from one call to the next, so each record has to be judged from its own
  // fields, including the modifier state it carries.
  for (const INPUT_RECORD& record : records) {
    const DecodedKey decoded = decodeKeyRecord(record);
    // An interrupt is one entry whatever its repeat count. A kind that is neither interrupt nor
    // key adds nothing, which is how a sequence comes to expect an empty list.
    if (decoded.kind == DecodedKey::Kind::interrupt) keys.push_back("<interrupt>");
    if (decoded.kind == DecodedKey::Kind::key) {
      // A held key can arrive as one record with a count: HeldKeyRepeats sends a single key-down
      // with repeat 3 and expects three entries.
      for (unsigned i = 0; i < decoded.presses; ++i) keys.push_back(decoded.text);
    }
  }
  return keys;
}

// Only the type is set, so the decoder has to turn the record away by its type before it reads any
// key fields.
INPUT_RECORD otherEvent(WORD type) {
  INPUT_RECORD record{};
  record.EventType = type;
  return record;
}

constexpr DWORD kShift = SHIFT_PRESSED;
constexpr DWORD kLeftCtrl = LEFT_CTRL_PRESSED;
constexpr DWORD kLeftAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl. The pair must not be taken for a
// command: '@' typed with it counts, while 'y' with left Alt alone gives no key.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;
constexpr DWORD kEnhanced = ENHANCED_KEY;
constexpr WORD kPacket = 0xE7;  // VK_PACKET: a character typed by an input method

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct Case {
  const char* name;
  std::vector<INPUT_RECORD> records;
  std::vector<std::string> keys;
};

// Sequences as a Windows console delivers them (and, where it differs,
// as wine's console does: no ENHANCED_KEY on arrows, characters outside
// the keyboard layout with virtual key 0).
const std::vector<Case>& cases() {
  // Built on the first call, so it is ready whenever the suite's registration asks for it.
  // Characters outside ASCII expect no key, and that includes the two surrogate halves of
  // CharacterBeyondSixteenBits, which arrive as separate presses.
  static const std::vector<Case> all = {
      {"LowerY", press('Y', 0x15, L'y'), {"y"}},
      {"ShiftN",
       join({{key(true, VK_SHIFT, 0x2A, 0, kShift)},
             press('N', 0x31, L'N', kShift),
             {key(false, VK_SHIFT, 0x2A, 0)}}),
       {"N"}},
      {"Enter", press(VK_RETURN, 0x1C, L'\r'), {"\n"}},
      {"NumpadEnter", press(VK_RETURN, 0x1C, L'\r', kEnhanced), {"\n"}},
      {"Arrows",
       join({press(VK_UP, 0x48, 0, kEnhanced), press(VK_DOWN, 0x50, 0, kEnhanced), press(VK_LEFT, 0x4B, 0),
             press(VK_RIGHT, 0x4D, 0, kEnhanced | NUMLOCK_ON)}),
       {}},
      {"FunctionKeys", join({press(VK_F1, 0x3B, 0), press(VK_F12, 0x58, 0)}), {}},
      {"ArrowBetweenKeys",
       join({press('N', 0x31, L'n'), press(VK_UP, 0x48, 0, kEnhanced), press('Y', 0x15, L'y')}),
       {"n", "y"}},
      {"EAcuteOnAFrenchKeyboard", press('2', 0x03, L'\u00e9'), {}},
      {"EAcuteThroughADeadKey", join({press(VK_OEM_7, 0x28, 0), press('E', 0x12, L'\u00e9')}), {}},
      {"EAcuteFromAnInputMethod", join({press(kPacket, 0, L'\u00e9'), press(0, 0, L'\u00e9')}), {}},
      {"EuroWithAltGr",
       join({{key(true, VK_CONTROL, 0x1D, 0, kLeftCtrl), key(true, VK_MENU, 0x38, 0, kAltGr | kEnhanced)},
             press('E', 0x12, L'\u20ac', kAltGr),
             {key(false, VK_MENU, 0x38, 0, kLeftCtrl | kEnhanced), key(false, VK_CONTROL, 0x1D, 0)}}),
       {}},
      {"AsciiWithAltGrCounts", press('Q', 0x10, L'@', kAltGr), {"@"}},
      {"AltAndAKeyIsACommand",
       join({{key(true, VK_MENU, 0x38, 0, kLeftAlt)},
             press('Y', 0x15, L'y', kLeftAlt),
             {key(false, VK_MENU, 0x38, 0)}}),
       {}},
      {"CharacterBeyondSixteenBits", join({press(kPacket, 0, 0xD83D), press(kPacket, 0, 0xDE00)}), {}},
      {"CtrlC",
       join({{key(true, VK_CONTROL, 0x1D, 0, kLeftCtrl)}, press('C', 0x2E, 0x03, kLeftCtrl)}),
       {"<interrupt>"}},
      {"HeldKeyRepeats", {key(true, 'Y', 0x15, L'y', 0, 3)}, {"y", "y", "y"}},
      {"EscapeIsItsCharacter", press(VK_ESCAPE, 0x01, 0x1B), {"\x1b"}},
      // Alt and a number pad code hands its character over on Alt's key-up.
      {"KeyUpAloneIsNoKey", {key(false, VK_MENU, 0x38, L'y')}, {}},
      {"OtherEvents",
       {otherEvent(FOCUS_EVENT), otherEvent(MOUSE_EVENT), otherEvent(WINDOW_BUFFER_SIZE_EVENT)},
       {}},
  };
  return all;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class KeyDecodingTest : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecodingTest, GivesTheKeysThePromptTakes) {
  EXPECT_EQ(keysOf(GetParam().records), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(RecordedSequences, KeyDecodingTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace armorpen::platform
