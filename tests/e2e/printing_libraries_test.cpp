// The printing libraries (cairo with fontconfig for PDF pages, libcups to
// ask the spooler about its queue) are opened at the first page that needs
// them: a session that prints nothing, or prints to a text file, never maps
// them. The dynamic loader's own trace (LD_DEBUG=files) tells which
// libraries a session mapped.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/program_process.h"
#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {
namespace {

using namespace std::chrono_literals;

// Enter at the seven questions, Yes to the sheet, No to the introduction
// page, to the half page now and to another run: the half page is printed
// at the end.
const std::string kOneSheet = "\n\n\n\n\n\n\ny\nn\nn\nn\n";
const std::string kNothingPrinted = "\n\n\n\n\n\n\nn\nn\nn\n";

struct Session {
  std::string output;
  std::string trace;  // the dynamic loader's trace, on standard error
  int status = 0;
};

Session runTraced(const std::string& script, std::map<std::string, std::string> environment) {
  environment["LD_DEBUG"] = "files";
  TestPipe input;
  TestPipe output;
  TestPipe errors;
  Session session;
  {
    ProgramProcess program({{}, environment, input.read, output.write, errors.write});
    input.closeRead();
    output.closeWrite();
    errors.closeWrite();
    writeText(input.write, script);
    input.closeWrite();
    session.output = readUntilEnd(output.read, 20s);
    session.trace = readUntilEnd(errors.read, 20s);
    EXPECT_TRUE(program.waitForEnd(session.status, 20s));
  }
  return session;
}

// Whether the trace shows the library (by the start of its file name)
// mapped into the program.
bool mapped(const Session& session, const std::string& library) {
  return session.trace.find("file=" + library) != std::string::npos;
}

struct PrintingCase {
  const char* name;
  std::string script;
  std::string printerFile;  // in the test's folder; empty for the spooler
  std::vector<std::string> mappedLibraries;
  std::vector<std::string> unmappedLibraries;
  std::string printedStart;  // what the printer got begins with this
};

void PrintTo(const PrintingCase& c, std::ostream* out) { *out << c.name; }

class PrintingLibrariesTest : public ::testing::TestWithParam<PrintingCase> {};

TEST_P(PrintingLibrariesTest, AreMappedOnlyForThePagesThatNeedThem) {
  const PrintingCase& c = GetParam();
  TempDir dir;
  std::map<std::string, std::string> environment;
  std::string printed = dir.path(c.printerFile.empty() ? "jobs" : c.printerFile);
  if (c.printerFile.empty()) {
    // The spooler: an lp first on PATH that keeps what it is sent; the
    // queue's format is asked of the scheduler through libcups.
    const std::string lp = dir.path("lp");
    std::ofstream(lp) << "#!/bin/sh\ncat >> '" << printed << "'\n";
    ::chmod(lp.c_str(), 0700);
    const char* path = std::getenv("PATH");
    environment = {{"ARMORPEN_PRINTER", ""}, {"PATH", dir.path("") + ":" + (path ? path : "/usr/bin:/bin")}};
  } else {
    environment = {{"ARMORPEN_PRINTER", printed}};
  }
  const Session session = runTraced(c.script, environment);
  EXPECT_TRUE(exitedWith(session.status, 0)) << describeStatus(session.status) << "\n" << session.output;
  ASSERT_TRUE(mapped(session, "libc.so")) << "no loader trace:\n" << session.trace;
  for (const std::string& library : c.mappedLibraries) EXPECT_TRUE(mapped(session, library)) << library;
  for (const std::string& library : c.unmappedLibraries) EXPECT_FALSE(mapped(session, library)) << library;
  const std::string pages = readFile(printed);
  EXPECT_EQ(pages.empty(), c.script == kNothingPrinted);
  EXPECT_TRUE(pages.starts_with(c.printedStart)) << pages.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PrintingLibrariesTest,
    ::testing::Values(
        PrintingCase{"nothing_printed", kNothingPrinted, "sheets.txt", {},
                     {"libcairo", "libfontconfig", "libcups", "libfreetype"}, ""},
        PrintingCase{"text_file", kOneSheet, "sheets.txt", {}, {"libcairo", "libfontconfig", "libcups", "libfreetype"},
                     "** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **"},
        PrintingCase{"pdf_file", kOneSheet, "sheets.pdf", {"libcairo", "libfontconfig"}, {"libcups"}, "%PDF-"},
        PrintingCase{"spooler", kOneSheet, "", {"libcups"}, {}, ""}),
    [](const ::testing::TestParamInfo<PrintingCase>& info) { return info.param.name; });

// A printing library that cannot be loaded is a printer fault like any
// other: one console line for the page, and the session ends with status 4.
// Here the loader finds a broken copy first (an empty file).
TEST(PrintingLibraryFaultTest, ALibraryThatCannotBeLoadedIsAPrinterFault) {
  const struct {
    const char* library;
    const char* printerFile;  // empty for the spooler
  } cases[] = {
      {"libcups.so.2", ""},
      {"libcairo.so.2", "sheets.pdf"},
      {"libfontconfig.so.1", "sheets.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    TempDir dir;
    std::ofstream(dir.path(c.library)).flush();
    const std::string lp = dir.path("lp");
    std::ofstream(lp) << "#!/bin/sh\ncat >> '" << dir.path("jobs") << "'\n";
    ::chmod(lp.c_str(), 0700);
    const char* path = std::getenv("PATH");
    const std::string printer = c.printerFile[0] == '\0' ? "" : dir.path(c.printerFile);
    const Session session = runTraced(kOneSheet, {{"ARMORPEN_PRINTER", printer},
                                                  {"LD_LIBRARY_PATH", dir.path("")},
                                                  {"PATH", dir.path("") + ":" + (path ? path : "/usr/bin:/bin")}});
    EXPECT_TRUE(exitedWith(session.status, 4)) << describeStatus(session.status);
    // The line names the library that failed (fontconfig fails as a
    // library cairo needs).
    const std::size_t line = session.output.find("\nPrinter error: cannot load ");
    ASSERT_NE(line, std::string::npos) << session.output;
    const std::string text = session.output.substr(line + 1, session.output.find('\n', line + 1) - line - 1);
    EXPECT_NE(text.find(std::string(c.library) + ": "), std::string::npos) << text;
    EXPECT_EQ(readFile(printer.empty() ? dir.path("jobs") : printer), "");
  }
}

#ifdef ARMORPEN_TABLE_PROGRAM
// The table program opens PLplot only to draw a chart.
TEST(ChartLibraryTest, PlplotIsMappedOnlyWhenAChartIsDrawn) {
  TempDir dir;
  const auto trace = [](const std::string& arguments) {
    const std::string command =
        "LD_DEBUG=files '" + std::string(ARMORPEN_TABLE_PROGRAM) + "' " + arguments + " 2>&1 >/dev/null";
    std::string text;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
      ::pclose(pipe);
    }
    return text;
  };
  const std::string table = trace("--velocity 1000:2000:500");
  ASSERT_NE(table.find("file=libc.so"), std::string::npos) << "no loader trace:\n" << table;
  EXPECT_EQ(table.find("file=libplplot"), std::string::npos);
  const std::string chart = trace("--velocity 1000:2000:500 --plot '" + dir.path("chart.svg") + "'");
  EXPECT_NE(chart.find("file=libplplot"), std::string::npos);
  EXPECT_TRUE(readFile(dir.path("chart.svg")).starts_with("<?xml")) << readFile(dir.path("chart.svg")).substr(0, 100);
}
#endif

}  // namespace
}  // namespace armorpen::e2e
