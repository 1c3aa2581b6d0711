#include "platform/windows/windows_console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace armorpen::platform {
namespace {

// Lines as the console's line mode returns them.
TEST(WindowsConsoleTest, EntryFromAConsoleLine) {
  const struct {
    const wchar_t* line;
    std::optional<std::string> entry;
  } cases[] = {
      {L"3.5\r\n", "3.5"},
      {L"\r\n", ""},
      {L"  12 \r\n", "  12 "},
      {L"1e3", "1e3"},  // a last line without its line end
      {L"\u00e9\u20ac\r\n", "\xc3\xa9\xe2\x82\xac"},
      // Ctrl-Z and Enter: the end of input, also with text after it.
      {L"\x1a\r\n", std::nullopt},
      {L"\x1a"
       L"12\r\n",
       std::nullopt},
      // Ctrl-Z after text is part of the entry (it states no number).
      {L"12\x1a\r\n", "12\x1a"},
  };
  for (const auto& c : cases) EXPECT_EQ(entryFromConsoleLine(c.line), c.entry);
}

}  // namespace
}  // namespace armorpen::platform
