/*
 * Runs the model steps of one shot in two halves, split by whether a result depends on the
 * striking velocity. A single run does both on a fresh record. A sweep keeps the first half and
 * repeats only the second, so inputs differing only in velocity, say 2000 then 2100, skip the
 * first.
 */
#include "model/run_model.h"

#include <cstring>

#include "model/ballistic_limit.h"
#include "model/energy.h"
#include "model/exit_results.h"
#include "model/nose_first.h"
#include "model/stored_value.h"

namespace armorpen {
namespace {

// The same bits: -0 and 0 count as different inputs here, so a kept half
// is only ever used for inputs it was worked out from.
bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameExceptVelocity(const RunInputs& a, const RunInputs& b) {
  for (const InputDescriptor& input : kInputs) {
    if (input.field == InputField::strikingVelocity) continue;
    if (!sameFloat(a.*input.member, b.*input.member)) return false;
  }
  return true;
}

}  // namespace

void computeVelocityFreeResults(const RunInputs& in, RunRecord& out, const CoefficientTables& tables) {
  computeBallisticLimit(in, out, tables);
  computeNoseFirstLimit(in, out, tables);
  computeEnergyDensity(in, out);
  computeNoseFirstRatio(out);
  out.obliquityRounded = roundedToTenths(in.obliquity);
}

void computeVelocityResults(const RunInputs& in, RunRecord& out, KeptTerms* kept) {
  roundStrikingVelocity(in, out);
  classifyPenetration(in, out);
  computeVelocityRatio(out);
  computeEnergyLimit(in, out, kept);
  // A reused record may hold exit figures from a complete penetration, which would otherwise
  // survive into an incomplete one.
  clearExitResults(out);
  if (isCompletePenetration(out)) {
    computeExitAngles(in, out, kept);
    computeRemainingVelocity(in, out);
  }
}

void computeRunResults(const RunInputs& in, RunRecord& out, const CoefficientTables& tables) {
  computeVelocityFreeResults(in, out, tables);
  computeVelocityResults(in, out);
}

RunRecord evaluateRun(const RunInputs& in, const CoefficientTables& tables) {
  RunRecord out;
  deriveProjectileTerms(in, out);
  derivePlateTerms(in, out);
  computeRunResults(in, out, tables);
  return out;
}

const RunRecord& SweepRunner::run(const RunInputs& in, const CoefficientTables& tables) {
  // Only inputs are compared, so the kept half assumes the same tables on every call.
  if (!holdsBase_ || !sameExceptVelocity(in, baseInputs_)) {
    base_ = RunRecord{};
    deriveProjectileTerms(in, base_);
    derivePlateTerms(in, base_);
    computeVelocityFreeResults(in, base_, tables);
    kept_ = KeptTerms{};
    baseInputs_ = in;
    holdsBase_ = true;
  }
  // Working on a copy keeps base_ free of velocity results; energyRatio, not written in every
  // mode, thus starts at 0 each run. The next call overwrites the returned record.
  record_ = base_;
  computeVelocityResults(in, record_, &kept_);
  return record_;
}

}  // namespace armorpen
