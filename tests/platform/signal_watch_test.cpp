#include "platform/posix/signal_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/console.h"
#include "platform/posix/fd_streams.h"
#include "platform/session.h"

namespace armorpen::platform {
namespace {

// A pipe whose ends close with the test.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fds), 0); }
  ~Pipe() {
    closeWriteEnd();
    ::close(fds[0]);
  }
  void closeWriteEnd() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  int readEnd() const { return fds[0]; }
  int writeEnd() const { return fds[1]; }
  int fds[2] = {-1, -1};
};

std::string readSome(FdInput& input) {
  char buffer[64];
  return std::string(buffer, input.read(buffer, sizeof buffer));
}

TEST(FdInputTest, ReadsUntilTheEndOfInput) {
  SignalWatch watch(false);
  Pipe pipe;
  FdInput input(pipe.readEnd(), watch);
  ASSERT_EQ(writeAll(pipe.writeEnd(), "3\n"), 0);
  EXPECT_EQ(readSome(input), "3\n");
  pipe.closeWriteEnd();
  EXPECT_EQ(readSome(input), "");
  EXPECT_EQ(readSome(input), "");
}

TEST(FdInputTest, ReadErrorIsTheEndOfInput) {
  SignalWatch watch(false);
  const int closed = ::dup(STDERR_FILENO);
  ::close(closed);
  FdInput input(closed, watch);
  EXPECT_EQ(readSome(input), "");
}

int endSignalOfRead(FdInput& input) {
  try {
    readSome(input);
  } catch (const SessionEnded& ended) {
    return ended.signalNumber;
  }
  return -1;
}

// A signal that came before the wait, or during it, ends the wait with that
// signal; input that is waiting does not hide it.
TEST(FdInputTest, SessionEndingSignalEndsTheWait) {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SignalWatch watch(false);
    Pipe pipe;
    FdInput input(pipe.readEnd(), watch);
    ASSERT_EQ(writeAll(pipe.writeEnd(), "y\n"), 0);
    ASSERT_EQ(::kill(::getpid(), signalNumber), 0);
    EXPECT_EQ(endSignalOfRead(input), signalNumber);
  }
  SignalWatch watch(false);
  Pipe pipe;
  FdInput input(pipe.readEnd(), watch);
  // From another thread, so the main thread is blocked in poll when it
  // arrives, whichever thread the kernel hands it to.
  std::thread sender([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(::getpid(), SIGTERM);
  });
  EXPECT_EQ(endSignalOfRead(input), SIGTERM);
  sender.join();
}

// As under nohup: a signal ignored from the start does not end the session.
TEST(SignalWatchTest, LeavesAnIgnoredSignalIgnored) {
  ::signal(SIGHUP, SIG_IGN);
  {
    SignalWatch watch(false);
    Pipe pipe;
    ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    EXPECT_NO_THROW(EXPECT_FALSE(watch.waitReadable(pipe.readEnd(), 10)));
  }
  ::signal(SIGHUP, SIG_DFL);
}

TEST(SignalWatchTest, WaitTimesOutWithoutInput) {
  SignalWatch watch(false);
  Pipe pipe;
  EXPECT_FALSE(watch.waitReadable(pipe.readEnd(), 10));
  ASSERT_EQ(writeAll(pipe.writeEnd(), "x"), 0);
  EXPECT_TRUE(watch.waitReadable(pipe.readEnd(), 10));
}

TEST(SignalWatchTest, IgnoresSigpipe) {
  SignalWatch watch(false);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  EXPECT_EQ(writeAll(fds[1], "lost"), EPIPE);
  ::close(fds[1]);
}

// Job control: the hooks hand the terminal over around the stop. SIGCONT
// alone (as after a stop by SIGSTOP) takes it again.
TEST(SignalWatchTest, ContinueRunsTheHook) {
  struct Hooks : JobControlHooks {
    void beforeStop() override { ++stops; }
    void afterContinue() override { ++continues; }
    int stops = 0;
    int continues = 0;
  } hooks;
  SignalWatch watch(true);
  Pipe pipe;
  ASSERT_EQ(::kill(::getpid(), SIGCONT), 0);
  EXPECT_FALSE(watch.waitReadable(pipe.readEnd(), 10, &hooks));
  EXPECT_EQ(hooks.stops, 0);
  EXPECT_EQ(hooks.continues, 1);
}

TEST(EndProcessTest, EndsByTheSignalOrWithTheStatus) {
  EXPECT_EXIT(endProcess(3, 0), ::testing::ExitedWithCode(3), "");
  EXPECT_EXIT(endProcess(0, 0), ::testing::ExitedWithCode(0), "");
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    // Even with the session's handlers still in place.
    EXPECT_EXIT(
        {
          SignalWatch watch(true);
          endProcess(1, signalNumber);
        },
        ::testing::KilledBySignal(signalNumber), "");
  }
}

}  // namespace
}  // namespace armorpen::platform
