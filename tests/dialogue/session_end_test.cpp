// How the program flow ends a session that ends early: by a signal while
// the whole script is buffered, or by a console whose output is lost. Both
// end in order, with only the pending half page added on the printer.

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue/program_flow.h"
#include "platform/devices.h"
#include "platform/scripted_console.h"
#include "tests/support/memory_devices.h"

namespace armorpen {
namespace {

using platform::SessionEnd;

// A run with the initial values whose sheet goes on the top half and
// stays there, then a run whose sheet fills the bottom half.
const std::string kTopHalfRun = "\n\n\n\n\n\n\ny\nn\nn\n";
const std::string kBottomHalfRun = "\n\n\n\n\n\n\ny\nn\n";
constexpr std::string_view kAnotherRun = "Another Run (Y or N)? ";

// Console output that, at the n-th "Another Run" question, has a signal
// arrive or fails for good.
class TriggeringOutput : public test_support::StringOutput {
 public:
  TriggeringOutput(int question, std::function<void()> trigger)
      : question_(question), trigger_(std::move(trigger)) {}
  void write(std::string_view text) override {
    if (failed_) return;
    test_support::StringOutput::write(text);
    if (text == kAnotherRun && ++seen_ == question_) trigger_();
  }
  void fail() { failed_ = true; }

 private:
  int question_;
  std::function<void()> trigger_;
  int seen_ = 0;
  bool failed_ = false;
};

struct EarlyEnd {
  SessionOutcome outcome;
  std::string console;
  std::string printer;
};

// Ten pages' worth of script, all buffered; the trigger comes at the
// question after the third top half.
EarlyEnd runUntilTrigger(bool signal) {
  std::string script;
  for (int i = 0; i < 10; ++i) script += kTopHalfRun + "y\n" + kBottomHalfRun + "y\n";
  script += "\n\n\n\n\n\n\nn\nn\nn\n";
  test_support::MemoryInput input(script);
  test_support::TestSignals signals;
  SessionEnd end(signals);
  TriggeringOutput* outputPointer = nullptr;
  TriggeringOutput output(5, [&] {
    if (signal) {
      signals.number = SIGTERM;
    } else {
      outputPointer->fail();
      end.consoleFailed("cannot write standard output: Broken pipe");
    }
  });
  outputPointer = &output;
  platform::ScriptedConsole console(input, output);
  test_support::MemoryPrinter printer;
  platform::Devices devices(console, printer, end);
  EarlyEnd result;
  result.outcome = runProgram(devices);
  result.console = output.text();
  result.printer = printer.text();
  return result;
}

TEST(EarlyEndTest, SignalOrLostConsoleEndsAtOnceWithTheHalfPage) {
  // What two pages and a top half look like, from a session that ends there.
  test_support::MemorySession reference(kTopHalfRun + "y\n" + kBottomHalfRun + "y\n" + kTopHalfRun + "y\n" +
                                        kBottomHalfRun + "y\n" + kTopHalfRun + "n\n");
  const SessionOutcome referenceOutcome = runProgram(reference.devices);
  ASSERT_EQ(referenceOutcome.exitStatus, kExitAfterLastRun);

  for (const bool signal : {true, false}) {
    SCOPED_TRACE(signal ? "signal" : "lost console");
    const EarlyEnd ended = runUntilTrigger(signal);
    EXPECT_EQ(ended.printer, reference.printerOutput());
    if (signal) {
      EXPECT_EQ(ended.outcome.signalNumber, SIGTERM);
      EXPECT_TRUE(ended.outcome.failure.empty());
      // The question's line is ended, the half page announced, nothing more.
      EXPECT_TRUE(ended.console.ends_with(std::string(kAnotherRun) +
                                          "\nPrinting Out Last Unprinted Top Half Page Results to Printer.\n"))
          << ended.console;
    } else {
      EXPECT_EQ(ended.outcome.signalNumber, 0);
      EXPECT_EQ(ended.outcome.exitStatus, kExitConsoleFailed);
      EXPECT_EQ(ended.outcome.failure, "cannot write standard output: Broken pipe");
      EXPECT_TRUE(ended.console.ends_with(kAnotherRun)) << ended.console;
    }
  }
}

TEST(EarlyEndTest, ExitStatusesOfTheOtherEnds) {
  test_support::MemorySession declined("\n\n\n\n\n\n\nn\nn\nn\n");
  EXPECT_EQ(runProgram(declined.devices).exitStatus, kExitAfterLastRun);
  test_support::MemorySession endOfInput("\n\n\n");
  const SessionOutcome ended = runProgram(endOfInput.devices);
  EXPECT_EQ(ended.exitStatus, kExitAtEndOfInput);
  EXPECT_TRUE(ended.failure.empty());
}

// A printer that reports a fault for every write holding a form feed (the
// end of a page) or, when told, for every write.
class FaultyPrinter : public platform::Printer {
 public:
  explicit FaultyPrinter(bool everyWrite) : everyWrite_(everyWrite) {}
  platform::PrinterReport write(std::string_view text) override {
    if (everyWrite_ || text.find(platform::formFeed) != std::string_view::npos) {
      return platform::PrinterReport::fault("out of paper");
    }
    return {};
  }

 private:
  bool everyWrite_;
};

// A printer fault is told apart from success by the exit status, whether
// every page failed or only the half page the end ejects; the other ends
// keep their own status.
TEST(EarlyEndTest, PrinterFaultTurnsSuccessIntoItsOwnStatus) {
  const struct {
    const char* name;
    std::string script;
    bool everyWrite;
    int exitStatus;
  } cases[] = {
      {"every page fails", kTopHalfRun + "y\n" + kBottomHalfRun + "n\n", true, kExitPrinterFault},
      {"only the ejected half page fails", kTopHalfRun + "n\n", false, kExitPrinterFault},
      {"nothing printed", "\n\n\n\n\n\n\nn\nn\nn\n", true, kExitAfterLastRun},
      {"the input ends after a fault", kTopHalfRun + "y\n\n", true, kExitAtEndOfInput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::MemorySession session(c.script);
    FaultyPrinter printer(c.everyWrite);
    platform::Devices devices(session.console, printer, session.end);
    const SessionOutcome outcome = runProgram(devices);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.signalNumber, 0);
    EXPECT_TRUE(outcome.failure.empty());
    EXPECT_EQ(session.end.printerFaulted(), c.exitStatus != kExitAfterLastRun);
  }
}

}  // namespace
}  // namespace armorpen
