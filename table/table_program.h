#ifndef ARMORPEN_TABLE_TABLE_PROGRAM_H
#define ARMORPEN_TABLE_TABLE_PROGRAM_H

// armorpen-table: the penetration model over sweeps of its seven inputs,
// as CSV or JSON Lines, with inverse solutions for the thickness and the
// obliquity. The program's main() only hands its arguments and standard
// output and error to runTableProgram.

#include <cstdint>

#include "output_buffer.h"

namespace armorpen::table {

// Exit statuses.
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitWriteFailed = 1,  // the table could not be written completely
  kExitUsage = 2,        // a rejected option or value; nothing was written
};

// The default bound on the rows of one command (--max-rows raises it).
inline constexpr std::uint64_t kDefaultMaxRows = 10'000'000;

// The most plates one row of --solve thickness may scan (6000 candidates
// per inch of diameter): diameters above about 1666 inches are refused.
inline constexpr std::uint64_t kMaxThicknessScan = 10'000'000;

// Runs the program with `argv[0..argc)`. The table goes to `out`, messages
// to `err` (one line each); --help and --version write to `out`. Returns
// the exit status. A rejected command writes nothing to `out`.
int runTableProgram(int argc, const char* const* argv, ByteSink& out, ByteSink& err);

}  // namespace armorpen::table

#endif
