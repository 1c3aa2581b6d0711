#ifndef ARMORPEN_PYTHON_BY_RANGE_H
#define ARMORPEN_PYTHON_BY_RANGE_H

#include <pybind11/pybind11.h>

namespace armorpen::python {

// Adds the tables by range (trajectories, penetration by range, immune
// zones) to the extension module.
void addByRange(pybind11::module_& m);

}  // namespace armorpen::python

#endif
