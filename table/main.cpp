// armorpen-table: tables, sweeps and inverse solutions of the penetration
// model. See table/table_program.h.

#include <unistd.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "output_buffer.h"
#include "table_program.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // The program's bytes are the same as on any other system: the C
  // runtime's text mode would turn every "\n" into "\r\n" (and CSV's own
  // "\r\n" into "\r\r\n"). A console shows a bare "\n" as a line end too.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  armorpen::table::FdSink out(STDOUT_FILENO);
  armorpen::table::FdSink err(STDERR_FILENO);
  return armorpen::table::runTableProgram(argc, argv, out, err);
}
