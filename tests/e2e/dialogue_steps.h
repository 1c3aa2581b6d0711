#ifndef ARMORPEN_TESTS_E2E_DIALOGUE_STEPS_H
#define ARMORPEN_TESTS_E2E_DIALOGUE_STEPS_H

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "tests/e2e/pty_session.h"

namespace armorpen::e2e {

// The program's questions, as they stand at the end of the screen.
inline constexpr std::array<std::string_view, 7> kEntryPrompts = {
    "Projectile Diameter (Inches): ",
    "Projectile Total Weight (Pounds): ",
    "Plate Thickness (Inches): ",
    "Plate Quality Factor (Dimensionless): ",
    "Obliquity (Degrees) (80 Degrees Maximum): ",
    "Striking Velocity (Feet/Second) (3500 Feet/Second Maximum): ",
    "Percent Elongation of Armor Metal Used (10% Minimum): ",
};
inline constexpr std::string_view kDiameterPrompt = kEntryPrompts[0];
inline constexpr std::string_view kElongationPrompt = kEntryPrompts[6];
inline constexpr std::string_view kPrintQuestion = "Print Copy of Results on Printer (Y or N)? ";
inline constexpr std::string_view kIntroductionQuestion =
    "Print A Header-Only Introduction Page on Printer (Y or N)? ";
inline constexpr std::string_view kTopHalfQuestion =
    "Only Top Half of Page Sent to Printer. Print It by Itself Now? (Y or N) ";
inline constexpr std::string_view kAnotherRunQuestion = "Another Run (Y or N)? ";
inline constexpr std::string_view kLastPageLine =
    "Printing Out Last Unprinted Top Half Page Results to Printer.";

// The options that start the built program, printing to a file of `dir`.
LaunchOptions programOptions(const TempDir& dir, bool underShell = false);
std::string printerFile(const TempDir& dir);

// The mode the program reads entries in or keys in: both without the
// terminal's canonical mode and echo, since the program edits entry lines
// itself. Waiting for it tells that the program has taken the terminal.
enum class TerminalMode { entry, key };

// Waits until the terminal is in the given mode.
::testing::AssertionResult waitForMode(PtySession& session, TerminalMode mode,
                                       milliseconds patience = kPatience);

// Waits for the prompt in the output after byte `from` and for the terminal
// to be ready for it, so keys sent next are read as the user meant them.
::testing::AssertionResult awaitEntryPrompt(PtySession& session, std::string_view prompt, std::size_t from);
::testing::AssertionResult awaitKeyQuestion(PtySession& session, std::string_view question, std::size_t from);

// Answers the seven questions of a run whose diameter question comes in the
// output after byte `from`, each after its prompt came; an empty entry keeps
// the previous value. Leaves the program at the first printer question.
::testing::AssertionResult enterRun(PtySession& session, std::size_t from = 0,
                                    const std::array<std::string, 7>& entries = {});

// A first run printed, without the introduction page: leaves the program at
// its top half page's question (print it by itself now?).
::testing::AssertionResult awaitTopHalfQuestion(PtySession& session);

// A first run whose result sheet fills the top half of a printer page, left
// half-filled: leaves the program at "Another Run (Y or N)? ".
::testing::AssertionResult printTopHalfOnly(PtySession& session);

// What the program writes to standard output for a piped standard input.
struct PipedRun {
  std::string output;
  int status = 0;
};
PipedRun runPiped(const std::string& input, const std::string& printerPath);

}  // namespace armorpen::e2e

#endif
