/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the keys that come out. Each byte goes
 * through feed(), which appends a key to the list once its bytes are complete, and timeOut()
 * settles what is still in progress when no more bytes come. Characters come out as their UTF-8
 * bytes and special keys as names in angle brackets, while unknown sequences, terminal strings and
 * malformed bytes give nothing. Such cases usually end in a plain digit, which shows that the
 * decoder swallowed exactly the unwanted bytes and is back in step.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace armorpen::platform {
namespace {

// Stands for a wait that ran out between bytes.
constexpr const char* kWait = "<wait>";

struct DecodeCase {
  const char* name;
  std::vector<std::string> bytes;  // chunks fed byte by byte, or kWait
  std::vector<std::string> keys;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. A failure then shows the case's name instead of its control bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

std::string repeated(std::string_view text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

class KeyDecoderTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTest, BytesGiveTheKeys) {
  const DecodeCase& c = GetParam();
  // One decoder serves the whole case, so a sequence may run on from one chunk into the next.
  KeyDecoder decoder;
  std::vector<std::string> keys;
  for (const std::string& chunk : c.bytes) {
    if (chunk == kWait) {
      // timeOut() is only called with a key in progress. A lone escape then becomes the key
      // "\x1b", whereas a half-received sequence, string or character is dropped without a key.
      ASSERT_TRUE(decoder.pending()) << "a wait only runs out while a key is in progress";
      decoder.timeOut(keys);
      continue;
    }
    for (const char byte : chunk) decoder.feed(byte, keys);
  }
  EXPECT_EQ(keys, c.keys);
  // Equal keys alone would not reveal a decoder still waiting inside a sequence, which would
  // swallow the next key typed.
  EXPECT_FALSE(decoder.pending());
}

// 11 characters 200 times make 2200 bytes. Digits and semicolons are all parameter bytes in a CSI
// sequence, so none of them ends it early and only the "m" after them does.
const std::string kLongBody = repeated("0123456789;", 200);

// Literals are split after some hex escapes because the escape takes every hex digit that follows:
// "\x9bD" would be one oversized value, not the byte 9b and a "D". What follows an escape decides
// its fate: before another escape, a control or a multi-byte character it is a key itself, but
// "\x1bx" is dropped whole, so "1\x1bx2" gives "1" and "2". Case names become test names, so they
// must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyDecoderTest,
    ::testing::Values(
        DecodeCase{"characters", {"1a \xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80"},
                   {"1", "a", " ", "\xc3\xa9", "\xe4\xb8\xad", "\xf0\x9f\x98\x80"}},
        DecodeCase{"enter_and_controls", {"\r\n\x01\x7f\b\x04"}, {"\n", "\n", "\x01", "\x7f", "\b", "\x04"}},
        DecodeCase{"cursor_keys", {"\x1b[A\x1b[D\x1bOC\x1b[3~\x1b[1~\x1b[F"},
                   {"<Up>", "<Left>", "<Right>", "<Delete>", "<Home>", "<End>"}},
        DecodeCase{"function_keys", {"\x1bOP\x1b[24~\x1b[Z"}, {"<F1>", "<F12>", "<Shift-Tab>"}},
        DecodeCase{"eight_bit_csi_and_ss3", {"\x9b" "D\x8f" "P"}, {"<Left>", "<F1>"}},
        DecodeCase{"utf8_c1_csi", {"\xc2\x9b" "D"}, {"<Left>"}},
        DecodeCase{"c1_csi_erasing_the_display", {"\xc2\x9b" "2J5"}, {"5"}},
        DecodeCase{"raw_c1_csi_erasing_the_display", {"\x9b" "2J5"}, {"5"}},
        DecodeCase{"other_c1_controls", {"\xc2\x85\x84\xc2\x8d" "1"}, {"1"}},
        DecodeCase{"unknown_csi", {"1\x1b[15;5~\x1b[200~2\x1b[1;5C3"}, {"1", "2", "3"}},
        DecodeCase{"csi_longer_than_any_key", {"\x1b[" + kLongBody + "m4"}, {"4"}},
        DecodeCase{"csi_with_intermediates", {"\x1b[?25h\x1b[ q\x1b[>0c6"}, {"6"}},
        DecodeCase{"osc_ended_by_bell", {"\x1b]0;a title\x07" "3"}, {"3"}},
        DecodeCase{"osc_ended_by_st", {"\x1b]8;;http://example.org/\x1b\\3"}, {"3"}},
        DecodeCase{"long_osc", {"\x1b]52;c;" + kLongBody + "\x07" "3"}, {"3"}},
        DecodeCase{"eight_bit_osc", {"\x9d" "0;title\x9c" "3"}, {"3"}},
        DecodeCase{"utf8_c1_osc", {"\xc2\x9d" "0;t\xc3\xaftle\xc2\x9c" "3"}, {"3"}},
        DecodeCase{"dcs", {"\x1bP1$r" + kLongBody + "\x1b\\7"}, {"7"}},
        DecodeCase{"eight_bit_dcs", {"\x90q#0;2;0;0;0\x9c" "7"}, {"7"}},
        DecodeCase{"apc_pm_sos", {"\x1b_Gf=24;" + kLongBody + "\x1b\\\x1b^private\x1b\\\x1bXstring\x1b\\\x9f" "a\x9c" "8"},
                   {"8"}},
        DecodeCase{"string_with_controls_inside", {"\x1b]2;a\r\nb\x01\x07" "9"}, {"9"}},
        DecodeCase{"string_cancelled", {"\x1b]0;abc\x18" "9"}, {"9"}},
        DecodeCase{"esc_in_a_string_starts_a_sequence", {"\x1b]0;abc\x1b[A"}, {"<Up>"}},
        DecodeCase{"overlong_forms", {"\xc0\xaf\xc1\xbf\xe0\x80\xaf\xf0\x80\x80\xaf" "1"}, {"1"}},
        DecodeCase{"surrogates", {"\xed\xa0\x80\xed\xbf\xbf" "1"}, {"1"}},
        DecodeCase{"beyond_u10ffff", {"\xf4\x90\x80\x80\xf5\x80\x80\x80\xff" "1"}, {"1"}},
        DecodeCase{"stray_continuations", {"\xa0\xbf" "1"}, {"1"}},
        DecodeCase{"broken_character_then_a_key", {"\xe4\xb8" "1\xe4\r"}, {"1", "\n"}},
        DecodeCase{"lone_escape_after_a_wait", {"2\x1b", kWait, "3"}, {"2", "\x1b", "3"}},
        DecodeCase{"escape_escape", {"\x1b\x1b[A"}, {"\x1b", "<Up>"}},
        DecodeCase{"escape_before_a_control", {"\x1b\x01"}, {"\x1b", "\x01"}},
        DecodeCase{"escape_before_a_character", {"\x1b\xc3\xa9"}, {"\x1b", "\xc3\xa9"}},
        DecodeCase{"alt_and_a_key", {"1\x1bx2"}, {"1", "2"}},
        DecodeCase{"charset_choice", {"\x1b(B\x1b#8" "2"}, {"2"}},
        DecodeCase{"control_breaks_off_a_sequence", {"\x1b[12\n\x1b[1\x03"}, {"\n", "\x03"}},
        DecodeCase{"character_breaks_off_a_sequence", {"\x1b[1\xc3\xa9"}, {"\xc3\xa9"}},
        DecodeCase{"sequence_cut_by_a_wait", {"\x1b[1", kWait, "2"}, {"2"}},
        DecodeCase{"string_cut_by_a_wait", {"\x1b]0;ti", kWait, "5"}, {"5"}},
        DecodeCase{"character_cut_by_a_wait", {"\xf0\x9f", kWait, "5"}, {"5"}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace armorpen::platform
