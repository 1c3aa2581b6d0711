// The file printer of the system built for, with real files: what every
// system's file printer does the same way.

#ifdef _WIN32
#include "platform/windows/file_printer.h"
#else
#include "platform/posix/file_printer.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/printer_reports.h"
#include "tests/support/temp_dir.h"

namespace armorpen::platform {
namespace {

using test_support::shown;

using test_support::fileText;
using test_support::TempDir;
using test_support::writeFile;

TEST(FilePrinterTest, AppendsAndWritesThroughAtEachLineEnd) {
  TempDir dir;
  const std::string path = dir.file("printer.txt");
  writeFile(path, "earlier\n");
  FilePrinter printer(path);
  EXPECT_EQ(shown(printer.write("Diameter =")), std::nullopt);
  EXPECT_EQ(shown(printer.write(" 3 ")), std::nullopt);
  // The file is read while the printer is still in use. The two pieces so far have no line end, so
  // nothing may have reached it.
  EXPECT_EQ(fileText(path), "earlier\n");
  EXPECT_EQ(shown(printer.write("inches\n")), std::nullopt);
  EXPECT_EQ(fileText(path), "earlier\nDiameter = 3 inches\n");
  EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("unfinished")), std::nullopt);
  // The form feed line is written through like any other, while "unfinished" is held back until
  // finish() because no newline follows it.
  EXPECT_EQ(fileText(path), "earlier\nDiameter = 3 inches\n\f\n");
  EXPECT_EQ(shown(printer.finish()), std::nullopt);
  EXPECT_EQ(fileText(path), "earlier\nDiameter = 3 inches\n\f\nunfinished");
}

TEST(FilePrinterTest, CreatesTheFileOnlyWhenSomethingIsPrinted) {
  TempDir dir;
  const std::string path = dir.file("new.txt");
  {
    FilePrinter idle(path);
    EXPECT_EQ(shown(idle.finish()), std::nullopt);
  }
  // Checked after the idle printer has been both finished and destroyed, so neither step may
  // create an empty file.
  EXPECT_FALSE(std::filesystem::exists(path));
  FilePrinter printer(path);
  EXPECT_EQ(shown(printer.write("line\n")), std::nullopt);
  EXPECT_EQ(fileText(path), "line\n");
}

// The directory "later" does not exist yet, so the first write cannot open the file and its text
// is gone for good. The form feed is needed before the retry: it ends the failed page, and without
// it "kept" would be dropped as the rest of that page.
TEST(FilePrinterTest, RecoversWhenTheFileCanBeOpenedAgain) {
  TempDir dir;
  const std::string path = dir.file("later/printer.txt");
  FilePrinter printer(path);
  EXPECT_NE(shown(printer.write("lost\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt);
  std::filesystem::create_directories(dir.file("later"));
  EXPECT_EQ(shown(printer.write("kept\n")), std::nullopt);
  EXPECT_EQ(fileText(path), "kept\n");
}

}  // namespace
}  // namespace armorpen::platform
