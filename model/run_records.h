#ifndef ARMORPEN_MODEL_RUN_RECORDS_H
#define ARMORPEN_MODEL_RUN_RECORDS_H

// RunInputs, RunResults and PenetrationMode are part of the installed
// library interface, so they are defined in its public header.
#include <armorpen/armorpen.h>

namespace armorpen {

// Which half of the printer page the next result sheet goes on:
// 1 = top of a new page, -1 = bottom half below a printed top half.
struct PrinterPageState {
  int pageHalf = 1;
};

}  // namespace armorpen

#endif
