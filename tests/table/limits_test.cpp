// armorpen-table as a process under the limits a shell can set and on the
// files that fail: a file-size limit, a memory limit with many jobs, a
// full device, a directory or an endless stream as the case list. (A POSIX
// shell's ulimit, yes and head.)

#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

#include "chart_plot.h"
#include "shell_command.h"
#include "temp_dir.h"

namespace armorpen::table {
namespace {

using test_support::fileText;
using test_support::TempDir;
using test_support::writeFile;

bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

struct ShellRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `command` in sh with PROGRAM set to the table program and the
// current folder `dir`; standard output and error are kept.
ShellRun runInShell(const TempDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.file("") + "' && PROGRAM='" ARMORPEN_TABLE_PROGRAM "' && { " + command +
                           "; } >'" + dir.file("out") + "' 2>'" + dir.file("err") + "'";
  ShellRun run;
  run.status = test_support::runShellCommand(line);
  run.out = fileText(dir.file("out"));
  run.err = fileText(dir.file("err"));
  return run;
}

// A write that fails is status 1 with a message, never a success nor a
// kill by SIGXFSZ; a chart that cannot be written whole leaves a file that
// was there as it was.
TEST(TableLimitsTest, OutputThatCannotBeWrittenIsStatusOne) {
  const bool charts = chartsAvailable();
  const struct {
    const char* name;
    const char* command;
    const char* message;
    bool needsCharts;
  } cases[] = {
      {"table at the file-size limit", "ulimit -f 8; \"$PROGRAM\" --velocity 1:3500:1 >table.csv",
       "armorpen-table: the table could not be written completely\n", false},
      {"chart into a link to a full device", "ln -s /dev/full full.svg; \"$PROGRAM\" --velocity 500:3500:100 --plot full.svg",
       "armorpen-table: the chart \"full.svg\" could not be written: No space left on device\n", true},
      {"chart at the file-size limit", "echo mine >old.png; ulimit -f 8; \"$PROGRAM\" --velocity 500:3500:100 --plot old.png",
       "armorpen-table: the chart \"old.png\" could not be written: the drawing was cut short", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsCharts && !charts) continue;
    TempDir dir;
    const ShellRun run = runInShell(dir, c.command);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
    if (std::string(c.name) == "chart at the file-size limit") {
      EXPECT_EQ(fileText(dir.file("old.png")), "mine\n");
    }
    // Nothing is left behind: the folder holds what the command made, and
    // the program's output.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(""))) {
      files.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = {"out", "err"};
    if (c.needsCharts) expected.insert(std::string(c.command).find("full.svg") != std::string::npos ? "full.svg" : "old.png");
    if (!c.needsCharts) expected.insert("table.csv");
    EXPECT_EQ(files, expected);
  }
}

// A case list is read piece by piece with every read checked, and within
// bounds: an unreadable one and one that never ends a record are refused
// with a message, however much of them there is.
TEST(TableLimitsTest, CaseListsThatAreNoCaseListsAreRefused) {
  const struct {
    const char* name;
    const char* command;
    const char* message;
  } cases[] = {
      {"a directory", "mkdir lists; \"$PROGRAM\" --cases lists", "armorpen-table: --cases: cannot read \"lists\": Is a directory\n"},
      {"an endless line", "\"$PROGRAM\" --cases /dev/zero",
       "armorpen-table: \"/dev/zero\":1: a record of more than 16 MiB (not a case list?)\n"},
      {"an endless line on standard input", "\"$PROGRAM\" --cases - </dev/zero",
       "armorpen-table: -:1: a record of more than 16 MiB (not a case list?)\n"},
      {"more cases than the bound", "{ echo velocity; yes 2600 | head -n 11; } | \"$PROGRAM\" --cases - --max-rows 10",
       "armorpen-table: --max-rows: - has more than 10 cases, more than the bound of 10\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const ShellRun run = runInShell(dir, c.command);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.message);
  }
}

// Under a memory limit that fits one job, many jobs make the same table;
// where memory does run out (a case list too big to hold), the program
// says so and ends with status 1 instead of aborting or, worse, cutting
// the list short.
TEST(TableLimitsTest, MemoryLimitFitsManyJobsAndRunningOutIsOrderly) {
  if (underAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer reserves more address space than the limits allow";
  TempDir dir;
  const ShellRun one = runInShell(dir, "ulimit -v 60000; \"$PROGRAM\" --velocity 1:3500:0.01 --jobs 1 | cksum");
  const ShellRun many = runInShell(dir, "ulimit -v 60000; \"$PROGRAM\" --velocity 1:3500:0.01 --jobs 32 | cksum");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(many.status, 0) << many.err;
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.err, "");

  const ShellRun huge = runInShell(
      // Its labels, held byte for byte, are what make it too big: repeated
      // values are held once.
      dir, "{ echo gun,diameter,weight,velocity; yes '3-inch M7 gun of the US Army 1942-45,3,15,2600' | head -n 4000000; } | "
           "(ulimit -v 120000; \"$PROGRAM\" --cases - --thickness 4 --jobs 4)");
  EXPECT_EQ(huge.status, 1);
  EXPECT_EQ(huge.out, "");
  EXPECT_EQ(huge.err, "armorpen-table: out of memory; the output is not complete\n");
}

// A long command with standard error on a terminal shows its progress
// line; a Ctrl-C (SIGINT) then ends it by the signal, and the line is
// erased first, so the shell's prompt does not land on it.
TEST(TableLimitsTest, AnInterruptErasesTheProgressLine) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&files, slave, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&files, master);
  std::string program = ARMORPEN_TABLE_PROGRAM;
  std::vector<std::string> arguments = {program, "--velocity", "1:3500:0.001", "--obliquity", "0:80:0.01",
                                        "--max-rows", "100000000000", "--jobs", "1"};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  ::close(slave);

  // Reads the terminal until `text` has come, or for at most 20 s.
  std::string seen;
  const auto readUntil = [&](std::string_view text) {
    for (int waits = 0; seen.find(text) == std::string::npos && waits < 200; ++waits) {
      struct pollfd in = {master, POLLIN, 0};
      if (::poll(&in, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t count = ::read(master, buffer, sizeof buffer);
      if (count <= 0) break;  // the terminal's other side has closed
      seen.append(buffer, static_cast<std::size_t>(count));
    }
    return seen.find(text) != std::string::npos;
  };
  const bool shown = readUntil(" rows/s");
  ::kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  readUntil("never comes");
  ::close(master);
  ASSERT_TRUE(shown) << seen;
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(seen.ends_with("\r\x1b[K")) << seen;
}

}  // namespace
}  // namespace armorpen::table

#endif
