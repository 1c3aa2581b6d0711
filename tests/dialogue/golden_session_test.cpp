// Whole piped sessions compared byte for byte with their recorded console
// transcript and printer output. Each session is three files in sessions/:
// NAME.script (what is piped in), NAME.console and NAME.printer. Setting
// ARMORPEN_UPDATE_GOLDEN=1 rewrites the expected files from the program;
// review the diff before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/program_flow.h"
#include "tests/support/memory_devices.h"

namespace armorpen {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    line += c;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string visible(const std::string& line) {
  std::string shown;
  for (char c : line) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\f') {
      shown += "\\f";
    } else {
      shown += c;
    }
  }
  return shown;
}

// The line as shown in a failure message, or a note that there is none.
std::string shownLine(const std::vector<std::string>& lines, std::size_t i) {
  if (i >= lines.size()) return "(end of output)";
  std::string shown(1, '"');
  shown.append(visible(lines[i]));
  shown.push_back('"');
  return shown;
}

// Compares two outputs and, on a mismatch, names the first differing line.
::testing::AssertionResult sameOutput(const std::string& expected, const std::string& actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  const auto want = splitLines(expected);
  const auto got = splitLines(actual);
  std::size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  return ::testing::AssertionFailure()
         << "first difference at line " << i + 1 << "\n  expected: " << shownLine(want, i)
         << "\n  actual:   " << shownLine(got, i);
}

std::vector<std::string> sessionNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ARMORPEN_SESSIONS_DIR)) {
    if (entry.path().extension() == ".script") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenSessionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenSessionTest, TranscriptMatches) {
  const fs::path base = fs::path(ARMORPEN_SESSIONS_DIR) / GetParam();
  test_support::MemorySession session(readFile(base.string() + ".script"));
  const SessionOutcome outcome = runProgram(session.devices);

  const fs::path consolePath = base.string() + ".console";
  const fs::path printerPath = base.string() + ".printer";
  const char* update = std::getenv("ARMORPEN_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    writeFile(consolePath, session.consoleOutput());
    writeFile(printerPath, session.printerOutput());
  }
  EXPECT_TRUE(sameOutput(readFile(consolePath), session.consoleOutput())) << "console";
  EXPECT_TRUE(sameOutput(readFile(printerPath), session.printerOutput())) << "printer";
  EXPECT_EQ(outcome.signalNumber, 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, GoldenSessionTest, ::testing::ValuesIn(sessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace armorpen
