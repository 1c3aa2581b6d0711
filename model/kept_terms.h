#ifndef ARMORPEN_MODEL_KEPT_TERMS_H
#define ARMORPEN_MODEL_KEPT_TERMS_H

#include <optional>

namespace armorpen {

// The energy limit of the two nose-first modes above 45 degrees.
struct EnergyLimit {
  float exact = 0;    // energyNblExact
  float rounded = 0;  // energyNbl
  float ratio = 0;    // energyRatio
};

// Terms of the steps after the mode that do not depend on the striking
// velocity, for a sweep that keeps them from run to run while the other
// inputs stay the same (SweepRunner). Each is worked out, by the same code
// as in a single run, when a run first needs it.
struct KeptTerms {
  std::optional<EnergyLimit> energyLimit;
  std::optional<float> turn;          // h of the exit angles: sin(OB) cos(OB)
  std::optional<float> baseFirstTurn; // the same at 45 degrees
};

// The kept value of `slot`, worked out by `compute` the first time; without
// a place to keep it (a single run), simply `compute()`.
template <class T, class Compute>
T keptOr(std::optional<T>* slot, Compute compute) {
  if (slot == nullptr) return compute();
  if (!slot->has_value()) *slot = compute();
  return **slot;
}

}  // namespace armorpen

#endif
