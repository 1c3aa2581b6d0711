#include "platform/posix/spooler_printer.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/printer_reports.h"
#include "tests/support/temp_dir.h"
#include "tests/support/memory_devices.h"

namespace armorpen::platform {
namespace {

using test_support::shown;

using test_support::fileText;
using test_support::TempDir;
using test_support::writeFile;

// Stand-ins for lp, written as small shell scripts into a test directory.
class FakeLp {
 public:
  // `body` runs with $DIR set to the test directory.
  explicit FakeLp(const std::string& body) : path_(dir_.file("lp")) {
    writeFile(path_, "#!/bin/sh\nDIR='" + dir_.file("") + "'\n" + body + "\n");
    ::chmod(path_.c_str(), 0700);
  }

  SpoolerPrinter printer() const { return SpoolerPrinter({path_, "-s"}); }
  SpoolerPrinter printer(const SessionEnd* end, SpoolerWaits waits) const {
    return SpoolerPrinter({path_, "-s"}, end, waits);
  }
  std::string file(const std::string& name) const { return fileText(dir_.file(name)); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_.file(name)); }
  const std::string& path() const { return path_; }

 private:
  TempDir dir_;
  std::string path_;
};

// Records each job between brackets, and its arguments.
constexpr const char* kRecordingLp =
    "{ printf '['; cat; printf ']'; } >> \"$DIR/jobs\"\n"
    "echo \"$@\" > \"$DIR/args\"";

TEST(SpoolerPrinterTest, EachPageIsOneJobEndingInItsFormFeed) {
  FakeLp lp(kRecordingLp);
  SpoolerPrinter printer = lp.printer();
  EXPECT_EQ(shown(printer.write("Diameter = 3 inches\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("NBL = 1583 feet/second\n")), std::nullopt);
  EXPECT_FALSE(lp.exists("jobs")) << "a page must wait for its form feed";
  EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt);
  EXPECT_EQ(lp.file("jobs"), "[Diameter = 3 inches\nNBL = 1583 feet/second\n\f]");
  EXPECT_EQ(lp.file("args"), "-s\n");
  // The line end after a form feed is dropped, even when written apart;
  // a blank line at the top of the next page is not.
  EXPECT_EQ(shown(printer.write("\f")), std::nullopt);
  EXPECT_EQ(shown(printer.write("\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("top\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("\f\nrest\n")), std::nullopt);
  EXPECT_EQ(lp.file("jobs"),
            "[Diameter = 3 inches\nNBL = 1583 feet/second\n\f][\f][\ntop\n\f]");
  EXPECT_EQ(shown(printer.finish()), std::nullopt);
  EXPECT_EQ(lp.file("jobs"),
            "[Diameter = 3 inches\nNBL = 1583 feet/second\n\f][\f][\ntop\n\f][rest\n]");
}

TEST(SpoolerPrinterTest, FinishWithNothingLeftSubmitsNothing) {
  FakeLp lp(kRecordingLp);
  SpoolerPrinter printer = lp.printer();
  EXPECT_EQ(shown(printer.write("page\n\f\n")), std::nullopt);
  EXPECT_EQ(shown(printer.finish()), std::nullopt);
  EXPECT_EQ(lp.file("jobs"), "[page\n\f]");
}

// lp runs in a process group of its own, so Ctrl-C at the console does not
// reach it.
TEST(SpoolerPrinterTest, LpLeadsItsOwnProcessGroup) {
  if (!std::filesystem::exists("/proc/self/stat")) GTEST_SKIP() << "no /proc here";
  FakeLp lp("cat > /dev/null\necho \"$$ $(cut -d' ' -f5 /proc/$$/stat)\" > \"$DIR/group\"");
  SpoolerPrinter printer = lp.printer();
  EXPECT_EQ(shown(printer.write("page\n\f\n")), std::nullopt);
  const std::string group = lp.file("group");
  const std::size_t blank = group.find(' ');
  ASSERT_NE(blank, std::string::npos) << group;
  EXPECT_EQ(group.substr(0, blank) + "\n", group.substr(blank + 1));
}

// Every failure is one message for its page, with lp's own words. Where
// there is no queue to print to, the first one also says how to print to a
// file.
TEST(SpoolerPrinterTest, FailuresAreReportedOncePerPage) {
  const std::string bigPage(300000, 'x');
  const std::string hint = "\nPrinter: to print to a file instead, set ARMORPEN_PRINTER=sheets.pdf (or another file name)";
  const struct {
    const char* name;
    const char* body;
    std::string page;
    std::string messageAfterPath;
    std::string firstPageHint = "";
  } cases[] = {
      {"reads, then fails", "cat > /dev/null\necho 'lp: Error - No default destination.' >&2\nexit 1",
       "line\n", " failed with exit status 1: lp: Error - No default destination.", hint},
      {"fails without reading",
       "echo 'lp: Error - The printer or class does not exist.' >&2\nexit 1", bigPage + "\n",
       " failed with exit status 1: lp: Error - The printer or class does not exist."},
      {"several lines of complaint", "echo 'first' >&2\necho 'second' >&2\nexit 2", "line\n",
       " failed with exit status 2: first second"},
      {"silent failure", "exit 3", "line\n", " failed with exit status 3"},
      {"killed", "kill -9 $$", "line\n", " was killed by signal 9 (Killed)"},
      {"takes part of the page", "head -c 10 > /dev/null", bigPage + "\n",
       " ended before taking the whole page"},
  };
  for (const auto& c : cases) {
    FakeLp lp(c.body);
    SpoolerPrinter printer = lp.printer();
    const std::string message = "Printer error: " + lp.path() + c.messageAfterPath;
    EXPECT_EQ(shown(printer.write(c.page)), std::nullopt) << c.name;
    EXPECT_EQ(shown(printer.write("\f\n")), message + c.firstPageHint) << c.name;
    EXPECT_EQ(shown(printer.write(c.page)), std::nullopt) << c.name;
    EXPECT_EQ(shown(printer.finish()), message) << c.name;
  }
}

struct NoticeRecorder : PrinterNotices {
  void notice(const PrinterMessage& message) override { notices.push_back(message.line()); }
  std::vector<std::string> notices;
};

// Without a reason to hurry, a slow lp is waited for: one console line says
// so, and the page goes out whole.
TEST(SpoolerPrinterTest, SlowLpGetsOneNoticeAndTheWholePage) {
  FakeLp lp("sleep 1\ncat > \"$DIR/job\"");
  SessionEnd end;
  SpoolerPrinter printer = lp.printer(&end, {std::chrono::milliseconds(100), std::chrono::milliseconds(100)});
  NoticeRecorder recorder;
  printer.showNoticesOn(&recorder);
  const std::string page(100000, 'x');
  EXPECT_EQ(shown(printer.write(page + "\n\f\n")), std::nullopt);
  EXPECT_EQ(recorder.notices,
            std::vector<std::string>{"Printer: " + lp.path() +
                                     " has not finished with the page yet; waiting for it up to 30 seconds"});
  EXPECT_EQ(lp.file("job"), page + "\n\f");
}

// An lp that does not answer (here it stops itself with SIGSTOP, as an lp
// waiting on a frozen print scheduler hangs) is a printer fault once the
// stated time has passed: it is ended, and its page is kept and sent again
// before the next page. On the last page nothing is left to wait for.
TEST(SpoolerPrinterTest, AnLpThatDoesNotAnswerIsAFaultAndItsPageIsKept) {
  const char* body =
      "echo $$ >> \"$DIR/pids\"\n"
      "if [ -e \"$DIR/frozen\" ]; then kill -STOP $$; fi\n"
      "{ printf '['; cat; printf ']'; } >> \"$DIR/jobs\"";
  const SpoolerWaits waits{std::chrono::milliseconds(100), std::chrono::milliseconds(200),
                           std::chrono::milliseconds(400)};
  const struct {
    const char* name;
    bool thawed;  // the scheduler answers again before the third page
    bool endingBeforeLastPage;  // a signal has come: the session must end
    std::vector<std::optional<std::string>> afterLpPath;  // what each step shows, after "Printer error: <lp>"
    std::string jobs;
  } cases[] = {
      {"answers again later", true, false,
       {" did not answer within 0.4 seconds; the page is kept and sent again with the next page",
        " did not answer within 0.4 seconds; 2 pages not yet printed are kept and sent again with the next page",
        std::nullopt, std::nullopt},
       "[A\n\f][B\n\f][C\n\f][end\n]"},
      {"never answers", false, false,
       {" did not answer within 0.4 seconds; the page is kept and sent again with the next page",
        " did not answer within 0.4 seconds; 2 pages not yet printed are kept and sent again with the next page",
        " did not answer within 0.4 seconds; 3 pages not yet printed are kept and sent again with the next page",
        " did not answer within 0.4 seconds; 4 pages were not printed"},
       ""},
      // Ending, the first kept page gets the ending's short wait, and the
      // others are given up with it.
      {"never answers, and the session must end", false, true,
       {" did not answer within 0.4 seconds; the page is kept and sent again with the next page",
        " did not answer within 0.4 seconds; 2 pages not yet printed are kept and sent again with the next page",
        " did not finish with the page in time; it may not have been printed\nPrinter error: 1 page kept for "
        "<lp> was not printed",
        std::nullopt},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLp lp(body);
    const std::string frozen = std::filesystem::path(lp.path()).parent_path() / "frozen";
    writeFile(frozen, "");
    test_support::TestSignals signals;
    SessionEnd end(signals);
    SpoolerPrinter printer = lp.printer(&end, waits);
    NoticeRecorder recorder;
    printer.showNoticesOn(&recorder);
    const auto expected = [&](std::size_t step) -> std::optional<std::string> {
      if (!c.afterLpPath[step]) return std::nullopt;
      std::string text = "Printer error: " + lp.path() + *c.afterLpPath[step];
      if (const std::size_t at = text.find("<lp>"); at != std::string::npos) text.replace(at, 4, lp.path());
      return text;
    };
    EXPECT_EQ(shown(printer.write("A\n\f\n")), expected(0));
    EXPECT_EQ(recorder.notices, std::vector<std::string>{"Printer: " + lp.path() +
                                                         " has not finished with the page yet; waiting for it up to "
                                                         "0.4 seconds"});
    EXPECT_EQ(shown(printer.write("B\n\f\n")), expected(1));
    if (c.thawed) std::filesystem::remove(frozen);
    if (c.endingBeforeLastPage) {
      signals.number = SIGTERM;
      EXPECT_EQ(shown(printer.finish()), expected(2));
    } else {
      EXPECT_EQ(shown(printer.write("C\n\f\nend\n")), expected(2));
      EXPECT_EQ(shown(printer.finish()), expected(3));
    }
    EXPECT_EQ(lp.file("jobs"), c.jobs);
    std::istringstream pids(lp.file("pids"));
    for (pid_t pid; pids >> pid;) {
      if (c.endingBeforeLastPage) {
        // The last lp had the whole page and is left to it, as any lp is
        // when the session ends.
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, WNOHANG);
        continue;
      }
      // Every lp started was ended and collected: none is left stopped, or
      // as a zombie of this process.
      EXPECT_NE(::kill(pid, 0), 0) << pid;
    }
  }
}

// The real lp with a print scheduler of the test's own that takes
// connections and never answers: a process listening on a port, stopped
// with SIGSTOP, as a frozen scheduler is. lp would wait for minutes; the
// printer gives up at the stated time.
TEST(SpoolerPrinterTest, TheRealLpWithAFrozenSchedulerIsAFaultAtTheStatedTime) {
  if (std::system("command -v lp >/dev/null 2>&1") != 0) GTEST_SKIP() << "no lp here (the CUPS client)";
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 16), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const pid_t scheduler = ::fork();
  ASSERT_GE(scheduler, 0);
  if (scheduler == 0) {
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  ::close(listener);
  const std::string server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  const char* old = std::getenv("CUPS_SERVER");
  const std::optional<std::string> oldServer = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("CUPS_SERVER", server.c_str(), 1);

  SessionEnd end;
  SpoolerPrinter printer({"lp", "-s"}, &end,
                         {std::chrono::milliseconds(100), std::chrono::milliseconds(200), std::chrono::milliseconds(500)});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(shown(printer.write("page\n\f\n")),
            "Printer error: lp did not answer within 0.5 seconds; the page is kept and sent again with the next page");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));

  ::kill(scheduler, SIGKILL);
  int status = 0;
  ::waitpid(scheduler, &status, 0);
  if (oldServer) {
    ::setenv("CUPS_SERVER", oldServer->c_str(), 1);
  } else {
    ::unsetenv("CUPS_SERVER");
  }
}

// Once the session must end, lp gets a bounded time. If it has not taken
// the whole page it is stopped, so none of the page is printed; a page
// handed over whole is left to it.
TEST(SpoolerPrinterTest, EndingSessionBoundsTheWait) {
  const struct {
    const char* name;
    std::size_t pageSize;
    bool lpStopped;
  } cases[] = {
      {"page bigger than the pipe", 300000, true},
      {"page handed over whole", 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLp lp("echo $$ > \"$DIR/pid\"\nsleep 30\ncat > \"$DIR/job\"");
    test_support::TestSignals signals;
    SessionEnd end(signals);
    SpoolerPrinter printer = lp.printer(&end, {std::chrono::milliseconds(60000), std::chrono::milliseconds(200)});
    signals.number = SIGTERM;
    EXPECT_EQ(shown(printer.write(std::string(c.pageSize, 'x') + "\n\f\n")),
              "Printer error: " + lp.path() + " did not finish with the page in time; it may not have been printed");
    const pid_t pid = std::stoi(lp.file("pid"));
    // lp is this process's child: gone once collected (by the printer or
    // here), running while waitpid finds it alive.
    int status = 0;
    const pid_t found = ::waitpid(pid, &status, WNOHANG);
    EXPECT_EQ(found != 0, c.lpStopped) << found;
    ::kill(-pid, SIGKILL);
    if (found == 0) ::waitpid(pid, &status, 0);
    EXPECT_FALSE(lp.exists("job"));
  }
}

// lp's exit ends the wait for its page, not the end of its standard error:
// a descendant that lp leaves behind holding that pipe open (a helper it
// started in the background) must not hold up the session, and lp's own
// words still make the message.
TEST(SpoolerPrinterTest, DescendantHoldingStandardErrorDoesNotHoldUpThePage) {
  const struct {
    const char* name;
    const char* body;
    const char* messageAfterPath;
  } cases[] = {
      {"spooled", "cat > \"$DIR/job\"", nullptr},
      {"refused", "cat > \"$DIR/job\"\necho 'lp: Error - The printer or class does not exist.' >&2\nexit 1",
       " failed with exit status 1: lp: Error - The printer or class does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLp lp(std::string("sleep 30 &\necho $! > \"$DIR/descendant\"\n") + c.body);
    SessionEnd end;
    SpoolerPrinter printer = lp.printer(&end, {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)});
    NoticeRecorder recorder;
    printer.showNoticesOn(&recorder);
    const std::optional<std::string> message = shown(printer.write("page\n\f\n"));
    ::kill(std::stoi(lp.file("descendant")), SIGKILL);
    if (c.messageAfterPath == nullptr) {
      EXPECT_EQ(message, std::nullopt);
    } else {
      EXPECT_EQ(message, "Printer error: " + lp.path() + c.messageAfterPath);
    }
    EXPECT_EQ(recorder.notices, std::vector<std::string>{}) << "lp had exited; nothing was slow";
    EXPECT_EQ(lp.file("job"), "page\n\f");
  }
}

// Started with SIGCHLD ignored, the system would collect lp itself and its
// exit status would be lost.
TEST(SpoolerPrinterTest, ExitStatusIsKeptWhenChildSignalsWereIgnored) {
  ::signal(SIGCHLD, SIG_IGN);
  FakeLp lp("cat > /dev/null\nexit 3");
  SpoolerPrinter printer = lp.printer();
  EXPECT_EQ(shown(printer.write("page\n\f\n")), "Printer error: " + lp.path() + " failed with exit status 3");
  ::signal(SIGCHLD, SIG_DFL);
}

TEST(SpoolerPrinterTest, MissingLpIsNamed) {
  TempDir dir;
  const std::string missing = dir.file("no-such-lp");
  SpoolerPrinter printer({missing, "-s"});
  EXPECT_EQ(shown(printer.write("page\n\f\n")),
            "Printer error: " + missing +
                " not found (install the CUPS client, or set ARMORPEN_PRINTER to a file)");
}

}  // namespace
}  // namespace armorpen::platform
