#include "platform/scripted_console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <armorpen/armorpen.h>

#include "tests/support/memory_streams.h"

namespace armorpen::platform {
namespace {

using test_support::MemoryInput;
using test_support::StringOutput;

// One scripted exchange: `reads` names the reads in order ('E' an entry
// line with the prompt "? ", 'K' a key); `results` holds what each returns,
// or "<end>" where it throws SessionEnded{0}; `output` is the transcript.
struct Exchange {
  const char* name;
  std::string script;
  std::string reads;
  std::vector<std::string> results;
  std::string output;
};

std::vector<std::string> perform(ScriptedConsole& console, const std::string& reads) {
  std::vector<std::string> results;
  for (char read : reads) {
    try {
      results.push_back(read == 'E' ? console.readEntryLine("? ") : console.readKey());
    } catch (const SessionEnded& ended) {
      results.push_back(ended.signalNumber == 0 ? "<end>" : "<signal>");
    }
  }
  return results;
}

const Exchange kExchanges[] = {
    {"entries", "3\n\n 1.5 \n", "EEE", {"3", "", " 1.5 "}, "? 3\n? \n?  1.5 \n"},
    {"crlf entries", "3\r\n\r\n", "EE", {"3", ""}, "? 3\n? \n"},
    {"only one cr dropped", "3\r\r\n", "E", {"3\r"}, "? 3\r\n"},
    {"last line without line end", "12", "EE", {"12", "<end>"}, "? 12\n? "},
    {"end of input at once", "", "E", {"<end>"}, "? "},
    {"key with its line end", "y\nn\n", "KKK", {"y", "n", "<end>"}, ""},
    {"keys on one line", "yn\n", "KK", {"y", "n"}, ""},
    {"key with crlf", "Y\r\nN\r\n", "KKK", {"Y", "N", "<end>"}, ""},
    {"enter alone", "\n\n", "KKK", {"\n", "\n", "<end>"}, ""},
    {"cr is enter", "\r\n\rx", "KKK", {"\n", "\n", "x"}, ""},
    {"cr not followed by lf stays", "y\rn", "KKK", {"y", "\n", "n"}, ""},
    {"key then entry", "y\n3\n", "KE", {"y", "3"}, "? 3\n"},
    {"key then empty entry", "y\n\n", "KE", {"y", ""}, "? \n"},
    {"key line end only once", "y\n\n3\n", "KEE", {"y", "", "3"}, "? \n? 3\n"},
    {"entry then key", "3\ny", "EK", {"3", "y"}, "? 3\n"},
    {"utf-8 keys", "\xc3\xa9\n\xe2\x82\xac\xf0\x9f\x98\x80y", "KKKK",
     {"\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "y"}, ""},
    {"stray bytes are keys", "\x80\xff\x1b[A", "KKKKK", {"\x80", "\xff", "\x1b", "[", "A"}, ""},
    {"cut utf-8 sequence", "\xe2\x82y", "KK", {"\xe2\x82", "y"}, ""},
    {"utf-8 cut by the end", "\xe2\x82", "KK", {"\xe2\x82", "<end>"}, ""},
    {"nul byte", std::string("\0\n", 2), "KK", {std::string(1, '\0'), "<end>"}, ""},
    {"entry keeps other bytes", "a\tb\x1b\n", "E", {"a\tb\x1b"}, "? a\tb\x1b\n"},
};

class ScriptedConsoleExchangeTest : public ::testing::TestWithParam<std::size_t> {};

// Every exchange once with the whole script in one read, and once a byte at
// a time: nothing may depend on how the input arrives.
TEST_P(ScriptedConsoleExchangeTest, ReadsEntriesAndKeysAsScripted) {
  for (const Exchange& exchange : kExchanges) {
    MemoryInput input(exchange.script, GetParam());
    StringOutput output;
    ScriptedConsole console(input, output);
    EXPECT_EQ(perform(console, exchange.reads), exchange.results) << exchange.name;
    EXPECT_EQ(output.text(), exchange.output) << exchange.name;
  }
}

INSTANTIATE_TEST_SUITE_P(ChunkSizes, ScriptedConsoleExchangeTest, ::testing::Values(4096, 1));

// An entry line is kept up to the bound; a longer one is read to its end
// and stands as the overlong entry, and the next line is read as usual. A
// bound of 8 bytes shows the edges, a byte at a time and in one read.
TEST(ScriptedConsoleTest, EntryLinePastTheBoundIsReadButDropped) {
  const std::string overlong(ScriptedConsole::kOverlongEntryText);
  const struct {
    const char* name;
    std::string script;
    std::vector<std::string> results;
  } cases[] = {
      {"at the bound", "12345678\n3\n", {"12345678", "3"}},
      {"at the bound with cr lf", "12345678\r\n3\n", {"12345678", "3"}},
      {"one byte past", "123456789\n3\n", {overlong, "3"}},
      {"one byte past with cr lf", "123456789\r\n3\n", {overlong, "3"}},
      {"far past", std::string(100, '1') + "\n\n", {overlong, ""}},
      {"far past, then the end", std::string(100, '1'), {overlong, "<end>"}},
  };
  for (const auto& c : cases) {
    for (const std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      MemoryInput input(c.script, chunk);
      StringOutput output;
      ScriptedConsole console(input, output, 8);
      EXPECT_EQ(perform(console, "EE"), c.results);
      // The echo shows what stands for the line.
      EXPECT_EQ(output.text().substr(0, 2 + c.results[0].size() + 1), "? " + c.results[0] + "\n");
    }
  }
}

// At the real bound: a line of 64 MiB and one byte is dropped, and what
// stands for it is no number, so the question is asked again.
TEST(ScriptedConsoleTest, RealBoundDropsALineOfMoreThan64MiB) {
  MemoryInput input(std::string(ScriptedConsole::kMaxEntryLineBytes + 1, '1') + "\n3\n", 1 << 20);
  StringOutput output;
  ScriptedConsole console(input, output);
  EXPECT_EQ(console.readEntryLine("? "), ScriptedConsole::kOverlongEntryText);
  EXPECT_TRUE(std::isnan(armorpen::entryToNumber(ScriptedConsole::kOverlongEntryText)));
  EXPECT_EQ(console.readEntryLine("? "), "3");
}

// A key must not wait for the line end that may follow it: a live pipe
// might not have sent it yet.
TEST(ScriptedConsoleTest, KeyDoesNotReadAhead) {
  MemoryInput input("y\n", 1);
  StringOutput output;
  ScriptedConsole console(input, output);
  EXPECT_EQ(console.readKey(), "y");
  EXPECT_EQ(input.remaining(), 1u);
}

TEST(ScriptedConsoleTest, ClearScreenSuitsTheOutput) {
  MemoryInput input("");
  StringOutput piped;
  StringOutput terminal(true);
  ScriptedConsole(input, piped).clearScreen();
  ScriptedConsole(input, terminal).clearScreen();
  EXPECT_EQ(piped.text(), "\f");
  EXPECT_EQ(terminal.text(), "\x1b[H\x1b[2J");
}

TEST(ScriptedConsoleTest, WritesTextUnchanged) {
  MemoryInput input("");
  StringOutput output;
  ScriptedConsole console(input, output);
  console.write("a\n");
  console.write("");
  console.write(" 1500 ");
  EXPECT_EQ(output.text(), "a\n 1500 ");
}

}  // namespace
}  // namespace armorpen::platform
