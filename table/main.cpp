// armorpen-table: tables, sweeps, case lists and inverse solutions of the
// penetration model. See table/table_program.h.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#include <pthread.h>
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "byte_sink.h"
#include "progress_line.h"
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

std::ptrdiff_t readStandardInput(char* buffer, std::size_t capacity, std::string& error) {
  for (;;) {
    const auto n = ::read(STDIN_FILENO, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, 1 << 20)));
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    error = std::strerror(errno);
    return -1;
  }
}

#ifndef _WIN32
// A signal that ends the program while the progress line is on the
// terminal erases it first, so the shell's prompt starts on a clean line.
extern "C" void onEndingSignal(int signalNumber) {
  if (armorpen::table::progressLineOnScreen != 0) {
    static constexpr char kErase[] = "\r\x1b[K";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kErase, sizeof kErase - 1);
  }
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void eraseProgressOnSignals() {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    // A signal ignored by whoever started the program stays ignored.
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
  }
}
#endif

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
#ifdef __GLIBC__
  // The jobs share one allocator arena. Their buffers are reused from chunk
  // to chunk, so they rarely allocate, and an arena of its own for every
  // job would reserve 64 MiB of address space each: a memory limit
  // (ulimit -v) that fits one job would not fit many.
  mallopt(M_ARENA_MAX, 1);
  // Nor does a job need the usual 8 MiB of stack: its calls do not nest
  // deeply.
  pthread_attr_t threads;
  if (pthread_attr_init(&threads) == 0) {
    if (pthread_attr_setstacksize(&threads, std::size_t{1} << 20) == 0) pthread_setattr_default_np(&threads);
    pthread_attr_destroy(&threads);
  }
#endif
#ifndef _WIN32
  eraseProgressOnSignals();
#endif
  // Memory that runs out (a limit set with ulimit -v, a case list too big
  // to hold) ends the program in order: a message and status 1, with
  // whatever was written left whole up to its last complete row.
  std::string failure;
  try {
    return armorpen::table::runTableProgram(argc, argv, io);
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  } catch (const std::exception& error) {
    failure = error.what();
  }
  const std::string line = "armorpen-table: " + failure + "; the output is not complete\n";
  err.write(line.data(), line.size());
  return armorpen::table::kExitWriteFailed;
}
