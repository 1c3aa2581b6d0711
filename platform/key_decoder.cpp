#include "platform/key_decoder.h"

#include "text/utf8.h"

namespace armorpen::platform {

namespace {

constexpr unsigned kEscape = 0x1B;
constexpr unsigned kBell = 0x07;
constexpr unsigned kCancel = 0x18;
constexpr unsigned kSubstitute = 0x1A;
// The C1 controls that open sequences, and the string terminator.
constexpr unsigned kSingleShift3 = 0x8F;
constexpr unsigned kDeviceControlString = 0x90;
constexpr unsigned kStartOfString = 0x98;
constexpr unsigned kControlSequenceIntroducer = 0x9B;
constexpr unsigned kStringTerminator = 0x9C;
constexpr unsigned kOperatingSystemCommand = 0x9D;
constexpr unsigned kPrivacyMessage = 0x9E;
constexpr unsigned kApplicationProgramCommand = 0x9F;
// A unit that is a character of two to four bytes.
constexpr unsigned kCharacter = 0x100;

// Longer control sequences name no key; they are still read to their end.
constexpr std::size_t kMaxNamedSequence = 16;

bool isC1(unsigned code) { return code >= 0x80 && code <= 0x9F; }

bool opensControlString(unsigned code) {
  return code == kOperatingSystemCommand || code == kDeviceControlString || code == kStartOfString ||
         code == kPrivacyMessage || code == kApplicationProgramCommand;
}

// The names of the sequences that keyboards commonly send: the bytes after
// CSI ("[") or SS3 ("O").
const char* keyName(const std::string& sequence) {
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
    if (sequence == entry.bytes) return entry.name;
  }
  return nullptr;
}

// Whether `byte` may follow the UTF-8 bytes `partial` of a well-formed
// character (no overlong form, surrogate or code point beyond U+10FFFF).
bool continues(const std::string& partial, unsigned char byte) {
  if ((byte & 0xC0) != 0x80) return false;
  if (partial.size() != 1) return true;
  const auto lead = static_cast<unsigned char>(partial[0]);
  if (lead == 0xE0) return byte >= 0xA0;
  if (lead == 0xED) return byte <= 0x9F;
  if (lead == 0xF0) return byte >= 0x90;
  if (lead == 0xF4) return byte <= 0x8F;
  return true;
}

}  // namespace

void KeyDecoder::feed(char byte, std::vector<std::string>& keys) {
  const auto value = static_cast<unsigned char>(byte);
  if (!partial_.empty()) {
    if (continues(partial_, value)) {
      partial_ += byte;
      if (partial_.size() < partialLength_) return;
      std::string character;
      character.swap(partial_);
      // U+0080 to U+009F are the C1 controls, as a UTF-8 terminal sends them.
      if (character.size() == 2 && value <= 0x9F && static_cast<unsigned char>(character[0]) == 0xC2) {
        unit(value, {}, keys);
      } else {
        unit(kCharacter, character, keys);
      }
      return;
    }
    // The character is broken off: dropped, with the continuation bytes
    // that follow it, and this byte read afresh.
    partial_.clear();
    brokenCharacter_ = true;
  }
  if (brokenCharacter_ && (value & 0xC0) == 0x80) return;
  brokenCharacter_ = false;
  if (value < 0x80) {
    unit(value, {}, keys);
  } else if (isC1(value)) {
    unit(value, {}, keys);  // a C1 control as a single byte
  } else if (const std::size_t length = text::utf8LeadLength(value); length > 1) {
    partial_.assign(1, byte);
    partialLength_ = length;
  } else {
    // Any other byte (a stray continuation, 0xC0, 0xC1, 0xF5 to 0xFF) is
    // dropped, with the continuation bytes after it.
    brokenCharacter_ = true;
  }
}

void KeyDecoder::timeOut(std::vector<std::string>& keys) {
  partial_.clear();
  brokenCharacter_ = false;
  if (state_ == State::escape) keys.emplace_back(1, '\x1b');
  state_ = State::ground;
}

void KeyDecoder::finishSequence(std::vector<std::string>& keys) {
  if (!sequenceTooLong_) {
    if (const char* name = keyName(sequence_)) keys.emplace_back(name);
  }
  state_ = State::ground;
}

void KeyDecoder::ground(unsigned code, const std::string& character, std::vector<std::string>& keys) {
  state_ = State::ground;
  sequence_.clear();
  sequenceTooLong_ = false;
  if (code == kCharacter) {
    keys.push_back(character);
  } else if (code == kEscape) {
    state_ = State::escape;
  } else if (code == kControlSequenceIntroducer) {
    state_ = State::controlSequence;
    sequence_ = "[";
  } else if (code == kSingleShift3) {
    state_ = State::singleShift;
    sequence_ = "O";
  } else if (opensControlString(code)) {
    state_ = State::controlString;
  } else if (isC1(code)) {
    // Any other C1 control: no key.
  } else if (code == '\r' || code == '\n') {
    keys.emplace_back("\n");
  } else {
    keys.emplace_back(1, static_cast<char>(code));
  }
}

void KeyDecoder::unit(unsigned code, const std::string& character, std::vector<std::string>& keys) {
  const bool control = code < 0x20 || code == 0x7F;
  switch (state_) {
    case State::ground:
      ground(code, character, keys);
      return;
    case State::escape:
      if (code == '[' || code == 'O') {
        state_ = code == '[' ? State::controlSequence : State::singleShift;
        sequence_.assign(1, static_cast<char>(code));
      } else if (code == ']' || code == 'P' || code == 'X' || code == '^' || code == '_') {
        state_ = State::controlString;
      } else if (code >= 0x20 && code <= 0x2F) {
        state_ = State::escapeIntermediate;
      } else if (code >= 0x30 && code <= 0x7E) {
        state_ = State::ground;  // ESC and one character: Alt and a key
      } else {
        // ESC before a control, another ESC or a character: the first was
        // the Escape key on its own.
        keys.emplace_back(1, '\x1b');
        ground(code, character, keys);
      }
      return;
    case State::escapeIntermediate:
      if (code >= 0x20 && code <= 0x2F) return;
      if (code >= 0x30 && code <= 0x7E) {
        state_ = State::ground;
        return;
      }
      ground(code, character, keys);
      return;
    case State::controlSequence:
    case State::singleShift:
      if (control || code >= 0x80) {
        // A control byte, a C1 control or a character cannot be inside a
        // sequence: the sequence is broken off and this is the next key.
        ground(code, character, keys);
        return;
      }
      if (sequence_.size() < kMaxNamedSequence) {
        sequence_ += static_cast<char>(code);
      } else {
        sequenceTooLong_ = true;
      }
      // SS3 takes one character; a control sequence ends at its final byte.
      if (state_ == State::singleShift || (code >= 0x40 && code <= 0x7E)) finishSequence(keys);
      return;
    case State::controlString:
      if (code == kEscape) {
        state_ = State::controlStringEscape;
      } else if (code == kBell || code == kStringTerminator || code == kCancel || code == kSubstitute) {
        state_ = State::ground;
      }
      return;  // anything else is the string's content
    case State::controlStringEscape:
      if (code == '\\') {
        state_ = State::ground;
        return;
      }
      // ESC and anything but "\" ends the string and starts a sequence.
      state_ = State::escape;
      unit(code, character, keys);
      return;
  }
}

}  // namespace armorpen::platform
