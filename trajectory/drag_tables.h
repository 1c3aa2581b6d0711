#ifndef ARMORPEN_TRAJECTORY_DRAG_TABLES_H
#define ARMORPEN_TRAJECTORY_DRAG_TABLES_H

#include <armorpen/trajectory.h>

namespace armorpen::trajectory {

// The points of each drag function, in the order of DragFunction (written
// at build time from drag-functions.csv).
extern const DragTable kDragTables[kDragFunctionCount];

}  // namespace armorpen::trajectory

#endif
