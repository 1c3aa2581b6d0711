// armorpen-table: tables, sweeps, case lists and inverse solutions of the
// penetration model. See table/table_program.h.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "output_buffer.h"
#include "table_program.h"

namespace {

// The processors this process may run on.
unsigned availableProcessors() {
#ifdef CPU_COUNT
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&set));
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? n : 1;
}

std::optional<std::string> readStandardInput(std::string& error) {
  std::string text;
  char block[1 << 16];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return std::nullopt;
    }
    if (n == 0) return text;
    text.append(block, static_cast<std::size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The program's bytes are the same as on any other system: the C
  // runtime's text mode would turn every "\n" into "\r\n" (and CSV's own
  // "\r\n" into "\r\r\n"). A console shows a bare "\n" as a line end too.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
#ifndef _WIN32
  // A table that reaches the file-size limit (ulimit -f) is a failed write,
  // reported with status 1, not a kill by SIGXFSZ.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  armorpen::table::FdSink out(STDOUT_FILENO);
  armorpen::table::FdSink err(STDERR_FILENO);
  armorpen::table::ProgramIo io{out, err, readStandardInput};
  io.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
  io.processors = availableProcessors();
  return armorpen::table::runTableProgram(argc, argv, io);
}
