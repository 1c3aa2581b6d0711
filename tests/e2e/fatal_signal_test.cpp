// A crash leaves the terminal as it was found: the fatal signals (a fault
// in the program or in a library it loads, an abort) put the saved terminal
// settings back and then end the program by the same signal. A printing
// library cut short is refused before it can crash the program.

#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/dialogue_steps.h"
#include "tests/e2e/program_process.h"
#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {
namespace {

// The sanitizers' own handlers for these signals are kept out of the way,
// so that a sanitizer build ends by the signal as a plain build does.
std::string sanitizerOptions() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return std::string(options != nullptr ? options : "") +
         ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
}

// No core files from the crashes on purpose.
void noCoreFiles() {
  const rlimit none{0, 0};
  ::setrlimit(RLIMIT_CORE, &none);
}

// Starts a session printing to a PDF file, with `libraryFolder` first on
// LD_LIBRARY_PATH.
LaunchOptions pdfSession(const TempDir& dir, const std::string& libraryFolder = {}) {
  LaunchOptions options = programOptions(dir);
  options.printerPath = dir.path("sheets.pdf");
  options.environment["ASAN_OPTIONS"] = sanitizerOptions();
  if (!libraryFolder.empty()) options.environment["LD_LIBRARY_PATH"] = libraryFolder;
  return options;
}

// Answers a first run up to printing its sheet now: the first page drawn,
// so the printing libraries are loaded.
::testing::AssertionResult printFirstPageNow(PtySession& session) {
  ::testing::AssertionResult step = awaitTopHalfQuestion(session);
  if (step) session.send("y");
  return step;
}

::testing::AssertionResult endedBy(int status, int signalNumber) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << describeStatus(status) << ", not signal " << signalNumber;
}

class FatalSignalTest : public ::testing::TestWithParam<int> {};

// Sent by another process while the program has the terminal in its own
// mode at an entry prompt.
TEST_P(FatalSignalTest, RestoresTheTerminalAndEndsBySignal) {
  noCoreFiles();
  TempDir dir;
  PtySession session(pdfSession(dir));
  ASSERT_TRUE(awaitEntryPrompt(session, kDiameterPrompt, 0));
  session.send("2.5");
  ASSERT_TRUE(session.waitForOutput("2.5"));
  session.signal(GetParam());
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status));
  EXPECT_TRUE(endedBy(status, GetParam()));
  EXPECT_TRUE(sameTerminalSettings(session.termiosBefore(), session.termiosNow())) << session.output();
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalTest, ::testing::Values(SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGABRT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

// A library that faults while it is loaded (nothing in the file shows it):
// the fault is the processor's own, raised again by its instruction once the
// terminal is back.
TEST(FatalSignalTest, AFaultInsideALibraryBeingLoadedRestoresTheTerminal) {
  noCoreFiles();
  TempDir dir;
  PtySession session(pdfSession(dir, ARMORPEN_CRASHING_LIBRARY_FOLDER));
  ASSERT_TRUE(printFirstPageNow(session));
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status));
  EXPECT_TRUE(endedBy(status, SIGILL));
  EXPECT_TRUE(sameTerminalSettings(session.termiosBefore(), session.termiosNow())) << session.output();
}

// A printing library cut short (the first 700 bytes of the real one) would
// be mapped past its end and fault with SIGBUS; it is refused instead, as a
// printer fault for the page, and the session goes on.
TEST(DamagedLibraryTest, ALibraryCutShortIsAPrinterFaultNotACrash) {
  const std::string library = "libcairo.so.2";
  std::string real;
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib64", "/usr/lib"}) {
    if (std::filesystem::exists(std::string(folder) + "/" + library)) {
      real = std::string(folder) + "/" + library;
      break;
    }
  }
  if (real.empty()) GTEST_SKIP() << "no " << library << " here";
  TempDir dir;
  const std::string folder = dir.path("libraries");
  std::filesystem::create_directory(folder);
  {
    std::ifstream in(real, std::ios::binary);
    std::string head(700, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(folder + "/" + library, std::ios::binary) << head;
  }
  PtySession session(pdfSession(dir, folder));
  ASSERT_TRUE(printFirstPageNow(session));
  const std::string expected = "Printer error: cannot load " + library + ": " + folder + "/" + library +
                               " is cut short: 700 bytes of the ";
  ASSERT_TRUE(session.waitForOutput(expected)) << session.screen().text();
  ASSERT_TRUE(awaitKeyQuestion(session, kAnotherRunQuestion, 0));
  session.send("n");
  int status = 0;
  ASSERT_TRUE(session.waitForEnd(status));
  EXPECT_TRUE(exitedWith(status, 4)) << describeStatus(status);
  EXPECT_TRUE(sameTerminalSettings(session.termiosBefore(), session.termiosNow())) << session.output();
}

}  // namespace
}  // namespace armorpen::e2e
