#ifndef ARMORPEN_PLATFORM_KEY_DECODER_H
#define ARMORPEN_PLATFORM_KEY_DECODER_H

#include <cstddef>
#include <string>
#include <vector>

namespace armorpen::platform {

// Turns the bytes a terminal sends into key texts, one byte at a time:
//
//   a character        its UTF-8 bytes (one well-formed code point of two to
//                      four bytes, or a printable ASCII byte);
//   Enter              "\n", for CR or LF;
//   a control key      its byte: C0 controls and DEL ("\x01" is Ctrl-A);
//   the Escape key     "\x1b", for an ESC that no sequence follows in time
//                      or that another ESC or a control byte follows;
//   a named key        "<Up>", "<F1>", "<Delete>", ... for the CSI and SS3
//                      sequences keyboards send.
//
// Escape sequences are read as ECMA-48 lays them out, in their 7-bit forms
// (ESC [, ESC O, ESC ], ESC P, ESC X, ESC ^, ESC _) and their 8-bit ones
// (the C1 controls CSI, SS3, OSC, DCS, SOS, PM, APC, as single bytes or as
// UTF-8 code points U+0080 to U+009F; a single byte 0x80 to 0x9F right
// after a byte that is no well-formed UTF-8 belongs to that byte): a control sequence up to its final
// byte, a control string (OSC, DCS, SOS, PM, APC) up to ST (ESC \ or C1
// ST) or BEL, of any length. A sequence that names no key gives no key at
// all, nor does any other C1 control, nor a byte that is not well-formed
// UTF-8 (an overlong form, a surrogate, a code point beyond U+10FFFF, a
// stray continuation byte): they are consumed whole and dropped. A control
// byte (CAN, SUB or any other) breaks off a sequence and is taken as a key
// of its own; an ESC breaks it off and starts a new one.
//
// While a key is in progress (pending()), the caller waits only a while for
// the next byte and then calls timeOut(): a lone ESC is then the Escape
// key, and an unfinished sequence or character is dropped.
class KeyDecoder {
 public:
  // Takes the next byte; appends the keys it completes to `keys`.
  void feed(char byte, std::vector<std::string>& keys);
  // No next byte came in time.
  void timeOut(std::vector<std::string>& keys);
  bool pending() const { return !partial_.empty() || state_ != State::ground; }

 private:
  enum class State { ground, escape, escapeIntermediate, controlSequence, singleShift, controlString, controlStringEscape };

  // A whole unit: an ASCII byte, a C1 control (0x80 to 0x9F) or a character.
  void unit(unsigned code, const std::string& character, std::vector<std::string>& keys);
  void ground(unsigned code, const std::string& character, std::vector<std::string>& keys);
  void finishSequence(std::vector<std::string>& keys);

  State state_ = State::ground;
  // A control sequence's bytes after its introducer, while few enough to
  // name a key.
  std::string sequence_;
  bool sequenceTooLong_ = false;
  // A UTF-8 character begun, and how many bytes it takes.
  std::string partial_;
  std::size_t partialLength_ = 0;
  // Set after a byte that is no well-formed UTF-8: the continuation bytes
  // that follow belong to it (they are no C1 controls).
  bool brokenCharacter_ = false;
};

}  // namespace armorpen::platform

#endif
