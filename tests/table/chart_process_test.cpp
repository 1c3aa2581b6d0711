// Charts drawn by the table program as a process, on real files: any file
// name gets exactly that file and nothing else, and a system that lacks a
// device's driver gets one line that names its package, at a terminal or
// with piped input, never a prompt of the drawing library.

#ifndef _WIN32

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

extern char** environ;

#include "chart_plot.h"
#include "shell_command.h"
#include "temp_dir.h"

namespace armorpen::table {
namespace {

namespace fs = std::filesystem;
using test_support::fileText;
using test_support::TempDir;

// Every path under `folder`, relative to it.
std::set<std::string> filesUnder(const std::string& folder) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    paths.insert(fs::relative(entry.path(), folder).string());
  }
  return paths;
}

bool startsAs(const std::string& bytes, const std::string& name) {
  const std::string extension = fs::path(name).extension().string();
  if (extension == ".svg") return bytes.starts_with("<?xml") && bytes.find("</svg>") != std::string::npos;
  if (extension == ".png") return bytes.starts_with("\x89PNG\r\n\x1a\n");
  return bytes.starts_with("%PDF-") && bytes.find("%%EOF") != std::string::npos;
}

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// Runs `command` in sh in the folder `work`, with PROGRAM set to the table
// program; its output is kept apart from `work`.
ProgramRun runIn(const std::string& work, const std::string& command) {
  TempDir logs;
  ProgramRun run;
  run.status = test_support::runShellCommand("cd '" + work + "' && PROGRAM='" ARMORPEN_TABLE_PROGRAM "' && " +
                                             "export LSAN_OPTIONS=suppressions='" ARMORPEN_LSAN_SUPPRESSIONS "':print_suppressions=0 && { " +
                                             command + "; } >'" + logs.file("out") + "' 2>'" +
                                             logs.file("err") + "'");
  run.out = fileText(logs.file("out"));
  run.err = fileText(logs.file("err"));
  return run;
}

TEST(ChartProcessTest, AChartGoesToExactlyTheNamedFile) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const struct {
    const char* folder;  // made first, when not empty
    const char* name;
    const char* input = "</dev/null";
  } cases[] = {
      {"", "a%n.svg"},         {"", "100%.png"},      {"", "%s%d%n%%.pdf"},
      {"", "with space #1.svg"}, {"sub%n", "sub%n/c.png"}, {"", "\xc3\xbcnic\xc3\xb6" "de.svg"},
      {"", ".hidden.pdf"},
      {"", "closed-input.png", "<&-"},  // the first file opened would be standard input
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::set<std::string> expected = {c.name};
    if (*c.folder != '\0') {
      fs::create_directory(dir.file(c.folder));
      expected.insert(c.folder);
    }
    const ProgramRun run = runIn(dir.file(""), "NAME='" + std::string(c.name) +
                                            "' && \"$PROGRAM\" --velocity 500:3500:250 --plot \"$NAME\" " + c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(filesUnder(dir.file("")), expected);
    EXPECT_TRUE(startsAs(fileText(dir.file(c.name)), c.name));
  }
}

// The table program with standard input, output and error on a new
// pseudo-terminal, as at a user's terminal; gives its status (or -1 when it
// had not ended by itself after 20 s: it was waiting) and all it wrote.
ProgramRun runAtATerminal(const std::string& work, const std::vector<std::string>& arguments,
                   const std::string& driversFolder) {
  ProgramRun run;
  int master = -1, slave = -1;
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) posix_spawn_file_actions_adddup2(&files, slave, fd);
  posix_spawn_file_actions_addclose(&files, master);
  posix_spawn_file_actions_addclose(&files, slave);
  const std::string program = ARMORPEN_TABLE_PROGRAM;
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"PLPLOT_DRV_DIR=" + driversFolder, "PATH=/usr/bin:/bin",
                                          "LSAN_OPTIONS=suppressions=" ARMORPEN_LSAN_SUPPRESSIONS ":print_suppressions=0"};
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  const std::string here = fs::current_path().string();
  fs::current_path(work);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), envp.data());
  fs::current_path(here);
  posix_spawn_file_actions_destroy(&files);
  ::close(slave);
  if (spawned != 0) {
    ::close(master);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    struct pollfd in = {master, POLLIN, 0};
    if (::poll(&in, 1, 50) > 0) {
      char buffer[4096];
      const ssize_t count = ::read(master, buffer, sizeof buffer);
      if (count > 0) run.out.append(buffer, static_cast<std::size_t>(count));
    }
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  } else {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  for (;;) {  // what is still on its way
    struct pollfd in = {master, POLLIN, 0};
    char buffer[4096];
    ssize_t count = 0;
    if (::poll(&in, 1, 100) <= 0 || (count = ::read(master, buffer, sizeof buffer)) <= 0) break;
    run.out.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(master);
  return run;
}

// A drivers folder with PLplot's SVG driver only, as on a system without
// the cairo driver's package.
void linkSvgDriverOnly(const std::string& folder) {
  fs::create_directory(folder);
  for (const char* file : {"svg.so", "svg.driver_info"}) {
    fs::create_symlink(fs::path(ARMORPEN_PLPLOT_DRIVERS_DIR) / file, fs::path(folder) / file);
  }
}

TEST(ChartProcessTest, AMissingDeviceIsOneLineNamingItsPackage) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  enum class Drivers { none, missingFolder, svgOnly };
  enum class Input { piped, terminal };
  const struct {
    Drivers drivers;
    Input input;
    const char* file;
    const char* device;  // the one missing; none: the chart is drawn
  } cases[] = {
      {Drivers::none, Input::piped, "c.png", "pngcairo"},
      {Drivers::none, Input::terminal, "c.svg", "svg"},
      {Drivers::missingFolder, Input::piped, "c.pdf", "pdfcairo"},
      {Drivers::missingFolder, Input::terminal, "c.png", "pngcairo"},
      {Drivers::svgOnly, Input::terminal, "c.png", "pngcairo"},
      {Drivers::svgOnly, Input::piped, "c.pdf", "pdfcairo"},
      {Drivers::svgOnly, Input::piped, "c.svg", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.input == Input::piped ? ", piped" : ", at a terminal"));
    TempDir dir;
    const std::string work = dir.file("work");
    fs::create_directory(work);
    std::string drivers = dir.file("drivers");
    if (c.drivers == Drivers::none) fs::create_directory(drivers);
    if (c.drivers == Drivers::svgOnly) linkSvgDriverOnly(drivers);
    ProgramRun run;
    std::string message;
    if (c.input == Input::piped) {
      // Input that a prompt would take: a device number, again and again.
      run = runIn(work, "yes 1 | head -n 100000 | PLPLOT_DRV_DIR='" + drivers +
                            "' \"$PROGRAM\" --velocity 500:3500:250 --plot " + c.file);
      message = run.err;
      EXPECT_EQ(run.out, "");
    } else {
      run = runAtATerminal(work, {"--velocity", "500:3500:250", "--plot", c.file}, drivers);
      message = run.out;
    }
    if (c.device == nullptr) {
      EXPECT_EQ(run.status, 0) << message;
      EXPECT_EQ(message, "");
      EXPECT_EQ(filesUnder(work), std::set<std::string>{c.file});
      continue;
    }
    EXPECT_EQ(run.status, 1) << message;
    const std::string line = "armorpen-table: no chart was drawn: PLplot has no " + std::string(c.device) +
                             " device in \"" + drivers + "\"; it comes with ";
    EXPECT_EQ(message.rfind(line, 0), 0u) << message;
    const std::string end = c.input == Input::piped ? "\n" : "\r\n";
    EXPECT_TRUE(message.ends_with(end)) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "more than one line: " << message;
    EXPECT_NE(message.find(std::string(c.device) == "svg" ? "plplot" : "cairo"), std::string::npos) << message;
    EXPECT_TRUE(filesUnder(work).empty()) << "a file was left behind";
  }
}

}  // namespace
}  // namespace armorpen::table

#endif
