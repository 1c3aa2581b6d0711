/*
 * Feeds console control events to the static ConsoleControl::handle and checks what a live
 * ConsoleControl object then reports. The two meet through shared state, so an object must exist
 * before the event arrives. endingSignal and a zero-timeout wait on endEvent poll the outcome,
 * while awaitEnding waits for it.
 */
#include "platform/windows/console_control.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace armorpen::platform {
namespace {

TEST(ConsoleControlTest, EachEventStandsForASignal) {
  const struct {
    DWORD event;
    int signalNumber;
  } cases[] = {
      {CTRL_C_EVENT, SIGINT},       {CTRL_BREAK_EVENT, SIGBREAK},   {CTRL_CLOSE_EVENT, SIGTERM},
      {CTRL_LOGOFF_EVENT, SIGTERM}, {CTRL_SHUTDOWN_EVENT, SIGTERM},
  };
  for (const auto& c : cases) EXPECT_EQ(signalForControlEvent(c.event), c.signalNumber) << c.event;
}

TEST(ConsoleControlTest, CtrlCAndCtrlBreakAreHandledAtOnce) {
  for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
    // A fresh object per event, since a signal already recorded would win over the second one.
    ConsoleControl control;
    EXPECT_EQ(control.endingSignal(), 0);
    EXPECT_EQ(::WaitForSingleObject(control.endEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(ConsoleControl::handle(event, kCloseGraceMs));
    EXPECT_EQ(control.endingSignal(), signalForControlEvent(event));
    EXPECT_EQ(::WaitForSingleObject(control.endEvent(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
  }
}

TEST(ConsoleControlTest, TheFirstEventDecides) {
  ConsoleControl control;
  ConsoleControl::handle(CTRL_BREAK_EVENT, 0);
  ConsoleControl::handle(CTRL_C_EVENT, 0);
  EXPECT_EQ(control.awaitEnding(0), SIGBREAK);
}

// Windows ends the process when the handler of a closing console returns:
// it holds on for a bounded time, and then leaves the end to the default
// handling.
TEST(ConsoleControlTest, ClosingHoldsOnForTheGraceTimeOnly) {
  ConsoleControl control;
  const auto start = std::chrono::steady_clock::now();
  bool handled = true;
  std::thread closing([&] { handled = ConsoleControl::handle(CTRL_CLOSE_EVENT, 300); });
  EXPECT_EQ(control.awaitEnding(5000), SIGTERM);
  // handled is written on the other thread, so it may be read only after the join.
  closing.join();
  EXPECT_FALSE(handled);
  // The bound is 50 ms below the 300 ms grace, leaving room for a timed wait that returns slightly
  // early.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
}

TEST(ConsoleControlTest, NoSessionNoHandling) {
  { ConsoleControl control; }
  EXPECT_FALSE(ConsoleControl::handle(CTRL_C_EVENT, 0));
  // The refused Ctrl-C leaves nothing behind: a later object starts at 0, not SIGINT.
  ConsoleControl next;
  EXPECT_EQ(next.endingSignal(), 0);
}

}  // namespace
}  // namespace armorpen::platform
