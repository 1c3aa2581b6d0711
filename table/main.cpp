// armorpen-table: tables, sweeps and inverse solutions of the penetration
// model. See table/table_program.h.

#include <unistd.h>

#include "output_buffer.h"
#include "table_program.h"

int main(int argc, char** argv) {
  armorpen::table::FdSink out(STDOUT_FILENO);
  armorpen::table::FdSink err(STDERR_FILENO);
  return armorpen::table::runTableProgram(argc, argv, out, err);
}
