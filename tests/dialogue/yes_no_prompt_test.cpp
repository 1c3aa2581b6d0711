#include "dialogue/yes_no_prompt.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "tests/support/memory_devices.h"

namespace armorpen {
namespace {

struct KeyCase {
  const char* name;
  std::string script;
  bool answer;
  // The answer of a second question asked right after, from keys typed
  // ahead; empty when the script has no more keys.
  std::optional<bool> nextAnswer;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class YesNoPromptTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(YesNoPromptTest, AnswersOnlyToYAndN) {
  const KeyCase& c = GetParam();
  test_support::MemorySession session(c.script);
  session.devices.writeText(platform::OutputDevice::console, "Question? ");
  EXPECT_EQ(readYesNo(session.devices), c.answer);
  EXPECT_EQ(session.consoleOutput(), std::string("Question? ") + (c.answer ? "Yes\n" : "No\n"));
  if (c.nextAnswer.has_value()) {
    EXPECT_EQ(readYesNo(session.devices), *c.nextAnswer);
  } else {
    EXPECT_THROW(readYesNo(session.devices), platform::SessionEnded);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, YesNoPromptTest,
    ::testing::Values(KeyCase{"UpperY", "Y\n", true, {}}, KeyCase{"LowerY", "y\n", true, {}},
                      KeyCase{"UpperN", "N\n", false, {}}, KeyCase{"LowerN", "n\n", false, {}},
                      // Enter, blanks, digits, other letters, Escape and a
                      // UTF-8 character are dropped without output.
                      KeyCase{"OtherKeysAreIgnored", "\n \n7\nx\n\x1b\n\xc3\xa9\ny\n", true, {}},
                      // The first answer key answers; later keys wait for the
                      // next question.
                      KeyCase{"TypeaheadAnswersTheNextQuestion", "qny\n", false, true},
                      KeyCase{"WordYesIsOneKeyAtATime", "yes\nn\n", true, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });


}  // namespace
}  // namespace armorpen
