#include "platform/windows/file_printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/quoted.h"
#include "tests/platform/temp_dir.h"

namespace armorpen::platform {
namespace {

using test_support::fileText;
using test_support::TempDir;
using test_support::writeFile;

TEST(WindowsFilePrinterTest, AppendsTheBytesAndWritesThroughAtEachLineEnd) {
  TempDir dir;
  const std::string path = dir.file("printer.txt");
  writeFile(path, "earlier\n");
  FilePrinter printer(path);
  EXPECT_EQ(printer.write("Diameter ="), std::nullopt);
  EXPECT_EQ(printer.write(" 3 "), std::nullopt);
  EXPECT_EQ(fileText(path), "earlier\n");
  EXPECT_EQ(printer.write("inches\n"), std::nullopt);
  EXPECT_EQ(fileText(path), "earlier\nDiameter = 3 inches\n");
  EXPECT_EQ(printer.write("\f\n"), std::nullopt);
  EXPECT_EQ(printer.write("unfinished"), std::nullopt);
  EXPECT_EQ(fileText(path), "earlier\nDiameter = 3 inches\n\f\n");
  EXPECT_EQ(printer.finish(), std::nullopt);
  EXPECT_EQ(fileText(path), "earlier\nDiameter = 3 inches\n\f\nunfinished");
}

TEST(WindowsFilePrinterTest, CreatesTheFileOnlyWhenSomethingIsPrinted) {
  TempDir dir;
  const std::string path = dir.file("new.txt");
  {
    FilePrinter idle(path);
    EXPECT_EQ(idle.finish(), std::nullopt);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  FilePrinter printer(path);
  EXPECT_EQ(printer.write("line\n"), std::nullopt);
  EXPECT_EQ(fileText(path), "line\n");
}

// A failing page says so once, in one line; the next page tries again.
TEST(WindowsFilePrinterTest, ReportsAFailureOncePerPageAndRecovers) {
  TempDir dir;
  const std::string path = dir.file("later/printer.txt");
  FilePrinter printer(path);
  const std::optional<std::string> failure = printer.write("lost\n");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->rfind("Printer error: cannot open " + platform::quoteName(path) + ": ", 0), 0u)
      << *failure;
  EXPECT_EQ(failure->find('\n'), std::string::npos) << *failure;
  EXPECT_EQ(printer.write("lost too\n"), std::nullopt);
  EXPECT_EQ(printer.write("\f\n"), std::nullopt);
  std::filesystem::create_directories(dir.file("later"));
  EXPECT_EQ(printer.write("kept\n"), std::nullopt);
  EXPECT_EQ(fileText(path), "kept\n");
}

TEST(UnavailablePrinterTest, SaysSoOncePerPage) {
  UnavailablePrinter printer("PDF files need cairo, not available in this cross build");
  EXPECT_EQ(printer.write("** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **\n"),
            "PDF files need cairo, not available in this cross build");
  EXPECT_EQ(printer.write("line\n"), std::nullopt);
  EXPECT_EQ(printer.write("\f\n"), std::nullopt);
  EXPECT_EQ(printer.write("  **INPUTS:\n"), "PDF files need cairo, not available in this cross build");
  EXPECT_EQ(printer.write("\f\n"), std::nullopt);
  EXPECT_EQ(printer.finish(), std::nullopt);
}

}  // namespace
}  // namespace armorpen::platform
