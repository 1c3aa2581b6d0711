/*
 * Reads drag coefficients off tables of points by linear interpolation, and hands out the same
 * curve as separate linear pieces. Both routes search with upper_bound, so a table must be sorted
 * by rising Mach number. They number intervals differently: dragCoefficient counts from the lower
 * point, so its interval i is piece i + 1 of dragPieceIndex and dragPiece, whose piece 0 lies
 * before the first point.
 */
#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>

#include <armorpen/trajectory.h>

#include "trajectory/drag_tables.h"
#include "trajectory/flight_model.h"

namespace armorpen::trajectory {

std::optional<DragFunction> findDragFunction(std::string_view name) {
  for (const DragFunctionInfo& info : kDragFunctions) {
    if (info.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto c = static_cast<unsigned char>(name[i]);
      // Only the caller's name is raised to capitals, so a table name holding a small letter would
      // match nothing.
      if (static_cast<char>(std::toupper(c)) != info.name[i]) same = false;
    }
    if (same) return info.function;
  }
  return std::nullopt;
}

DragTable dragTable(DragFunction function) { return kDragTables[static_cast<int>(function)]; }

double dragCoefficient(DragFunction function, double mach) {
  std::size_t hint = 0;
  return dragCoefficient(function, mach, hint);
}

double dragCoefficient(DragFunction function, double mach, std::size_t& hint) {
  const DragTable table = dragTable(function);
  const DragPoint* points = table.points;
  const std::size_t count = table.count;
  // Negated so that NaN takes the first coefficient too. Past these two returns mach lies strictly
  // inside the table, so the search below cannot land on either end; the returns leave the hint as
  // it was.
  if (!(mach > points[0].mach)) return points[0].cd;
  if (mach >= points[count - 1].mach) return points[count - 1].cd;
  // The interval [below, below + 1] holding mach: from the hint, a step or
  // two either way, else a binary search.
  std::size_t below = hint < count - 1 ? hint : 0;
  if (points[below].mach > mach || points[below + 1].mach <= mach) {
    if (below + 2 < count && points[below + 1].mach <= mach && points[below + 2].mach > mach) {
      ++below;
    } else if (below > 0 && points[below - 1].mach <= mach && points[below].mach > mach) {
      --below;
    } else {
      const DragPoint* above = std::upper_bound(points, points + count, mach,
                                                [](double m, const DragPoint& p) { return m < p.mach; });
      below = static_cast<std::size_t>(above - points) - 1;
    }
  }
  hint = below;
  const DragPoint& a = points[below];
  const DragPoint& b = points[below + 1];
  // With points (1.0, 0.4) and (1.2, 0.5), Mach 1.05 gives t = 0.25 and a coefficient of 0.425.
  const double t = (mach - a.mach) / (b.mach - a.mach);
  return a.cd + t * (b.cd - a.cd);
}

std::size_t dragPieceIndex(DragFunction function, double mach) {
  const DragTable table = dragTable(function);
  const DragPoint* points = table.points;
  if (!(mach >= points[0].mach)) return 0;
  const DragPoint* above = std::upper_bound(points, points + table.count, mach,
                                            [](double m, const DragPoint& p) { return m < p.mach; });
  return static_cast<std::size_t>(above - points);
}

DragPiece dragPiece(DragFunction function, std::size_t index) {
  const DragTable table = dragTable(function);
  assert(index <= table.count);
  DragPiece piece;
  piece.index = index;
  // Equal end points make DragPiece::at() return a constant, and the infinite bound means no
  // finite Mach number leaves the piece on that side.
  if (index == 0) {
    piece.from = -HUGE_VAL;
    piece.to = table.points[0].mach;
    piece.a = piece.b = table.points[0];
  } else if (index == table.count) {
    piece.from = table.points[table.count - 1].mach;
    piece.to = HUGE_VAL;
    piece.a = piece.b = table.points[table.count - 1];
  } else {
    piece.a = table.points[index - 1];
    piece.b = table.points[index];
    piece.from = piece.a.mach;
    piece.to = piece.b.mach;
  }
  return piece;
}

}  // namespace armorpen::trajectory
