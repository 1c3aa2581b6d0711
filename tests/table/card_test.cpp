// The penetration card: its figures are the table's solved thickness, its
// layout keeps every text on the page and apart, and its file is a
// complete PDF, PNG or SVG, or no file at all.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "card_layout.h"
#include "chart_plot.h"
#include "command.h"
#include "penetration_card.h"
#include "shell_command.h"
#include "temp_dir.h"
#include "table_program.h"
#include "table_test_support.h"

namespace armorpen::table {
namespace {

using test_support::runTable;

using armorpen::test_support::fileText;
using armorpen::test_support::haveTool;

// Checks a penetration card at three stages: the table of texts built from parsed options, the
// placing of those texts on a page, and the file the whole program writes. The first two stages
// call the library directly on a Command or a hand-made table; the last runs the program and looks
// at its exit status, its error text and the bytes on disk. Tests that need drawing skip
// themselves when PLplot is not built in, while the layout and refusal tests run either way. Files
// go under the test's temporary folder with the process id in their names, so test processes
// running at once do not collide.
int shell(const std::string& command) { return armorpen::test_support::runShellCommand(command); }

// Turns options into a Command without running the program. The pointers in argv point into args,
// which outlives the parse, and there is no reader for standard input, so the options must not ask
// for it. A parse error fails the test but does not stop it: the caller then gets a default
// Command, which is why a caller that goes on to use the card part should assert it first.
Command parsed(const std::vector<std::string>& args) {
  std::vector<const char*> argv{"armorpen-table"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  StringSink out, err;
  ProgramIo io{out, err, nullptr};
  ParseOutcome outcome = parseOptions(static_cast<int>(argv.size()), argv.data(), io);
  EXPECT_FALSE(outcome.error) << *outcome.error;
  return outcome.command ? *outcome.command : Command{};
}

// Thirteen ranges, 0 to 3000 by 250, with no diameter or weight given: the 3 inches and 15 pounds
// that the title tests expect are the program's defaults.
const std::vector<std::string> kGun = {"--muzzle-velocity", "2600", "--range", "0:3000:250",
                                       "--drag", "G1", "--form-factor", "1"};

// Works out each figure twice: once through the card, and once by running the program for a single
// angle with thickness solved. The comparison is of text, so the rounding and the number of digits
// must agree as well as the values.
TEST(CardFiguresTest, EachFigureIsTheTablesSolvedThicknessAtItsRangeAndAngle) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const struct {
    std::vector<std::string> args;
    std::string angles;
  } cases[] = {
      {kGun, "0,30,45,60"},
      {{"--muzzle-velocity", "1800", "--range", "0:20000:2000", "--drag", "G2", "--ballistic-coefficient",
        "1.2", "--diameter", "6", "--weight", "105", "--inclination", "10"},
       "0,20,75"},
      // Past the shot's reach and through thick plate: rows without a figure.
      {{"--muzzle-velocity", "1200", "--range", "0,4000,40000", "--drag", "G1", "--form-factor", "1",
        "--diameter", "1", "--weight", "1"},
       "0,89.5"},
      {{"--units", "metric", "--muzzle-velocity", "790", "--range", "0:3000:500", "--drag", "G1",
        "--form-factor", "1.1"},
       "15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angles);
    std::vector<std::string> cardArgs = c.args;
    // The card options go on a copy, because c.args is used again below for the plain table, where
    // a card option would change the output.
    cardArgs.insert(cardArgs.end(), {"--card", "card.pdf", "--card-obliquities", c.angles});
    const Command command = parsed(cardArgs);
    ASSERT_TRUE(command.card);
    const CardTable card = cardTable(command, "today");
    // Asserted, not expected, since the loop below indexes the card's obliquities by the command's
    // angles.
    ASSERT_EQ(card.obliquities.size(), command.card->angles.size());
    for (std::size_t a = 0; a < command.card->angles.size(); ++a) {
      std::vector<std::string> args = c.args;
      // The card's label ends in a degree sign, which takes two bytes in UTF-8; dropping two bytes
      // turns "30°" into "30", which the option can read.
      args.insert(args.end(), {"--solve", "thickness", "--horizontal-angle", card.obliquities[a].substr(0, card.obliquities[a].size() - 2)});
      const test_support::ProgramRun run = runTable(args);
      const std::vector<test_support::Row> rows = test_support::csvRows(run.out);
      // One row for each range, in the card's order; the loop below relies on this to use r for
      // both.
      ASSERT_EQ(rows.size(), card.ranges.size()) << run.err;
      for (std::size_t r = 0; r < rows.size(); ++r) {
        // The column's name carries the unit in the metric system only, so the lookup has to
        // follow the units of the parsed command.
        const std::string& solved = rows[r].at(command.plan.units == UnitSystem::metric ? "solved_thickness_mm"
                                                                                          : "solved_thickness");
        // A row without a solution has an empty cell in the CSV and a dash on the card.
        EXPECT_EQ(card.figures[r][a], solved.empty() ? "-" : solved) << "row " << r;
        const std::string& range = rows[r].at(command.plan.units == UnitSystem::metric ? "range_m" : "range");
        EXPECT_EQ(card.ranges[r], range);
      }
    }
  }
}

TEST(CardFiguresTest, TheTitleNamesTheGunAndTheSourceOfItsStrikingConditions) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  std::vector<std::string> args = kGun;
  args.insert(args.end(), {"--card", "card.svg"});
  const CardTable byTrajectory = cardTable(parsed(args), "2026-12-31");
  EXPECT_EQ(byTrajectory.title, "Penetration card: 3 inches, 15 pounds, 2600 ft/s");
  // Stops the test here if a line is missing, as the next checks index all three.
  ASSERT_EQ(byTrajectory.subtitle.size(), 3u);
  EXPECT_NE(byTrajectory.subtitle[0].find("Muzzle velocity 2600 ft/s; projectile diameter 3 inches"), std::string::npos)
      << byTrajectory.subtitle[0];
  EXPECT_NE(byTrajectory.subtitle[1].find("drag function G1, form factor 1"), std::string::npos);
  EXPECT_EQ(byTrajectory.subtitle[2], "2026-12-31");

  const std::string dir = ::testing::TempDir() + "armorpen-card-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string gun = dir + "/gun.csv", table = dir + "/range-table.csv";
  // Each stream is a temporary that closes at the end of its statement, so both files are complete
  // before the parse below can read them.
  std::ofstream(gun) << "name,diameter\n3-inch/50 Mark 10,3\n";
  std::ofstream(table) << "range,striking_velocity,angle_of_fall\n0,2600,0\n3000,1500,3.5\n";
  // With a case list the gun's own name takes the place of the title made from its figures, and
  // with a range table the second subtitle line names that file instead of the drag function.
  const CardTable named = cardTable(parsed({"--cases", gun, "--range", "0:3000:1000", "--range-table", table,
                                            "--card", "card.png"}),
                                    "today");
  EXPECT_EQ(named.title, "3-inch/50 Mark 10");
  EXPECT_NE(named.subtitle[1].find("range table \"" + table + "\""), std::string::npos) << named.subtitle[1];
  std::filesystem::remove_all(dir);
}

// Lays out each mix of paper, range count and angle count, from a single figure up to the largest
// card allowed, so both the sparse and the tightest pages are covered.
TEST(CardLayoutTest, EveryTextOnThePageAndClearOfEveryOther) {
  for (const PaperSize& paper : {a4Paper(), letterPaper()}) {
    for (const std::size_t rangeCount : {std::size_t{1}, std::size_t{13}, kMaxCardRanges}) {
      for (const std::size_t angleCount : {std::size_t{1}, std::size_t{4}, kMaxCardAngles}) {
        SCOPED_TRACE(paper.name + " " + std::to_string(rangeCount) + " x " + std::to_string(angleCount));
        CardTable card;
        card.title = "A gun with a long name, 16-inch/50 Mark 7 of the last battleships";
        // The 400 letters hold no blank, so the wrap has to break inside a word.
        card.subtitle = {std::string(400, 'W'), "Striking conditions from a trajectory", "2026-12-31"};
        card.rangeHeading = "Range (yards)";
        card.figureHeading = "Thickest plate penetrated (inches), by obliquity";
        for (std::size_t a = 0; a < angleCount; ++a) card.obliquities.push_back(std::to_string(a * 11) + "\u00b0");
        for (std::size_t r = 0; r < rangeCount; ++r) {
          card.ranges.push_back(std::to_string(r * 1000));
          card.figures.emplace_back(angleCount, "12.34567");
        }
        card.note = "A note under the table.";
        // All figures share one text that nothing else on the card has, so counting it counts the
        // figures: 13 ranges by 4 angles must give 52.
        const CardPage page = layOutCard(card, paper);
        // Every figure is placed; the long lines are wrapped, not dropped.
        EXPECT_EQ(std::count_if(page.texts.begin(), page.texts.end(),
                                [](const PlacedText& t) { return t.text == "12.34567"; }),
                  static_cast<std::ptrdiff_t>(rangeCount * angleCount));
        std::string subtitle;
        // Only pieces of the long line begin with W. Joined in the order they were placed they
        // must give back the line exactly, so a lost, repeated or reordered piece fails.
        for (const PlacedText& t : page.texts) {
          if (t.text.find('W') == 0) subtitle += t.text;
        }
        EXPECT_EQ(subtitle, card.subtitle[0]);
        for (std::size_t i = 0; i < page.texts.size(); ++i) {
          const PlacedText& t = page.texts[i];
          EXPECT_TRUE(t.box.inside(page.width, page.height)) << t.text;
          EXPECT_GE(t.height, 2.5) << t.text;
          // Starting at i + 1 compares each pair once and never a text with itself.
          for (std::size_t j = i + 1; j < page.texts.size(); ++j) {
            EXPECT_FALSE(t.box.overlaps(page.texts[j].box)) << t.text << " | " << page.texts[j].text;
          }
        }
        for (const CardRule& rule : page.rules) {
          // The extra parentheses keep the commas inside the braces from splitting the macro's
          // argument.
          EXPECT_TRUE((PixelBox{rule.x0, rule.y0, rule.x1, rule.y1}.inside(page.width, page.height)));
        }
      }
    }
  }
}

TEST(CardFileTest, PdfPngAndSvgAreCompleteFilesOfTheirKind) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const std::string base = ::testing::TempDir() + "armorpen-card-" + std::to_string(getpid());
  for (const char* extension : {".pdf", ".png", ".svg"}) {
    SCOPED_TRACE(extension);
    const std::string path = base + extension;
    std::vector<std::string> args = kGun;
    args.insert(args.end(), {"--card", path});
    const test_support::ProgramRun run = runTable(args);
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    // The card goes to its file alone; standard output stays empty.
    EXPECT_EQ(run.out, "");
    const std::string bytes = fileText(path);
    if (std::string(extension) == ".pdf") {
      EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
      // The outside tools are optional: where one is not installed, its deeper check is left out
      // and the others still count.
      if (haveTool("pdftotext")) {
        ASSERT_EQ(shell("pdftotext '" + path + "' '" + path + ".txt'"), 0);
        const std::string words = fileText(path + ".txt");
        for (const char* word : {"Penetration card: 3 inches, 15 pounds, 2600 ft/s", "Range (yards)", "6.518", "0.777",
                                 "60\u00b0", "form factor 1"}) {
          EXPECT_NE(words.find(word), std::string::npos) << word << " in\n" << words;
        }
        std::remove((path + ".txt").c_str());
      }
      if (haveTool("pdfinfo")) {
        // The pattern allows only blanks before the 1 and nothing after it, so 10 or 21 pages do
        // not match; the pipeline's status is that of grep.
        EXPECT_EQ(shell("pdfinfo '" + path + "' | grep -q 'Pages: *1$'"), 0);
      }
    } else if (std::string(extension) == ".png") {
      EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    } else {
      EXPECT_NE(bytes.find("<svg"), std::string::npos);
      // The closing tag comes last in an SVG, so finding it shows the drawing was not cut short.
      EXPECT_NE(bytes.find("</svg>"), std::string::npos);
      if (haveTool("xmllint")) {
        EXPECT_EQ(shell("xmllint --noout '" + path + "'"), 0);
      }
    }
    std::remove(path.c_str());
  }
}

TEST(CardFileTest, AFailedWriteLeavesNoFileAndExitsAsAFailedWrite) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const std::string dir = ::testing::TempDir() + "armorpen-card-fail-" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string full = dir + "/full.pdf";
  // Opening /dev/full succeeds and writing to it fails for lack of space, so this case fails
  // during the write, while the missing folder fails before any byte is written.
  std::filesystem::create_symlink("/dev/full", full);
  const struct {
    std::string path;
    const char* why;
  } cases[] = {
      {dir + "/no-such-folder/card.pdf", "No such file or directory"},
      {full, "No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> args = kGun;
    args.insert(args.end(), {"--card", c.path});
    const test_support::ProgramRun run = runTable(args);
    EXPECT_EQ(run.status, kExitWriteFailed);
    EXPECT_NE(run.err.find("armorpen-table: the card \"" + c.path + "\" could not be written: "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
  }
  // Nothing but the link is left in the folder: no drawing half made.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++entries;
  // The one entry is full.pdf itself: a failed write must neither remove the link nor leave
  // another file beside it.
  EXPECT_EQ(entries, 1u);
  // Removes the link and not the device it points to, as remove_all does not follow symbolic
  // links.
  std::filesystem::remove_all(dir);
}

TEST(CardFileTest, RejectedCardRequests) {
  // Each case adds its options to a gun that is accepted by itself, so the refusal comes from what
  // was added. The angles include edges: 90 is refused although 89.5 is accepted above, and 0 to 8
  // makes nine angles where eight fit.
  const struct {
    std::vector<std::string> extra;
    const char* message;
  } cases[] = {
      {{"--card", "card.gif"}, "--card: \"card.gif\" does not end in .pdf, .png or .svg"},
      {{"--card-obliquities", "0,30"}, "--card-obliquities: only with --card"},
      {{"--card", "c.pdf", "--card-obliquities", "0,,30"}, "--card-obliquities: \"\" is not an angle"},
      {{"--card", "c.pdf", "--card-obliquities", "90"}, "--card-obliquities: \"90\" is not an angle"},
      {{"--card", "c.pdf", "--card-obliquities", "0,1,2,3,4,5,6,7,8"}, "at most 8 angles fit a card"},
      {{"--card", "c.pdf", "--plate", "deck"}, "--card: is for the side"},
      {{"--card", "c.pdf", "--horizontal-angle", "10"}, "--horizontal-angle: not with --card"},
      {{"--card", "c.pdf", "--diameter", "3,4"}, "--diameter: takes one value on a card"},
      {{"--card", "c.pdf", "--plot", "c.svg"}, "--card: not with --plot"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = kGun;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const test_support::ProgramRun run = runTable(args);
    EXPECT_EQ(run.status, kExitUsage) << c.message;
    // A build without PLplot may refuse the card for that reason before it reaches the fault under
    // test, so that message is accepted too, but only in such a build.
    const bool refusedWithoutPlplot = !chartsAvailable() && run.err.find("no chart support") != std::string::npos;
    EXPECT_TRUE(run.err.find(c.message) != std::string::npos || refusedWithoutPlplot) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Does not start from kGun, whose --range would make this a table by range and so a valid base
  // for a card.
  const test_support::ProgramRun notByRange = runTable({"--card", "c.pdf", "--velocity", "1000"});
  EXPECT_EQ(notByRange.status, kExitUsage);
  EXPECT_NE(notByRange.err.find("--card: needs a table by range"), std::string::npos) << notByRange.err;
}

}  // namespace
}  // namespace armorpen::table
