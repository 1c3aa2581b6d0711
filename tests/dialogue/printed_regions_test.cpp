// Every printer piece of a session goes on the region of its page that the
// printed text says it belongs to: a sheet with the page header on the top
// half, a sheet without it on the bottom half, and the introduction page
// below a top half on the same page, or on the whole paper of a page of
// its own. Page-drawing printers place the lines by these regions alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogue/program_flow.h"
#include "tests/support/memory_devices.h"

namespace armorpen {
namespace {

std::string sessionScript(const std::string& name) {
  std::ifstream in(std::string(ARMORPEN_SESSIONS_DIR) + "/" + name + ".script", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PrintedRegionsTest, EachPieceGoesOnTheRegionItsTextBelongsTo) {
  int pieces = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ARMORPEN_SESSIONS_DIR)) {
    if (entry.path().extension() != ".script") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    test_support::MemorySession session(sessionScript(name));
    runProgram(session.devices);
    const std::string& printed = session.printer.text();
    for (const auto& mark : session.printer.regions()) {
      ++pieces;
      const std::string piece = printed.substr(mark.at);
      // Whether the page this piece is on already holds a top sheet: the
      // text since the last form feed before the piece.
      const std::string before = printed.substr(0, mark.at);
      const std::size_t formFeed = before.rfind('\f');
      const std::string pageSoFar = formFeed == std::string::npos ? before : before.substr(formFeed + 1);
      const bool pageHasTop = pageSoFar.find("** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **") != std::string::npos;
      PageRegion expected = PageRegion::whole;
      if (piece.starts_with("** ARMORPEN PROGRAM RESULTS PRINTOUT PAGE **")) {
        expected = PageRegion::top;
      } else if (piece.starts_with("  **INPUTS:")) {
        expected = PageRegion::bottom;
      } else {
        ASSERT_TRUE(piece.starts_with("NAVY BALLISTIC LIMIT")) << piece.substr(0, 40);
        expected = pageHasTop ? PageRegion::bottom : PageRegion::whole;
      }
      EXPECT_EQ(mark.region, expected) << piece.substr(0, 40);
    }
  }
  EXPECT_GT(pieces, 5) << "the sessions print sheets and introduction pages";
}

}  // namespace
}  // namespace armorpen
