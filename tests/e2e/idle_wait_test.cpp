// The program waits for the user without using the processor: a wait that
// spins instead of blocking burns a whole core (about 2000 ms in 2 s). The
// bound is generous, so that a loaded machine never fails it; the figures
// are printed and recorded for the record.

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "tests/e2e/dialogue_steps.h"
#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {
namespace {

constexpr milliseconds kIdleTime{2000};
constexpr milliseconds kCpuBound{50};

struct IdleCase {
  const char* name;
  bool atKeyPrompt;
};

void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }

class IdleWaitTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleWaitTest, UsesAlmostNoCpuWhileWaiting) {
  if (!haveProcFiles()) GTEST_SKIP() << "no /proc here";
  TempDir dir;
  PtySession session(programOptions(dir));
  if (GetParam().atKeyPrompt) {
    ASSERT_TRUE(enterRun(session));
  } else {
    ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, 0));
  }
  const std::chrono::microseconds before = session.cpuTime();
  session.pump(kIdleTime);
  const std::chrono::microseconds used = session.cpuTime() - before;

  const double usedMs = static_cast<double>(used.count()) / 1000.0;
  std::cout << "CPU time while waiting " << kIdleTime.count() << " ms at the " << GetParam().name << ": "
            << usedMs << " ms\n";
  RecordProperty("idle_cpu_ms", std::to_string(usedMs));
  EXPECT_LT(used, kCpuBound);
  // Still waiting, not ended or stuck elsewhere.
  EXPECT_EQ(session.processState(), 'S');
}

INSTANTIATE_TEST_SUITE_P(AtPrompts, IdleWaitTest,
                         ::testing::Values(IdleCase{"key_prompt", true}, IdleCase{"entry_prompt", false}),
                         [](const ::testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

}  // namespace
}  // namespace armorpen::e2e
