// The POSIX file printer's own failures: the system's words for a full
// device, a missing folder, a directory, a FIFO without a reader.

#include "platform/posix/file_printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/printer_reports.h"
#include "tests/support/temp_dir.h"

namespace armorpen::platform {
namespace {

using test_support::shown;

using test_support::TempDir;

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
    EXPECT_EQ(shown(printer.write("line 1\n")), c.message);
    EXPECT_EQ(shown(printer.write("line 2\n")), std::nullopt);
    EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt);
    EXPECT_EQ(shown(printer.write("next page")), std::nullopt);
    EXPECT_EQ(shown(printer.finish()), c.message);
  }
}

TEST(FilePrinterTest, FifoWithoutReaderFailsInsteadOfHanging) {
  TempDir dir;
  const std::string path = dir.file("fifo");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  FilePrinter printer(path);
  EXPECT_EQ(shown(printer.write("line\n")),
            "Printer error: cannot open \"" + path + "\": No such device or address");
}

}  // namespace
}  // namespace armorpen::platform
