// Users of the library see its public header and nothing behind it. This
// file reaches past the header into the model's own records while linking
// only the library, so it must not compile; the build check that builds it
// passes when the compiler cannot find the header.
#include "model/run_records.h"

int reachPastTheHeader() { return sizeof(armorpen::RunRecord) > 0 ? 0 : 1; }
