// The program as a plain process, with its standard descriptors, pipes,
// signals and printer set up by the test: every way a session ends outside
// a terminal, and what reaches the printer then.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_process.h"
#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kEndPatience = 20s;

// One run with the initial values: Enter at the seven questions.
const std::string kDefaultEntries = "\n\n\n\n\n\n\n";
// A run whose sheet goes on the top half and stays there: Yes to the
// sheet, No to the introduction page and to printing the half page now.
const std::string kTopHalfRun = kDefaultEntries + "y\nn\nn\n";
// A run whose sheet fills the bottom half and ends the page.
const std::string kBottomHalfRun = kDefaultEntries + "y\nn\n";
// A full page in two runs, then another run.
const std::string kPagePair = kTopHalfRun + "y\n" + kBottomHalfRun + "y\n";

// The end of a sheet on the top half of a page.
const std::string kTopHalfEnd = "\n** ** ** ** ** ** **\n\n";

std::string printerPath(const TempDir& dir) { return dir.path("printer.txt"); }

void writeFileText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// What a shell command writes on standard output.
std::string readCommand(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return text;
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, count);
  ::pclose(pipe);
  return text;
}

int countOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// What one session alone prints for the script, with the exit status.
struct Reference {
  std::string printed;
  int status = 0;
};
Reference referenceRun(const std::string& script) {
  TempDir dir;
  const std::string scriptPath = dir.path("script");
  writeFileText(scriptPath, script);
  const int input = ::open(scriptPath.c_str(), O_RDONLY | O_CLOEXEC);
  const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  Reference reference;
  {
    ProgramProcess program({{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, input, nothing, nothing});
    EXPECT_TRUE(program.waitForEnd(reference.status, kEndPatience));
  }
  ::close(input);
  ::close(nothing);
  reference.printed = readFile(printerPath(dir));
  return reference;
}

// --- Closed standard descriptors ------------------------------------------

struct ClosedCase {
  const char* name;
  bool inputClosed, outputClosed, errorsClosed;
  int exitStatus;
  const char* errorsText;  // when standard error is open
};

void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }

class ClosedDescriptorTest : public ::testing::TestWithParam<ClosedCase> {};

// A closed standard input is an empty one (the end of input); a closed
// standard output is a lost console. Neither may hang the program on its
// own signal pipe.
TEST_P(ClosedDescriptorTest, EndsAsForAnEmptyInputOrALostConsole) {
  const ClosedCase& c = GetParam();
  TempDir dir;
  TestPipe output;
  TestPipe errors;
  int status = 0;
  std::string errorsText;
  {
    ProgramProcess program({{},
                            {{"ARMORPEN_PRINTER", printerPath(dir)}},
                            c.inputClosed ? -1 : ::open("/dev/null", O_RDONLY | O_CLOEXEC),
                            c.outputClosed ? -1 : output.write,
                            c.errorsClosed ? -1 : errors.write});
    output.closeWrite();
    errors.closeWrite();
    readUntilEnd(output.read, 10s);
    errorsText = readUntilEnd(errors.read, 10s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  EXPECT_TRUE(exitedWith(status, c.exitStatus)) << describeStatus(status);
  EXPECT_EQ(errorsText, c.errorsText);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ClosedDescriptorTest,
    ::testing::Values(
        ClosedCase{"input", true, false, false, 1, ""},
        ClosedCase{"input_and_output", true, true, false, 3,
                   "armorpen: cannot write standard output: Bad file descriptor\n"},
        ClosedCase{"input_and_errors", true, false, true, 1, ""},
        ClosedCase{"all_three", true, true, true, 3, ""}),
    [](const ::testing::TestParamInfo<ClosedCase>& info) { return info.param.name; });

// --- Lost console output ---------------------------------------------------

// A full disk and a pipe closed from the start: the first write fails, the
// session ends at once, and standard error names the failure.
TEST(LostOutputTest, FullDiskOrClosedPipeIsReportedAndNotASuccess) {
  const struct {
    const char* name;
    bool fullDisk;
    const char* message;
  } cases[] = {
      {"full disk", true, "armorpen: cannot write standard output: No space left on device\n"},
      {"closed pipe", false, "armorpen: cannot write standard output: Broken pipe\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFileText(dir.path("script"), "3\n15\n0.15\n\n75\n720\n\ny\nn\nn\nn\n");
    const int input = ::open(dir.path("script").c_str(), O_RDONLY | O_CLOEXEC);
    TestPipe lost;
    lost.closeRead();
    const int output = c.fullDisk ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : lost.write;
    TestPipe errors;
    int status = 0;
    std::string errorsText;
    {
      ProgramProcess program({{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, input, output, errors.write});
      errors.closeWrite();
      errorsText = readUntilEnd(errors.read, 10s);
      ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
    }
    ::close(input);
    if (c.fullDisk) ::close(output);
    EXPECT_TRUE(exitedWith(status, 3)) << describeStatus(status);
    EXPECT_EQ(errorsText, c.message);
  }
}

// A file-size limit (ulimit -f) is a write failure like a full disk, not
// the end of the program by SIGXFSZ: standard output that reaches it ends
// the session with status 3, and a printer file that reaches it keeps the
// whole sheets written before, without a torn one after them.
TEST(FileSizeLimitTest, StandardOutputAtTheLimitEndsInOrder) {
  TempDir dir;
  std::string script;
  for (int run = 0; run < 30; ++run) script += kDefaultEntries + "n\nn\ny\n";
  writeFileText(dir.path("script"), script);
  const int input = ::open(dir.path("script").c_str(), O_RDONLY | O_CLOEXEC);
  const int output = ::open(dir.path("transcript").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  TestPipe errors;
  int status = 0;
  std::string errorsText;
  {
    ProcessOptions options{{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, input, output, errors.write};
    options.fileSizeLimit = 10240;
    ProgramProcess program(options);
    errors.closeWrite();
    errorsText = readUntilEnd(errors.read, 10s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  ::close(input);
  ::close(output);
  EXPECT_TRUE(exitedWith(status, 3)) << describeStatus(status);
  EXPECT_EQ(errorsText, "armorpen: cannot write standard output: File too large\n");
}

TEST(FileSizeLimitTest, PrinterFileKeepsWholeSheets) {
  const std::string script = kPagePair + kPagePair + "\n\n\n\n\n\n\nn\nn\nn\n";
  const Reference reference = referenceRun(script);
  // Room for the first sheet, not for the second.
  const std::size_t firstSheet = reference.printed.find(kTopHalfEnd) + kTopHalfEnd.size();
  ASSERT_NE(firstSheet, std::string::npos);
  TempDir dir;
  writeFileText(dir.path("script"), script);
  const int input = ::open(dir.path("script").c_str(), O_RDONLY | O_CLOEXEC);
  TestPipe output;
  int status = 0;
  std::string transcript;
  {
    ProcessOptions options{{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, input, output.write, -1};
    options.fileSizeLimit = firstSheet + 200;
    ProgramProcess program(options);
    output.closeWrite();
    transcript = readUntilEnd(output.read, 10s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  ::close(input);
  EXPECT_TRUE(exitedWith(status, 4)) << describeStatus(status);
  EXPECT_NE(transcript.find("Printer error: cannot write to \"" + printerPath(dir) + "\": File too large\n"),
            std::string::npos)
      << transcript;
  EXPECT_EQ(readFile(printerPath(dir)), reference.printed.substr(0, firstSheet));
}

// A small file system of its own (a tmpfs, in a mount namespace of the
// test's shell, gone with it): full, then read-only. A full one keeps the
// whole pages that fitted and nothing torn; a read-only one is a fault for
// every page. Both sessions run to their end with status 4.
TEST(FullFileSystemTest, TextPagesThatFitStayWholeAndReadOnlyIsAFault) {
  const std::string page = kPagePair.substr(0, kPagePair.size() - 2) + "y\n";
  std::string script;
  for (int i = 0; i < 20; ++i) script += page;
  script += kDefaultEntries + "n\nn\nn\n";
  const Reference reference = referenceRun(script);
  TempDir dir;
  writeFileText(dir.path("script"), script);
  const std::string mounted = dir.path("mounted");
  std::filesystem::create_directory(mounted);
  const std::string program = ARMORPEN_PROGRAM;
  const std::string inside =
      "mount -t tmpfs -o size=16k tmpfs '" + mounted + "' || exit 0; touch '" + dir.path("did-mount") + "'; "
      "ARMORPEN_PRINTER='" + mounted + "/p.txt' '" + program + "' <'" + dir.path("script") + "' >'" +
      dir.path("full.out") + "' 2>&1; echo \\$? >'" + dir.path("full.status") + "'; cp '" + mounted + "/p.txt' '" +
      dir.path("full.printed") + "'; mount -o remount,ro '" + mounted + "'; ARMORPEN_PRINTER='" + mounted +
      "/q.pdf' '" + program + "' <'" + dir.path("script") + "' >'" + dir.path("ro.out") + "' 2>&1; echo \\$? >'" +
      dir.path("ro.status") + "'";
  // Under LeakSanitizer, with what the printing libraries keep on purpose.
  const std::string command = "LSAN_OPTIONS=suppressions=" ARMORPEN_LSAN_SUPPRESSIONS " unshare -m sh -c \"" + inside +
                              "\" >/dev/null 2>&1";
  [[maybe_unused]] const int ran = std::system(command.c_str());
  if (!std::filesystem::exists(dir.path("did-mount"))) GTEST_SKIP() << "no tmpfs could be mounted here";

  EXPECT_EQ(readFile(dir.path("full.status")), "4\n");
  EXPECT_NE(readFile(dir.path("full.out")).find("Printer error: cannot write to \"" + mounted +
                                                "/p.txt\": No space left on device\n"),
            std::string::npos);
  const std::string printed = readFile(dir.path("full.printed"));
  ASSERT_FALSE(printed.empty());
  EXPECT_LT(printed.size(), reference.printed.size());
  EXPECT_EQ(reference.printed.compare(0, printed.size(), printed), 0) << "a prefix of the whole output";
  EXPECT_TRUE(printed.ends_with("\f\n") || printed.ends_with(kTopHalfEnd)) << "ends with a whole sheet";

  EXPECT_EQ(readFile(dir.path("ro.status")), "4\n");
  EXPECT_NE(readFile(dir.path("ro.out")).find("Printer error: cannot write \"" + mounted +
                                              "/q.pdf\": Read-only file system\n"),
            std::string::npos);
}

// A PDF file that reaches the file-size limit with its second page keeps
// its first whole: the update that did not fit is cut back. The limit is
// set a little above the size of the file with its first page alone (as a
// session of one page leaves it), less than any page adds.
TEST(FileSizeLimitTest, PdfFileStaysACompleteDocument) {
  TempDir dir;
  const auto printSession = [&](const std::string& script, const std::string& pdf, std::uint64_t fileSizeLimit,
                                int& status) {
    writeFileText(dir.path("script"), script);
    const int input = ::open(dir.path("script").c_str(), O_RDONLY | O_CLOEXEC);
    TestPipe output;
    std::string transcript;
    {
      ProcessOptions options{{}, {{"ARMORPEN_PRINTER", pdf}}, input, output.write, -1};
      options.fileSizeLimit = fileSizeLimit;
      ProgramProcess program(options);
      output.closeWrite();
      transcript = readUntilEnd(output.read, 10s);
      EXPECT_TRUE(program.waitForEnd(status, kEndPatience));
    }
    ::close(input);
    return transcript;
  };
  int status = 0;
  const std::string onePage = dir.path("one.pdf");
  printSession(kPagePair + kDefaultEntries + "n\nn\nn\n", onePage, 0, status);
  ASSERT_TRUE(exitedWith(status, 0)) << describeStatus(status);
  const std::uint64_t onePageSize = std::filesystem::file_size(onePage);

  const std::string pdf = dir.path("x.pdf");
  const std::string transcript =
      printSession(kPagePair + kPagePair + kDefaultEntries + "n\nn\nn\n", pdf, onePageSize + 256, status);
  EXPECT_TRUE(exitedWith(status, 4)) << describeStatus(status);
  EXPECT_NE(transcript.find("Printer error: cannot write \"" + pdf + "\": File too large\n"), std::string::npos)
      << transcript;
  const std::string info = readCommand("pdfinfo '" + pdf + "' 2>&1");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_EQ(info.find("Error"), std::string::npos) << info;
  EXPECT_EQ(std::filesystem::file_size(pdf), std::filesystem::file_size(onePage)) << "the first page as it was";
}

// A session fed through a pipe prints a page to a PDF file; before the
// next page someone puts a file of their own in its place. The program
// writes only to the file it made: the other file is left as it is, every
// page goes to the next free name, and the console says so.
TEST(PdfPrinterFileTest, AFileReplacedBetweenPagesIsLeftAlone) {
  TempDir dir;
  const std::string pdf = dir.path("x.pdf");
  TestPipe input;
  TestPipe output;
  int status = 0;
  std::string seen;
  {
    ProgramProcess program({{}, {{"ARMORPEN_PRINTER", pdf}}, input.read, output.write, -1});
    input.closeRead();
    output.closeWrite();
    writeText(input.write, kTopHalfRun);
    ASSERT_TRUE(readUntil(output.read, "Another Run (Y or N)? ", seen, 10s)) << seen;
    seen.clear();
    writeText(input.write, "y\n" + kBottomHalfRun);
    ASSERT_TRUE(readUntil(output.read, "Another Run (Y or N)? ", seen, 10s)) << seen;
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::filesystem::remove(pdf);
    writeFileText(pdf, "mine\n");
    writeText(input.write, "y\n" + kTopHalfRun + "y\n" + kBottomHalfRun + "n\n");
    input.closeWrite();
    seen += readUntilEnd(output.read, 10s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status);
  EXPECT_EQ(countOf(seen, "Printer: \"" + pdf + "\" is not the file this session wrote any more; all the pages go to \"" +
                              dir.path("x-2.pdf") + "\"\n"),
            1)
      << seen;
  EXPECT_EQ(readFile(pdf), "mine\n");
  const std::string info = readCommand("pdfinfo '" + dir.path("x-2.pdf") + "'");
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
}

// An entry line below the bound of what is kept, but longer than the
// memory a limit (ulimit -v) leaves: the line is dropped as an overlong one
// is, the question comes again, and the session goes on to its end.
TEST(MemoryLimitTest, HugeEntryLineIsDroppedNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
  TempDir dir;
  writeFileText(dir.path("script"), std::string(std::size_t{60} << 20, '1') + "\n3\n" + kDefaultEntries.substr(1) +
                                        "n\nn\nn\n");
  const int input = ::open(dir.path("script").c_str(), O_RDONLY | O_CLOEXEC);
  TestPipe output;
  int status = 0;
  std::string transcript;
  {
    ProcessOptions options{{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, input, output.write, -1};
    options.addressSpaceLimit = std::uint64_t{70} << 20;
    ProgramProcess program(options);
    output.closeWrite();
    transcript = readUntilEnd(output.read, 20s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  ::close(input);
  EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status);
  EXPECT_NE(transcript.find("Projectile Diameter (Inches): (a line too long for the memory left, not read)\n"
                            "Projectile Diameter (Inches): 3\n"),
            std::string::npos);
  EXPECT_NE(transcript.find("Another Run (Y or N)? No"), std::string::npos);
}

// Keys from a terminal, the screen into a pipe that nobody reads: the
// message names standard output, which is what failed.
TEST(LostOutputTest, ClosedPipeAfterATerminalInputIsNamedStandardOutput) {
  TempDir dir;
  int master = -1;
  int slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  TestPipe lost;
  lost.closeRead();
  TestPipe errors;
  int status = 0;
  std::string errorsText;
  {
    ProgramProcess program({{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, slave, lost.write, errors.write});
    errors.closeWrite();
    errorsText = readUntilEnd(errors.read, 10s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  ::close(master);
  ::close(slave);
  EXPECT_TRUE(exitedWith(status, 3)) << describeStatus(status);
  EXPECT_EQ(errorsText, "armorpen: cannot write standard output: Broken pipe\n");
}

// The reader of the console goes away while a top half waits on the
// printer: the session ends in order, so the half page still comes out.
TEST(LostOutputTest, ClosedPipeMidSessionStillEjectsTheHalfPage) {
  TempDir dir;
  TestPipe input;
  TestPipe output;
  TestPipe errors;
  int status = 0;
  std::string errorsText;
  {
    ProgramProcess program({{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, input.read, output.write, errors.write});
    input.closeRead();
    output.closeWrite();
    errors.closeWrite();
    writeText(input.write, kTopHalfRun);
    std::string seen;
    ASSERT_TRUE(readUntil(output.read, "Another Run (Y or N)? ", seen, 10s)) << seen;
    ASSERT_EQ(readFile(printerPath(dir)).find('\f'), std::string::npos);
    output.closeRead();
    writeText(input.write, "y\n");
    errorsText = readUntilEnd(errors.read, 10s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  EXPECT_TRUE(exitedWith(status, 3)) << describeStatus(status);
  EXPECT_EQ(errorsText, "armorpen: cannot write standard output: Broken pipe\n");
  const std::string printed = readFile(printerPath(dir));
  EXPECT_EQ(countOf(printed, "\f\n"), 1);
  EXPECT_TRUE(printed.ends_with(kTopHalfEnd + "\f\n")) << printed;
}

TEST(LostOutputTest, StandardInputThatIsADirectoryIsNamed) {
  TempDir dir;
  const int input = ::open(dir.path("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(input, 0);
  const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  TestPipe errors;
  int status = 0;
  std::string errorsText;
  {
    ProgramProcess program({{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, input, nothing, errors.write});
    errors.closeWrite();
    errorsText = readUntilEnd(errors.read, 10s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  ::close(input);
  ::close(nothing);
  EXPECT_TRUE(exitedWith(status, 3)) << describeStatus(status);
  EXPECT_EQ(errorsText, "armorpen: cannot read standard input: Is a directory\n");
}

// --- A signal while the script is buffered ----------------------------------

// The whole script is in the program's buffer and its output is a pipe
// nobody reads, so it never waits for input. A SIGTERM must still end it at
// once: by the signal, with only the pending half page added.
TEST(SignalEndTest, SignalEndsABufferedScriptAndEjectsOnlyTheHalfPage) {
  std::string script;
  for (int i = 0; i < 90; ++i) script += kPagePair;
  script += kDefaultEntries + "n\nn\nn\n";
  const Reference full = referenceRun(script);
  ASSERT_EQ(countOf(full.printed, "\f\n"), 90);
  const std::string page = full.printed.substr(0, full.printed.find("\f\n") + 2);
  const std::string topHalf = page.substr(0, page.find(kTopHalfEnd) + kTopHalfEnd.size()) + "\f\n";

  TempDir dir;
  writeFileText(dir.path("script"), script);
  const int input = ::open(dir.path("script").c_str(), O_RDONLY | O_CLOEXEC);
  TestPipe output;  // never read
  int status = 0;
  {
    ProgramProcess program({{}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, input, output.write, -1});
    // Wait until the pipe is full: less room left in it than one line
    // takes, so that the program is blocked on it.
    const int capacity = ::fcntl(output.read, F_GETPIPE_SZ);
    ASSERT_GT(capacity, PIPE_BUF);
    int held = 0;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         held <= capacity - PIPE_BUF && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(5ms);
      ::ioctl(output.read, FIONREAD, &held);
    }
    ASSERT_GT(held, capacity - PIPE_BUF) << "the program did not fill the pipe";
    program.signal(SIGTERM);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  ::close(input);
  EXPECT_TRUE(endedBySignal(status, SIGTERM)) << describeStatus(status);

  // Whole pages as a single session prints them, and at most one top half
  // ejected on its own at the end.
  std::string printed = readFile(printerPath(dir));
  ASSERT_TRUE(printed.ends_with("\f\n")) << "no half page ejected";
  if (printed.ends_with(topHalf) && (printed.size() - topHalf.size()) % page.size() == 0) {
    printed.resize(printed.size() - topHalf.size());
  }
  ASSERT_EQ(printed.size() % page.size(), 0u);
  for (std::size_t at = 0; at < printed.size(); at += page.size()) {
    ASSERT_EQ(printed.compare(at, page.size(), page), 0) << "page at byte " << at;
  }
  EXPECT_LT(printed.size() / page.size(), 90u);
}

// --- A spooler that hangs ----------------------------------------------------

// A stand-in for lp, first on PATH, that takes nothing for a minute. The
// introduction page is a complete page, so its job hangs while a top half
// waits. A SIGTERM then ends the program within a few seconds per job
// rather than a minute each, with a console line for each page.
TEST(SignalEndTest, HangingSpoolerDoesNotHoldBackASignal) {
  TempDir dir;
  const std::string lp = dir.path("lp");
  // Each stand-in says on a FIFO that it has started.
  const std::string started = dir.path("started");
  ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
  const int startedRead = ::open(started.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(startedRead, 0);
  writeFileText(lp, "#!/bin/sh\necho $$ >> '" + dir.path("lp.pids") + "'\necho started > '" + started +
                        "'\nsleep 60\ncat >/dev/null\n");
  ::chmod(lp.c_str(), 0700);
  const char* path = std::getenv("PATH");
  TestPipe input;
  TestPipe output;
  int status = 0;
  std::string seen;
  {
    ProgramProcess program({{},
                            {{"ARMORPEN_PRINTER", ""}, {"PATH", dir.path("") + ":" + (path ? path : "/usr/bin:/bin")}},
                            input.read, output.write, -1});
    input.closeRead();
    output.closeWrite();
    writeText(input.write, kDefaultEntries + "y\ny\n");
    ASSERT_TRUE(readUntil(output.read, "Introduction Page on Printer (Y or N)? Yes\n", seen, 10s)) << seen;
    // The introduction page's lp is running, and waits.
    std::string starts;
    ASSERT_TRUE(readUntil(startedRead, "started\n", starts, 10s));
    program.signal(SIGTERM);
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_TRUE(program.waitForEnd(status, 30s));
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 30s);
    seen += readUntilEnd(output.read, 5s);
  }
  ::close(startedRead);
  for (std::istringstream pids(readFile(dir.path("lp.pids"))); pids;) {
    pid_t pid = 0;
    if (pids >> pid) ::kill(-pid, SIGKILL);
  }
  EXPECT_TRUE(endedBySignal(status, SIGTERM)) << describeStatus(status);
  EXPECT_EQ(countOf(seen, "Printer error: lp did not finish with the page in time; it may not have been printed\n"), 2)
      << seen;
}

// --- Printer faults ------------------------------------------------------------

// A session whose pages could not be printed ends with its own status, not
// with success, wherever the fault lives: a spooler that fails, a printer
// file that cannot be written or opened, a PDF file without its font. The
// end of input keeps its status; a session that printed fine keeps 0.
TEST(PrinterFaultTest, ExitStatusTellsAFaultFromSuccess) {
  TempDir dir;
  const std::string lp = dir.path("lp");
  writeFileText(lp, "#!/bin/sh\ncat >/dev/null\necho 'lp: Error - no default destination available.' >&2\nexit 1\n");
  ::chmod(lp.c_str(), 0700);
  writeFileText(dir.path("fonts.conf"), "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
  const char* path = std::getenv("PATH");
  const std::string failingPath = dir.path("") + ":" + (path ? path : "/usr/bin:/bin");
  const std::string declined = kTopHalfRun + "y\n" + kBottomHalfRun + "n\n";
  const struct {
    const char* name;
    std::map<std::string, std::string> environment;
    std::string script;
    int exitStatus;
    const char* fault;  // a console line the session must show, or ""
  } cases[] = {
      {"failing lp", {{"ARMORPEN_PRINTER", ""}, {"ARMORPEN_PRINT_FORMAT", "text"}, {"PATH", failingPath}},
       declined, 4, "Printer error: lp failed with exit status 1: lp: Error - no default destination available.\n"},
      {"printer file that cannot be written", {{"ARMORPEN_PRINTER", "/dev/full"}},
       declined, 4, "Printer error: cannot write to \"/dev/full\": No space left on device\n"},
      {"printer file in no folder", {{"ARMORPEN_PRINTER", dir.path("none/printer.txt")}},
       declined, 4, "Printer error: cannot open \""},
      {"PDF file without its font",
       {{"ARMORPEN_PRINTER", dir.path("sheets.pdf")}, {"FONTCONFIG_FILE", dir.path("fonts.conf")}},
       declined, 4, "Printer error: no font "},
      {"failing lp, then the input ends",
       {{"ARMORPEN_PRINTER", ""}, {"ARMORPEN_PRINT_FORMAT", "text"}, {"PATH", failingPath}},
       kTopHalfRun + "y\n" + kBottomHalfRun, 1, "Printer error: lp failed"},
      {"printer file that takes the pages", {{"ARMORPEN_PRINTER", printerPath(dir)}}, declined, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestPipe input;
    TestPipe output;
    int status = 0;
    std::string seen;
    {
      ProgramProcess program({{}, c.environment, input.read, output.write, -1});
      input.closeRead();
      output.closeWrite();
      writeText(input.write, c.script);
      input.closeWrite();
      seen = readUntilEnd(output.read, 20s);
      ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
    }
    EXPECT_TRUE(exitedWith(status, c.exitStatus)) << describeStatus(status) << "\n" << seen;
    if (c.fault[0] != '\0') {
      EXPECT_NE(seen.find(std::string("\n") + c.fault), std::string::npos) << seen;
    } else {
      EXPECT_EQ(seen.find("Printer error"), std::string::npos) << seen;
    }
  }
}

// --- Concurrent sessions on one printer file ---------------------------------

// Fifty sessions print two sheets each into the same file at the same time.
// Every sheet lands in one piece: the file is the hundred sheets of the
// sessions, each as a single session prints it, each session's in order.
TEST(PrinterFileTest, ConcurrentSessionsKeepEverySheetWhole) {
  constexpr int kSessions = 50;
  std::vector<std::string> scripts;
  std::vector<std::pair<std::string, std::string>> sheets;  // top, bottom of each session
  for (int i = 0; i < kSessions; ++i) {
    const std::string diameter = "1." + std::to_string(10 + i);
    const std::string run = diameter + "\n" + kDefaultEntries.substr(1);
    scripts.push_back(run + "y\nn\nn\ny\n" + run + "y\nn\nn\n");
    const std::string printed = referenceRun(scripts.back()).printed;
    const std::size_t split = printed.find(kTopHalfEnd) + kTopHalfEnd.size();
    ASSERT_TRUE(printed.ends_with("\f\n"));
    sheets.emplace_back(printed.substr(0, split), printed.substr(split));
  }

  TempDir dir;
  std::vector<std::unique_ptr<ProgramProcess>> programs;
  std::vector<int> inputs;
  const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (int i = 0; i < kSessions; ++i) {
    const std::string scriptPath = dir.path("script" + std::to_string(i));
    writeFileText(scriptPath, scripts[static_cast<std::size_t>(i)]);
    inputs.push_back(::open(scriptPath.c_str(), O_RDONLY | O_CLOEXEC));
  }
  for (int i = 0; i < kSessions; ++i) {
    programs.push_back(std::make_unique<ProgramProcess>(ProcessOptions{
        {}, {{"ARMORPEN_PRINTER", printerPath(dir)}}, inputs[static_cast<std::size_t>(i)], nothing, nothing}));
  }
  for (auto& program : programs) {
    int status = 0;
    ASSERT_TRUE(program->waitForEnd(status, kEndPatience));
    EXPECT_TRUE(exitedWith(status, 0)) << describeStatus(status);
  }
  for (const int fd : inputs) ::close(fd);
  ::close(nothing);

  const std::string printed = readFile(printerPath(dir));
  std::vector<int> next(kSessions, 0);  // 0: top due, 1: bottom due, 2: done
  std::size_t at = 0;
  int pieces = 0;
  while (at < printed.size()) {
    bool matched = false;
    for (int i = 0; i < kSessions && !matched; ++i) {
      auto& state = next[static_cast<std::size_t>(i)];
      if (state == 2) continue;
      const std::string& piece = state == 0 ? sheets[static_cast<std::size_t>(i)].first
                                            : sheets[static_cast<std::size_t>(i)].second;
      if (printed.compare(at, piece.size(), piece) == 0) {
        at += piece.size();
        ++state;
        ++pieces;
        matched = true;
      }
    }
    ASSERT_TRUE(matched) << "a sheet is broken at byte " << at << ":\n" << printed.substr(at, 400);
  }
  EXPECT_EQ(pieces, 2 * kSessions);
}

// --- Messages and arguments ---------------------------------------------------

// A printer path with a line end in it is quoted, so its failure stays on
// one console line.
TEST(MessageTest, PrinterPathIsQuotedOnOneLine) {
  TempDir dir;
  const std::string path = dir.path("no\nsuch/printer.txt");
  TestPipe input;
  TestPipe output;
  std::string seen;
  int status = 0;
  {
    ProgramProcess program({{}, {{"ARMORPEN_PRINTER", path}}, input.read, output.write, -1});
    input.closeRead();
    output.closeWrite();
    writeText(input.write, kTopHalfRun + "n\n");
    input.closeWrite();
    seen = readUntilEnd(output.read, 10s);
    ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
  }
  const std::string quoted = "\"" + dir.path("no\\nsuch/printer.txt") + "\"";
  EXPECT_NE(seen.find("\nPrinter error: cannot open " + quoted + ": No such file or directory\n"),
            std::string::npos)
      << seen;
}

TEST(ArgumentTest, HelpAndVersionPrintAnythingElseIsAnError) {
  const struct {
    std::vector<std::string> arguments;
    int exitStatus;
    const char* outputStart;
    const char* errorsStart;
  } cases[] = {
      {{"--help"}, 0, "Interactive armour penetration calculator", ""},
      {{"-h"}, 0, "Interactive armour penetration calculator", ""},
      {{"--version"}, 0, "armorpen 1.2.0\n", ""},
      {{"extra"}, 2, "", "armorpen: "},
      {{"--help", "extra"}, 2, "", "armorpen: "},
      {{"-x"}, 2, "", "armorpen: "},
      {{"--printer=p.txt"}, 2, "", "armorpen: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    TestPipe output;
    TestPipe errors;
    const int input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int status = 0;
    std::string outputText;
    std::string errorsText;
    {
      ProgramProcess program({c.arguments, {}, input, output.write, errors.write});
      output.closeWrite();
      errors.closeWrite();
      outputText = readUntilEnd(output.read, 10s);
      errorsText = readUntilEnd(errors.read, 10s);
      ASSERT_TRUE(program.waitForEnd(status, kEndPatience));
    }
    ::close(input);
    EXPECT_TRUE(exitedWith(status, c.exitStatus)) << describeStatus(status);
    EXPECT_TRUE(outputText.starts_with(c.outputStart)) << outputText;
    EXPECT_TRUE(errorsText.starts_with(c.errorsStart)) << errorsText;
    if (c.outputStart[0] == 'I') {
      // The help fits an 80-column terminal and names the three kinds of
      // printer.
      std::size_t start = 0;
      for (std::size_t end; (end = outputText.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LE(end - start, 80u) << outputText.substr(start, end - start);
      }
      for (const char* text : {".pdf", ".txt", "print spooler"}) {
        EXPECT_NE(outputText.find(text), std::string::npos) << text;
      }
    }
    if (c.exitStatus == 2) {
      EXPECT_TRUE(outputText.empty());
      EXPECT_EQ(countOf(errorsText, "\n"), 1) << errorsText;
      EXPECT_TRUE(errorsText.ends_with("\n"));
    }
  }
}

}  // namespace
}  // namespace armorpen::e2e
