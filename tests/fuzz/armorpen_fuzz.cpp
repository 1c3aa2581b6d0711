// Fuzz target: any bytes as the standard input of a piped session, with the
// in-memory console and printer. Whatever they are, the program must come to
// its end (the end of the input ends it) without a crash, a hang or a
// sanitizer report, and end in order.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialogue/program_flow.h"
#include "tests/support/memory_devices.h"

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "armorpen fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  armorpen::test_support::MemorySession session(std::string(reinterpret_cast<const char*>(data), size));
  const armorpen::SessionOutcome outcome = armorpen::runProgram(session.devices);

  if (outcome.signalNumber != 0) broken("a piped session from memory ended by a signal");
  if (outcome.exitStatus == armorpen::kExitAtEndOfInput) {
    if (session.input.remaining() != 0) broken("ended at the end of input with input left");
  } else if (outcome.exitStatus != armorpen::kExitAfterLastRun) {
    broken("unknown exit status");
  }
  // Either way the end ejects a half-filled page: what was printed ends
  // with a form feed line.
  const std::string printed = session.printerOutput();
  if (!printed.empty() && !printed.ends_with("\f\n")) broken("the last printer page was not ejected");
  return 0;
}
