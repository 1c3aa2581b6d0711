// Printing to PDF: the PDF printer file, PDF jobs for the spooler, the
// paper setting and the choice of printer from the environment.

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/page_collector.h"
#include "platform/posix/paper_setting.h"
#include "platform/posix/pdf_file_printer.h"
#include "platform/posix/session_printer.h"
#include "platform/posix/spooler_printer.h"
#include "tests/support/printer_reports.h"
#include "tests/support/temp_dir.h"

namespace armorpen::platform {
namespace {

using test_support::shown;

using test_support::fileText;
using test_support::TempDir;
using test_support::writeFile;

const std::string kSheet = "** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **\n\n  **INPUTS:\nNBL = 1583\n\n** ** ** ** ** ** **\n\n";
const std::string kBottom = "  **INPUTS:\nNBL = 1644\n\f\n";

// The page count that pdfinfo reads from a file, or -1 if it is no PDF.
int pdfPages(const std::string& path) {
  const std::string command = "pdfinfo '" + path + "' 2>/dev/null | sed -n 's/^Pages: *//p'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  int pages = -1;
  if (std::fscanf(pipe, "%d", &pages) != 1) pages = -1;
  ::pclose(pipe);
  return pages;
}

// Whether qpdf finds the file a sound PDF (true where qpdf is not there).
bool qpdfFindsSound(const std::string& path) {
  if (std::system("command -v qpdf >/dev/null 2>&1") != 0) return true;
  return std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str()) == 0;
}

// Waits until a file written now gets a later modification time than the
// file at `path` has: file times move by the kernel's clock tick, and a
// write within the same tick would keep the time the session left.
void waitForANewFileTime(const std::string& path) {
  struct stat file {};
  ::stat(path.c_str(), &file);
  const std::string probe = path + ".probe";
  for (int i = 0; i < 1000; ++i) {
    writeFile(probe, "");
    struct stat now {};
    ::stat(probe.c_str(), &now);
    if (now.st_mtim.tv_sec != file.st_mtim.tv_sec || now.st_mtim.tv_nsec != file.st_mtim.tv_nsec) break;
    ::usleep(1000);
  }
  std::filesystem::remove(probe);
}

// Another program writing over 16 bytes of the file where they stand, at
// `where` (0 the start, 1 the end) of it: the same file, the same size.
void overwriteInPlace(const std::string& path, double where) {
  waitForANewFileTime(path);
  const auto size = static_cast<double>(std::filesystem::file_size(path));
  const auto at = static_cast<off_t>(where * (size - 16));
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "XXXXXXXXXXXXXXXX", 16, at), 16);
  ::close(fd);
}

std::size_t filesIn(const TempDir& dir) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.file(""))) ++count;
  return count;
}

// Sets an environment variable for one scope, and puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::vector<std::string> textsOf(const std::vector<CollectedPage>& pages) {
  std::vector<std::string> texts;
  for (const CollectedPage& page : pages) texts.push_back(page.text);
  return texts;
}

TEST(PageCollectorTest, PagesEndWithTheirFormFeedAndTheLineEndAfterItGoes) {
  PageCollector pages;
  EXPECT_TRUE(pages.add("top\n").empty());
  EXPECT_EQ(textsOf(pages.add("bottom\n\f")), std::vector<std::string>{"top\nbottom\n\f"});
  EXPECT_TRUE(pages.add("\n").empty()) << "the line end of the form feed";
  EXPECT_TRUE(pages.empty());
  EXPECT_EQ(textsOf(pages.add("\nnext\n\f\n\f\nrest")), (std::vector<std::string>{"\nnext\n\f", "\f"}));
  EXPECT_EQ(pages.takeRest().text, "rest");
  EXPECT_TRUE(pages.empty());
}

// Each line lands on the region in force where it begins; a region begun
// after the form feed is the next page's, and a new page without one takes
// the whole paper.
TEST(PageCollectorTest, LinesGoOnTheRegionsTheyWerePrintedOn) {
  using Line = PrintedPage::Line;
  const auto lines = [](const PrintedPage& page) {
    std::vector<std::pair<std::string, PageRegion>> out;
    for (const Line& line : page.lines) out.emplace_back(line.text, line.region);
    return out;
  };
  PageCollector pages;
  pages.beginRegion(PageRegion::top);
  EXPECT_TRUE(pages.add("header\n\nsheet\n").empty());
  pages.beginRegion(PageRegion::bottom);
  std::vector<CollectedPage> done = pages.add("intro\n\f\n");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(lines(done[0].page), (std::vector<std::pair<std::string, PageRegion>>{
                                     {"header", PageRegion::top},
                                     {"", PageRegion::top},
                                     {"sheet", PageRegion::top},
                                     {"intro", PageRegion::bottom}}));
  EXPECT_TRUE(done[0].page.isCut());
  pages.beginRegion(PageRegion::top);
  done = pages.add("top\n\f\n");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(lines(done[0].page), (std::vector<std::pair<std::string, PageRegion>>{{"top", PageRegion::top}}));
  done = pages.add("plain\n\f\n");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(lines(done[0].page), (std::vector<std::pair<std::string, PageRegion>>{{"plain", PageRegion::whole}}));
  EXPECT_FALSE(done[0].page.isCut());
}

TEST(PdfFilePrinterTest, TheFileIsACompletePdfAfterEveryPage) {
  TempDir dir;
  const std::string path = dir.file("sheets.pdf");
  PdfFilePrinter printer(path, a4Paper());
  EXPECT_EQ(shown(printer.write(kSheet)), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(path)) << "no file before the first page is complete";
  EXPECT_EQ(shown(printer.write(kBottom)), std::nullopt);
  EXPECT_EQ(pdfPages(path), 1);
  EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt);  // an empty page: no sheet
  EXPECT_EQ(pdfPages(path), 1);
  EXPECT_EQ(shown(printer.write(kSheet + "\f\n")), std::nullopt);
  EXPECT_EQ(pdfPages(path), 2);
  EXPECT_EQ(shown(printer.write(kSheet)), std::nullopt);
  EXPECT_EQ(shown(printer.finish()), std::nullopt) << "a page left without its form feed";
  EXPECT_EQ(pdfPages(path), 3);
  EXPECT_EQ(filesIn(dir), 1u) << "nothing left beside the file";
  EXPECT_EQ(printer.target(), path);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << "permissions of an ordinary new file";
}

TEST(PdfFilePrinterTest, AnEarlierFileIsNeverReplaced) {
  TempDir dir;
  const std::string path = dir.file("sheets.pdf");
  writeFile(path, "mine");
  writeFile(dir.file("sheets-2.pdf"), "mine too");
  PdfFilePrinter printer(path, letterPaper());
  EXPECT_EQ(shown(printer.write(kSheet + "\f\n")),
            "Printer: \"" + path + "\" exists already; the pages go to \"" + dir.file("sheets-3.pdf") + "\"");
  EXPECT_EQ(shown(printer.write(kSheet + "\f\n")), std::nullopt) << "said once";
  EXPECT_EQ(fileText(path), "mine");
  EXPECT_EQ(fileText(dir.file("sheets-2.pdf")), "mine too");
  EXPECT_EQ(pdfPages(dir.file("sheets-3.pdf")), 2);
}

// Between two pages the name is made to lead elsewhere. What is there then
// is not the session's to write: every page goes to the next free name,
// the console says so once, and the other file stays as it was.
TEST(PdfFilePrinterTest, AFileReplacedBetweenPagesIsLeftAlone) {
  const struct {
    const char* name;
    void (*change)(const std::string& path);
    const char* leftThere;  // nullptr: the name is free again
    const char* pagesGoTo;
  } cases[] = {
      {"replaced by a file of someone's own",
       [](const std::string& path) {
         std::filesystem::remove(path);
         writeFile(path, "mine\n");
       },
       "mine\n", "sheets-2.pdf"},
      {"written over in place", [](const std::string& path) { writeFile(path, "overwritten\n"); }, "overwritten\n",
       "sheets-2.pdf"},
      {"removed", [](const std::string& path) { std::filesystem::remove(path); }, nullptr, "sheets.pdf"},
      // The same file and size, some bytes written over where they are.
      {"bytes in the middle written over in place", [](const std::string& path) { overwriteInPlace(path, 0.5); },
       nullptr, "sheets-2.pdf"},
      {"its last bytes written over in place", [](const std::string& path) { overwriteInPlace(path, 1.0); },
       nullptr, "sheets-2.pdf"},
      {"its first bytes written over in place", [](const std::string& path) { overwriteInPlace(path, 0.0); },
       nullptr, "sheets-2.pdf"},
      {"bytes written over in place, the times put back",
       [](const std::string& path) {
         struct stat before {};
         ::stat(path.c_str(), &before);
         overwriteInPlace(path, 0.5);
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, path.c_str(), times, 0);
       },
       nullptr, "sheets-2.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("sheets.pdf");
    PdfFilePrinter printer(path, a4Paper());
    EXPECT_EQ(shown(printer.write(kSheet + kBottom)), std::nullopt);
    ASSERT_TRUE(qpdfFindsSound(path));
    const std::size_t sizeBefore = fileText(path).size();
    c.change(path);
    const std::string changed = fileText(path);
    if (std::string(c.name).find("bytes") != std::string::npos) {
      ASSERT_EQ(changed.size(), sizeBefore) << "the same size as before";
    }
    EXPECT_EQ(shown(printer.write(kSheet + "\f\n")),
              "Printer: \"" + path + "\" is not the file this session wrote any more; all the pages go to \"" +
                  dir.file(c.pagesGoTo) + "\"");
    EXPECT_EQ(shown(printer.write(kSheet + "\f\n")), std::nullopt) << "said once";
    EXPECT_EQ(shown(printer.finish()), std::nullopt);
    if (c.leftThere != nullptr) {
      EXPECT_EQ(fileText(path), c.leftThere);
    }
    if (std::string(c.pagesGoTo) != "sheets.pdf") {
      EXPECT_EQ(fileText(path), changed) << "the other program's file is left as it made it";
    }
    EXPECT_EQ(pdfPages(dir.file(c.pagesGoTo)), 3);
    EXPECT_TRUE(qpdfFindsSound(dir.file(c.pagesGoTo)));
    EXPECT_EQ(printer.target(), dir.file(c.pagesGoTo));
  }
}

TEST(PdfFilePrinterTest, NumberedNamesKeepTheExtension) {
  EXPECT_EQ(numberedPath("sheets.pdf", 2), "sheets-2.pdf");
  EXPECT_EQ(numberedPath("/tmp/run.1/sheets.PDF", 12), "/tmp/run.1/sheets-12.PDF");
  EXPECT_EQ(numberedPath("/tmp/run.1/sheets", 3), "/tmp/run.1/sheets-3");
}

TEST(PdfFilePrinterTest, FailuresAreReportedOncePerPageAndTheFileCatchesUpLater) {
  TempDir dir;
  {
    // No usable font: every page says so, and no file appears.
    const std::string path = dir.file("nofont.pdf");
    PdfFilePrinter printer(path, a4Paper(), "", "No Such Font Family Anywhere");
    const std::optional<std::string> first = shown(printer.write(kSheet + kBottom));
    ASSERT_TRUE(first.has_value());
    EXPECT_NE(first->find("Printer error: no font No Such Font Family Anywhere"), std::string::npos) << *first;
    EXPECT_EQ(std::count(first->begin(), first->end(), '\n'), 0) << "one line";
    EXPECT_EQ(shown(printer.write(kSheet)), std::nullopt) << "nothing more until the page is complete";
    EXPECT_TRUE(printer.write("\f\n").hasFault());
    EXPECT_TRUE(printer.finish().hasFault()) << "the pages still are not in the file";
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  {
    // A folder that is not there yet: the pages wait in memory and go
    // into the file as soon as it can be written.
    const std::string folder = dir.file("later");
    const std::string path = folder + "/sheets.pdf";
    PdfFilePrinter printer(path, a4Paper());
    const std::optional<std::string> failure = shown(printer.write(kSheet + kBottom));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(*failure, "Printer error: cannot write \"" + path + "\": No such file or directory");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(shown(printer.finish()), std::nullopt);
    EXPECT_EQ(pdfPages(path), 1);
  }
}

TEST(PdfFilePrinterTest, APaperNoticeComesWithTheFirstPage) {
  TempDir dir;
  PdfFilePrinter printer(dir.file("sheets.pdf"), a4Paper(), "unknown paper size");
  EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt) << "an empty page prints nothing";
  EXPECT_EQ(shown(printer.write(kSheet + "\f\n")), "Printer: unknown paper size");
  EXPECT_EQ(shown(printer.write(kSheet + "\f\n")), std::nullopt);
}

// The spooler's jobs as a preparer makes them: what lp gets, and when.
TEST(SpoolerPrinterTest, APreparedJobIsWhatTheSpoolerGets) {
  TempDir dir;
  const std::string lp = dir.file("lp");
  writeFile(lp, "#!/bin/sh\n{ printf '['; cat; printf ']'; } >> '" + dir.file("jobs") + "'\n");
  ::chmod(lp.c_str(), 0700);
  int calls = 0;
  SpoolerPrinter printer({lp, "-s"}, nullptr, SpoolerWaits{}, [&](std::string& job, const PrintedPage&) -> PrinterReport {
    ++calls;
    if (job == "skip\n\f") {
      job.clear();
      return PrinterReport::notice("skipped");
    }
    job = "drawn(" + job + ")";
    return {};
  });
  EXPECT_EQ(shown(printer.write("one\n\f\nskip\n\f\n")), "Printer: skipped");
  EXPECT_EQ(shown(printer.write("left")), std::nullopt);
  EXPECT_EQ(shown(printer.finish()), std::nullopt);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(fileText(dir.file("jobs")), "[drawn(one\n\f)][drawn(left)]");
}

TEST(PaperSettingTest, ArmorpenPaperOverridesTheSystemSetting) {
  ScopedEnv systemSetting("PAPERSIZE", "letter");
  struct Case {
    const char* override;
    const char* paper;
    bool notice;
  };
  for (const Case& c : {Case{"a4", "a4", false}, Case{"A4", "a4", false}, Case{"Letter", "letter", false},
                        Case{nullptr, "letter", false}, Case{"", "letter", false},
                        Case{"no-such-paper", "letter", true}}) {
    ScopedEnv override("ARMORPEN_PAPER", c.override);
    const PaperChoice choice = choosePaper();
    const std::string shown = c.override == nullptr ? "(unset)" : c.override;
    EXPECT_EQ(choice.paper.name, c.paper) << shown;
    EXPECT_EQ(choice.notice.empty(), !c.notice) << shown << ": " << choice.notice;
  }
  {
    // A huge value is named by its start, not echoed whole.
    const std::string huge(100000, 'q');
    ScopedEnv override("ARMORPEN_PAPER", huge.c_str());
    const std::string notice = choosePaper().notice;
    EXPECT_LT(notice.size(), 200u);
    EXPECT_NE(notice.find("... (100000 bytes)"), std::string::npos) << notice;
  }
  ScopedEnv override("ARMORPEN_PAPER", "a4");
  const PaperSize a4 = choosePaper().paper;
  EXPECT_NEAR(a4.width, 595.276, 0.01);
  EXPECT_NEAR(a4.height, 841.89, 0.01);
}

TEST(PaperSettingTest, WithoutAnySettingTheLocaleDecides) {
  ScopedEnv override("ARMORPEN_PAPER", nullptr);
  ScopedEnv systemSetting("PAPERSIZE", nullptr);
  ScopedEnv noFile("PAPERCONF", "/nonexistent/papersize");
  ScopedEnv locale("LC_ALL", "C");
  const PaperChoice choice = choosePaper();
  EXPECT_EQ(choice.paper.name, "a4") << "the C locale's paper";
  EXPECT_EQ(choice.notice, "");
}

// The printer a session gets from its environment, and what each one
// makes of the same pages. lp is a stand-in found through PATH that keeps
// each job in a file of its own.
TEST(SessionPrinterTest, TheEnvironmentChoosesThePrinterAndTheJobFormat) {
  TempDir dir;
  const std::string lp = dir.file("lp");
  writeFile(lp, "#!/bin/sh\nn=$(ls '" + dir.file("") + "' | grep -c '^job-')\ncat > '" + dir.file("job-") +
                    "'$n\n");
  ::chmod(lp.c_str(), 0700);
  const std::string path = std::string(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  ScopedEnv searchPath("PATH", (dir.file("") + ":" + path).c_str());
  ScopedEnv paper("ARMORPEN_PAPER", "letter");
  const std::string page = kSheet + kBottom;

  {
    ScopedEnv printer("ARMORPEN_PRINTER", nullptr);
    ScopedEnv format("ARMORPEN_PRINT_FORMAT", "PDF");  // in any case, as a .PDF file name
    std::unique_ptr<Printer> spooler = openSessionPrinter();
    EXPECT_EQ(shown(spooler->write(page + "\f\n")), std::nullopt) << "the empty page sends no job";
    ASSERT_TRUE(std::filesystem::exists(dir.file("job-0")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("job-1")));
    EXPECT_EQ(pdfPages(dir.file("job-0")), 1);
    const std::string info = [&] {
      FILE* pipe = ::popen(("pdfinfo '" + dir.file("job-0") + "'").c_str(), "r");
      std::string text;
      char buffer[512];
      std::size_t count = 0;
      while (pipe != nullptr && (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, count);
      if (pipe != nullptr) ::pclose(pipe);
      return text;
    }();
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
  }
  {
    ScopedEnv printer("ARMORPEN_PRINTER", "");
    ScopedEnv format("ARMORPEN_PRINT_FORMAT", "text");
    std::unique_ptr<Printer> spooler = openSessionPrinter();
    EXPECT_EQ(shown(spooler->write(page)), std::nullopt);
    EXPECT_EQ(fileText(dir.file("job-1")), page.substr(0, page.size() - 1)) << "the text byte for byte";
  }
  {
    ScopedEnv printer("ARMORPEN_PRINTER", dir.file("Sheets.PDF").c_str());
    std::unique_ptr<Printer> file = openSessionPrinter();
    EXPECT_EQ(shown(file->write(page)), std::nullopt);
    EXPECT_EQ(pdfPages(dir.file("Sheets.PDF")), 1);
  }
  {
    ScopedEnv printer("ARMORPEN_PRINTER", dir.file("sheets.txt").c_str());
    std::unique_ptr<Printer> file = openSessionPrinter();
    EXPECT_EQ(shown(file->write(page)), std::nullopt);
    EXPECT_EQ(shown(file->finish()), std::nullopt);
    EXPECT_EQ(fileText(dir.file("sheets.txt")), page);
  }
  EXPECT_EQ(filesIn(dir), 5u) << "lp, two jobs, two printer files";
}

// A scheduler that takes the connection but never answers: the question of
// the queue's format waits its few seconds once, says so on the console,
// and is not asked again for every page; the pages go to lp as text.
TEST(SessionPrinterTest, ASilentSchedulerIsWaitedForOnce) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Connections complete in the backlog; nobody ever reads them.
  ASSERT_EQ(::listen(listener, 8), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string server = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  TempDir dir;
  const std::string lp = dir.file("lp");
  writeFile(lp, "#!/bin/sh\ncat >> '" + dir.file("jobs") + "'\n");
  ::chmod(lp.c_str(), 0700);
  const std::string path = std::string(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  ScopedEnv searchPath("PATH", (dir.file("") + ":" + path).c_str());
  ScopedEnv scheduler("CUPS_SERVER", server.c_str());
  ScopedEnv printer("ARMORPEN_PRINTER", nullptr);
  ScopedEnv format("ARMORPEN_PRINT_FORMAT", nullptr);
  std::unique_ptr<Printer> spooler = openSessionPrinter();
  EXPECT_EQ(shown(spooler->write(kSheet + kBottom)),
            "Printer: the print scheduler did not answer in 3 seconds; the pages go to lp as text");
  EXPECT_EQ(shown(spooler->write(kSheet + kBottom)), std::nullopt) << "asked once";
  const std::string page = kSheet + kBottom.substr(0, kBottom.size() - 1);
  EXPECT_EQ(fileText(dir.file("jobs")), page + page);
  ::close(listener);
}

}  // namespace
}  // namespace armorpen::platform
