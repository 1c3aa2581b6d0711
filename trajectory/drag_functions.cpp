#include <algorithm>
#include <cctype>

#include <armorpen/trajectory.h>

#include "trajectory/drag_tables.h"

namespace armorpen::trajectory {

std::optional<DragFunction> findDragFunction(std::string_view name) {
  for (const DragFunctionInfo& info : kDragFunctions) {
    if (info.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto c = static_cast<unsigned char>(name[i]);
      if (static_cast<char>(std::toupper(c)) != info.name[i]) same = false;
    }
    if (same) return info.function;
  }
  return std::nullopt;
}

DragTable dragTable(DragFunction function) { return kDragTables[static_cast<int>(function)]; }

double dragCoefficient(DragFunction function, double mach) {
  const DragTable table = dragTable(function);
  const DragPoint* begin = table.points;
  const DragPoint* end = table.points + table.count;
  if (!(mach > begin->mach)) return begin->cd;
  if (mach >= (end - 1)->mach) return (end - 1)->cd;
  // The first point above mach; the one before it is at or below.
  const DragPoint* above =
      std::upper_bound(begin, end, mach, [](double m, const DragPoint& p) { return m < p.mach; });
  const DragPoint* below = above - 1;
  const double t = (mach - below->mach) / (above->mach - below->mach);
  return below->cd + t * (above->cd - below->cd);
}

}  // namespace armorpen::trajectory
