#include "platform/posix/file_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/platform/temp_dir.h"

namespace armorpen::platform {
namespace {

using test_support::fileText;
using test_support::TempDir;
using test_support::writeFile;

TEST(FilePrinterTest, AppendsAndWritesThroughAtEachLineEnd) {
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

TEST(FilePrinterTest, CreatesTheFileOnlyWhenSomethingIsPrinted) {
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

// Each failing page says so once; the next page tries again.
TEST(FilePrinterTest, ReportsAFailureOncePerPage) {
  TempDir dir;
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {"/dev/full", "Printer error: cannot write to \"/dev/full\": No space left on device"},
      {dir.file("missing/printer.txt"),
       "Printer error: cannot open \"" + dir.file("missing/printer.txt") +
           "\": No such file or directory"},
      {dir.file(""), "Printer error: cannot open \"" + dir.file("") + "\": Is a directory"},
  };
  for (const auto& c : cases) {
    FilePrinter printer(c.path);
    EXPECT_EQ(printer.write("line 1\n"), c.message);
    EXPECT_EQ(printer.write("line 2\n"), std::nullopt);
    EXPECT_EQ(printer.write("\f\n"), std::nullopt);
    EXPECT_EQ(printer.write("next page"), std::nullopt);
    EXPECT_EQ(printer.finish(), c.message);
  }
}

TEST(FilePrinterTest, RecoversWhenTheFileCanBeOpenedAgain) {
  TempDir dir;
  const std::string path = dir.file("later/printer.txt");
  FilePrinter printer(path);
  EXPECT_NE(printer.write("lost\n"), std::nullopt);
  EXPECT_EQ(printer.write("\f\n"), std::nullopt);
  std::filesystem::create_directories(dir.file("later"));
  EXPECT_EQ(printer.write("kept\n"), std::nullopt);
  EXPECT_EQ(fileText(path), "kept\n");
}

TEST(FilePrinterTest, FifoWithoutReaderFailsInsteadOfHanging) {
  TempDir dir;
  const std::string path = dir.file("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  FilePrinter printer(path);
  EXPECT_EQ(printer.write("line\n"),
            "Printer error: cannot open \"" + path + "\": No such device or address");
}

}  // namespace
}  // namespace armorpen::platform
