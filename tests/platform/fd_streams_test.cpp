#include "platform/posix/fd_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/signal_watch.h"
#include "platform/posix/standard_descriptors.h"
#include "tests/support/temp_dir.h"

namespace armorpen::platform {
namespace {

// The first write that fails is the console's failure, named once; later
// text is dropped without another try.
TEST(FdOutputTest, FirstFailedWriteIsRecorded) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  SignalWatch watch(false);  // SIGPIPE ignored, as in the program
  const struct {
    const char* name;
    int fd;
    std::string failure;
  } cases[] = {
      {"full disk", ::open("/dev/full", O_WRONLY | O_CLOEXEC),
       "cannot write standard output: No space left on device"},
      {"closed pipe", fds[1], "cannot write standard output: Broken pipe"},
      {"read-only descriptor", ::open("/dev/null", O_RDONLY | O_CLOEXEC),
       "cannot write standard output: Bad file descriptor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SessionEnd end;
    FdOutput output(c.fd, &end);
    EXPECT_FALSE(end.mustEnd());
    output.write("first");
    EXPECT_TRUE(end.mustEnd());
    EXPECT_EQ(end.consoleFailure(), c.failure);
    output.write("second");
    EXPECT_EQ(end.consoleFailure(), c.failure);
    ::close(c.fd);
  }
}

TEST(FdInputTest, ReadFailureIsNamedAndEndsTheInput) {
  test_support::TempDir dir;
  const int directory = ::open(dir.file("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  SignalWatch watch(false);
  SessionEnd end;
  FdInput input(directory, watch, &end);
  char buffer[16];
  EXPECT_EQ(input.read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(end.consoleFailure(), "cannot read standard input: Is a directory");
  ::close(directory);
}

// In a child process, so the test's own descriptors stay as they are.
TEST(StandardDescriptorsTest, ClosedOnesAreOpenedOnDevNull) {
  EXPECT_EXIT(
      {
        ::close(STDIN_FILENO);
        ::close(STDOUT_FILENO);
        const bool opened = openClosedStandardDescriptors();
        char byte = 0;
        const bool inputEmpty = ::read(STDIN_FILENO, &byte, 1) == 0;
        const bool outputFails = ::write(STDOUT_FILENO, "x", 1) < 0 && errno == EBADF;
        // A new descriptor is no longer one of the three.
        const int next = ::open("/dev/null", O_RDONLY);
        ::_exit(opened && inputEmpty && outputFails && next > STDERR_FILENO ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace armorpen::platform
