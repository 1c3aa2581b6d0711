/*
 * Writes to printers whose output fails and checks when the failure is reported. shown turns each
 * result into an optional message, empty when there is nothing to say. A form feed line ends the
 * page, so the next failure is reported again.
 */
#include "platform/windows/file_printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "text/quoted.h"
#include "tests/support/printer_reports.h"
#include "tests/support/temp_dir.h"

namespace armorpen::platform {
namespace {

using test_support::shown;

using test_support::fileText;
using test_support::TempDir;

// A failing page says so once, in one line; the next page tries again.
TEST(WindowsFilePrinterTest, ReportsAFailureOncePerPageAndRecovers) {
  TempDir dir;
  // The directory does not exist yet, so opening the file fails until create_directories runs
  // below.
  const std::string path = dir.file("later/printer.txt");
  FilePrinter printer(path);
  const std::optional<std::string> failure = shown(printer.write("lost\n"));
  ASSERT_TRUE(failure.has_value());
  // rfind from position 0 matches only at the start; whatever follows the last colon is left open.
  EXPECT_EQ(failure->rfind("Printer error: cannot open " + text::quoteWindowsPath(path) + ": ", 0), 0u)
      << *failure;
  // The path as the user wrote it, its backslashes single.
  EXPECT_NE(failure->find("\"" + path + "\""), std::string::npos) << *failure;
  EXPECT_EQ(failure->find('\n'), std::string::npos) << *failure;
  EXPECT_EQ(shown(printer.write("lost too\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt);
  std::filesystem::create_directories(dir.file("later"));
  EXPECT_EQ(shown(printer.write("kept\n")), std::nullopt);
  // Text from failed writes is dropped, not queued, so only the last write is in the file.
  EXPECT_EQ(fileText(path), "kept\n");
}

TEST(UnavailablePrinterTest, SaysSoOncePerPage) {
  UnavailablePrinter printer(PrinterReport::fault("PDF files need cairo, not available in this cross build"));
  EXPECT_EQ(shown(printer.write("** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **\n")),
            "Printer error: PDF files need cairo, not available in this cross build");
  EXPECT_EQ(shown(printer.write("line\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt);
  EXPECT_EQ(shown(printer.write("  **INPUTS:\n")), "Printer error: PDF files need cairo, not available in this cross build");
  // This page's failure has already been reported, so its closing form feed stays silent.
  EXPECT_EQ(shown(printer.write("\f\n")), std::nullopt);
  EXPECT_EQ(shown(printer.finish()), std::nullopt);
}

}  // namespace
}  // namespace armorpen::platform
