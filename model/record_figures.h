#ifndef ARMORPEN_MODEL_RECORD_FIGURES_H
#define ARMORPEN_MODEL_RECORD_FIGURES_H

// Where the record of a run keeps each figure of kOutputs: the shown
// (rounded) value and, for a figure whose unit changes with the unit
// system, the value before rounding that a metric figure is converted from.
// Every step that copies or converts figures goes through this table, so a
// figure added to kOutputs cannot build until it has its place here.

#include <armorpen/armorpen.h>

#include <cstddef>
#include <iterator>
#include <utility>

#include "model/run_records.h"

namespace armorpen {

struct RecordFigure {
  OutputFigure figure;
  float RunRecord::*shown;
  float RunRecord::*unrounded;  // nullptr where the unit is the same in both systems
};

inline constexpr RecordFigure kRecordFigures[] = {
    {OutputFigure::nbl, &RunRecord::nbl, &RunRecord::nblExact},
    {OutputFigure::nblNoseFirst, &RunRecord::nblNoseFirst, &RunRecord::nblNoseFirstExact},
    {OutputFigure::noseFirstRatio, &RunRecord::noseFirstRatio, nullptr},
    {OutputFigure::velocityRatio, &RunRecord::velocityRatio, nullptr},
    {OutputFigure::energyDensity, &RunRecord::energyDensity, &RunRecord::energyDensityExact},
    {OutputFigure::normalEnergyDensity, &RunRecord::normalEnergyDensity,
     &RunRecord::normalEnergyDensityExact},
    {OutputFigure::energyNbl, &RunRecord::energyNbl, &RunRecord::energyNblExact},
    {OutputFigure::energyRatio, &RunRecord::energyRatio, nullptr},
    {OutputFigure::exitAngle, &RunRecord::exitAngle, nullptr},
    {OutputFigure::deflection, &RunRecord::deflection, nullptr},
    {OutputFigure::remainingVelocity, &RunRecord::remainingVelocity,
     &RunRecord::remainingVelocityExact},
};

constexpr const RecordFigure& recordFigureOf(OutputFigure figure) {
  return kRecordFigures[static_cast<int>(figure)];
}

// Calls f(kOutputs[i], kRecordFigures[i]) for every figure, unrolled: each
// call sees its descriptors as constants, so the member pointers and the
// figure's modes cost no loads (figures are copied by the million).
template <class F, std::size_t... I>
void eachRecordFigure(F&& f, std::index_sequence<I...>) {
  (f(kOutputs[I], kRecordFigures[I]), ...);
}
template <class F>
void eachRecordFigure(F&& f) {
  eachRecordFigure(f, std::make_index_sequence<std::size(kOutputs)>());
}

namespace record_figure_checks {
constexpr bool oneForEachOutput() {
  if (sizeof(kRecordFigures) / sizeof(kRecordFigures[0]) != kOutputCount) return false;
  for (int i = 0; i < kOutputCount; ++i) {
    if (kRecordFigures[i].figure != kOutputs[i].figure) return false;
    if (kRecordFigures[i].shown == nullptr || kOutputs[i].member == nullptr) return false;
    // A metric figure is converted from the unrounded value.
    if (kOutputs[i].unit.changesWithSystem() && kRecordFigures[i].unrounded == nullptr) {
      return false;
    }
  }
  return true;
}
}  // namespace record_figure_checks
static_assert(record_figure_checks::oneForEachOutput(),
              "every figure of kOutputs has its place in the run record, in kOutputs' order");

}  // namespace armorpen

#endif
