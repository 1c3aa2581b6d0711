#ifndef ARMORPEN_TABLE_TABLE_PROGRAM_H
#define ARMORPEN_TABLE_TABLE_PROGRAM_H

// armorpen-table: the penetration model over sweeps and case lists of its
// seven inputs, as CSV, TSV or JSON Lines (or a chart), with inverse
// solutions for the thickness and the obliquity. The program's main() only
// hands its arguments, standard streams and environment to runTableProgram.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "byte_sink.h"

namespace armorpen::table {

// Exit statuses.
enum ExitStatus : int {
  kExitSuccess = 0,
  kExitWriteFailed = 1,   // the table or chart could not be written completely
  kExitUsage = 2,         // a rejected option, value or case list; nothing was written
  kExitAllRejected = 3,   // rows were written, but every one of them was rejected
};

// The default bound on the rows of one command (--max-rows raises it); a
// row of --solve counts as one.
inline constexpr std::uint64_t kDefaultMaxRows = 10'000'000;

// What the program works with besides its arguments.
struct ProgramIo {
  ByteSink& out;
  ByteSink& err;
  // The next piece of standard input, for --cases -: fills the buffer and
  // gives the bytes read, 0 at its end, or -1 when it cannot be read
  // (errno-style text in `readError`).
  std::function<std::ptrdiff_t(char* buffer, std::size_t capacity, std::string& readError)> readStandardInput;
  bool errIsTerminal = false;  // progress lines only on a terminal
  std::chrono::steady_clock::duration progressDelay = std::chrono::seconds(1);
  unsigned processors = 1;     // the default of --jobs
};

// Runs the program with `argv[0..argc)`. Returns the exit status. A
// rejected command writes nothing to `io.out`.
int runTableProgram(int argc, const char* const* argv, const ProgramIo& io);

}  // namespace armorpen::table

#endif
