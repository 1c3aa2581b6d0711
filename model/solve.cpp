// Inverse solutions (armorpen.h): the largest candidate plate or obliquity
// that a shot completely penetrates, the same candidate a run at every
// candidate from the largest down would find, without running them all.
//
// A candidate penetrates when its rounded limit is at most the rounded
// striking velocity. The candidates fall into pieces on which the limit, in
// exact arithmetic, does not fall as the searched input grows
// (model/limit_shape.h proves that for a piece, or the piece is run
// candidate by candidate). The model's limit, rounded at every stored step,
// lies within a relative kLimitTolerance of that exact limit. So once one
// candidate of a piece has a limit above the striking velocity by more than
// twice the tolerance, every larger candidate of the piece fails too. The
// search takes the pieces from the top down, brackets that point in each
// with a few runs, and then runs the candidates below it one by one until
// one penetrates: near the point the exact limit may still lie on either
// side, and each of those candidates is decided by its own run.

#include <algorithm>
#include <cmath>
#include <optional>

#include <armorpen/armorpen.h>

#include "model/ballistic_limit.h"
#include "model/coefficient_tables.h"
#include "model/exit_results.h"
#include "model/limit_shape.h"
#include "model/run_records.h"
#include "model/stored_value.h"

namespace armorpen {
namespace {

// The obliquity candidates are the tenths of a degree from 0 to the
// largest obliquity.
constexpr std::uint64_t kLastObliquityTenth =
    static_cast<std::uint64_t>(inputOf(InputField::obliquity).upper.value * 10.0);
static_assert(kLastObliquityTenth == 800);
constexpr std::uint64_t kTenthsPerStretch =
    static_cast<std::uint64_t>(kObliquityStretchDegrees * 10.0);
static_assert(kTenthsPerStretch * kObliquityStretches == kLastObliquityTenth);

// The limits of a typed thickness in calibres, as the library states them;
// the ends found from them are then checked by the library itself.
constexpr double kMinCalibres = inputOf(InputField::thickness).lower.value;
constexpr double kMaxTypedCalibres = inputOf(InputField::thickness).upper.value;
static_assert(inputOf(InputField::thickness).inCalibres);

// How far the model's limit may lie from the exact one, relative to it. The
// limit is a product of factors each stored as a float, and the searched
// input enters through a handful of them: T/D (whose rounding the power
// shrinks), the half-sine correction (angle, radians, sine and the
// correction each rounded: about 1.2 units of 2^-24 of the correction), the
// obliquity coefficient (the column position, both rows and the blend: at
// most about 25 units, most of them from T/D's rounding magnified by the
// column's slope), the cosine (up to 9 units near 80 degrees) and the
// factor, the limit and the elongation adjustment (one unit each). The sum
// stays below 40 units of 2^-24; 64 leaves room for the library functions'
// own errors, which are far smaller.
constexpr double kLimitTolerance = 64 * 0x1p-24;

// Whether the entry takes a typed plate for the diameter: the test of the
// input check, without the texts it writes for a refusal.
bool acceptsThickness(float thickness, float diameter) {
  return acceptsEntry(InputField::thickness, thickness, diameter);
}

bool positiveAndFinite(double x) { return std::isfinite(x) && x > 0; }

// The ballistic limit at one candidate.
struct Probe {
  std::uint64_t k = 0;
  RunInputs used;  // the inputs as the model used them, clamps applied
  float ratio = 0;  // T/D
  float nblExact = 0;
  bool complete = false;
};

// Candidate k typed into the trial inputs; returns the typed value.
using Place = float (*)(RunInputs& trial, std::uint64_t k);

float placeThickness(RunInputs& trial, std::uint64_t k) { return trial.thickness = thicknessCandidate(k); }
float placeObliquity(RunInputs& trial, std::uint64_t k) { return trial.obliquity = obliquityCandidate(k); }

// Coordinates in which the limit is nearly a straight line in its
// logarithm, for guessing where it crosses the striking velocity: the
// logarithm of the thickness (the limit is about a power of it), and minus
// the logarithm of the cosine of the obliquity (about the limit's share in
// the obliquity factor). `back` turns a coordinate into a candidate.
struct Coordinates {
  double (*along)(std::uint64_t k);
  double (*back)(double x);
};

const Coordinates kThicknessCoordinates{
    [](std::uint64_t k) { return std::log(static_cast<double>(k)); },
    [](double x) { return std::exp(x); }};

constexpr double kRadiansPerTenth = 3.1415927 / 1800.0;
const Coordinates kObliquityCoordinates{
    [](std::uint64_t k) { return -std::log(std::cos(static_cast<double>(k) * kRadiansPerTenth)); },
    [](double x) { return std::acos(std::exp(-x)) / kRadiansPerTenth; }};

// The search of one solution: runs of the limit at candidates, counted.
class LimitSearch {
 public:
  LimitSearch(const RunInputs& in, Place place, const Coordinates& coordinates)
      : in_(in), place_(place), coordinates_(coordinates), tables_(coefficientTables()) {
    deriveProjectileTerms(in, projectile_);
    roundStrikingVelocity(in, projectile_);
    failAbove_ = (double{projectile_.vsRounded} + 0.5) * (1.0 + 3.0 * kLimitTolerance);
    // The factors of the limit that the searched input does not change.
    // Finite and positive, the limit is a finite positive product at every
    // candidate and the tolerance argument holds. Otherwise the limit is
    // NaN, infinite, 0 or negative at every candidate alike, and so is the
    // outcome of the comparison with the striking velocity.
    scales_ = positiveAndFinite(projectile_.weightRatio) && positiveAndFinite(projectile_.scaleFactor) &&
              positiveAndFinite(in.qualityFactor) &&
              (!adjustsForElongation(in) || positiveAndFinite(elongationFactor(in)));
  }

  Probe probe(std::uint64_t k) {
    ++runs_;
    Probe p;
    p.k = k;
    RunInputs trial = in_;
    place_(trial, k);
    p.used = checkInputs(trial).inputs;
    RunRecord record = projectile_;
    derivePlateTerms(p.used, record);
    computeBallisticLimit(p.used, record, tables_);
    p.ratio = record.thicknessRatio;
    p.nblExact = record.nblExact;
    p.complete = isCompletePenetration(record);
    return p;
  }

  // Whether this candidate, and with it every larger one of a piece where
  // the limit rises, surely does not penetrate.
  bool surelyFails(const Probe& p) const { return p.nblExact > failAbove_; }
  // The same when the limit anywhere in the piece is at least `floor` times
  // the limit at p.
  bool surelyFailsAll(const Probe& p, double floor) const { return p.nblExact * floor > failAbove_; }

  bool scales() const { return scales_; }
  std::uint64_t runs() const { return runs_; }
  const CoefficientTables& tables() const { return tables_; }

  // The largest candidate of [a, b] that penetrates, where the limit rises
  // over the piece; `top` may hold the run at b already.
  std::optional<Probe> searchRising(std::uint64_t a, std::uint64_t b, const std::optional<Probe>& top) {
    Probe lo = top && top->k == a ? *top : probe(a);
    if (surelyFails(lo)) return std::nullopt;
    std::optional<Probe> hi;  // a candidate that surely fails; none: b + 1
    if (b > a) {
      const Probe pb = top && top->k == b ? *top : probe(b);
      if (surelyFails(pb)) {
        hi = pb;
      } else {
        lo = pb;
      }
    }
    // Everything from hi up fails; close the bracket [lo, hi] to one step,
    // first by guesses along the coordinates, each tried with its
    // neighbour, then by halving.
    int guesses = 0;
    while (hi && hi->k - lo.k > 1) {
      std::uint64_t k = lo.k + (hi->k - lo.k) / 2;
      const bool guessing = guesses < 3 && lo.nblExact > 0 && std::isfinite(hi->nblExact);
      if (guessing) {
        ++guesses;
        const double xLo = coordinates_.along(lo.k), xHi = coordinates_.along(hi->k);
        const double yLo = std::log(double{lo.nblExact}), yHi = std::log(double{hi->nblExact});
        const double x = xLo + (std::log(failAbove_) - yLo) * (xHi - xLo) / (yHi - yLo);
        const double guess = std::floor(coordinates_.back(x));
        if (std::isfinite(guess)) {
          k = static_cast<std::uint64_t>(std::clamp(guess, static_cast<double>(lo.k + 1),
                                                    static_cast<double>(hi->k - 1)));
        }
      }
      const Probe p = probe(k);
      if (surelyFails(p)) {
        hi = p;
        if (guessing && hi->k - lo.k > 1) {
          const Probe below = probe(hi->k - 1);
          if (surelyFails(below)) {
            hi = below;
          } else {
            lo = below;
          }
        }
      } else {
        lo = p;
        if (guessing && hi->k - lo.k > 1) {
          const Probe above = probe(lo.k + 1);
          if (surelyFails(above)) {
            hi = above;
          } else {
            lo = above;
          }
        }
      }
    }
    return scanDown(a, lo.k, lo);
  }

  // The largest candidate of [a, b] that penetrates, run one by one from b
  // down; `known` may hold the run at one of them.
  std::optional<Probe> scanDown(std::uint64_t a, std::uint64_t b, const std::optional<Probe>& known) {
    for (std::uint64_t k = b;; --k) {
      const Probe p = known && known->k == k ? *known : probe(k);
      if (p.complete) return p;
      if (k == a) return std::nullopt;
    }
  }

 private:
  RunInputs in_;
  Place place_;
  const Coordinates& coordinates_;
  const CoefficientTables& tables_;
  RunRecord projectile_;  // the projectile terms and the rounded striking velocity
  double failAbove_ = 0;
  bool scales_ = false;
  std::uint64_t runs_ = 0;
};

// The smallest k of [lo, hi] where `holds` is true, for a test that is
// false below some k and true from there up, and true at hi. `guess` is
// where to start looking.
template <typename Holds>
std::uint64_t lowestWhere(std::uint64_t lo, std::uint64_t hi, std::uint64_t guess, Holds holds) {
  guess = std::clamp(guess, lo, hi);
  // Bracket: holds(yes), !holds(no) unless no is below lo.
  std::uint64_t yes = hi;
  std::optional<std::uint64_t> no;
  if (holds(guess)) {
    yes = guess;
    for (std::uint64_t step = 1; yes > lo; step *= 2) {
      const std::uint64_t k = yes - std::min(step, yes - lo);
      if (!holds(k)) {
        no = k;
        break;
      }
      yes = k;
    }
  } else {
    no = guess;
    for (std::uint64_t step = 1; yes - *no > 1; step *= 2) {
      const std::uint64_t k = *no + std::min(step, yes - *no - 1);
      if (holds(k)) {
        yes = k;
        break;
      }
      no = k;
    }
  }
  if (!no) return yes;
  while (yes - *no > 1) {
    const std::uint64_t mid = *no + (yes - *no) / 2;
    if (holds(mid)) {
      yes = mid;
    } else {
      no = mid;
    }
  }
  return yes;
}

std::uint64_t thousandthsNear(double inches) {
  return inches > 0 ? static_cast<std::uint64_t>(std::min(inches * 1000.0, 1e18)) : 0;
}

// The solution at candidate k (or at `fallback` when nothing penetrates):
// the run at it in `units`.
Solution finish(const RunInputs& in, UnitSystem units, Place place, const std::optional<Probe>& found,
                std::uint64_t fallback, std::uint64_t runs) {
  Solution solution;
  RunInputs trial = in;
  const float typed = place(trial, found ? found->k : fallback);
  if (found) solution.value = typed;
  solution.results = evaluate(trial, units);
  solution.inputs = checkInputs(trial).inputs;
  solution.evaluations = runs + 1;
  return solution;
}

}  // namespace

float thicknessCandidate(std::uint64_t k) { return storedFloat(static_cast<double>(k) / 1000.0); }
float obliquityCandidate(std::uint64_t k) { return storedFloat(static_cast<double>(k) / 10.0); }

ThicknessCandidates thicknessCandidates(float diameter) {
  ThicknessCandidates range;
  const double d = static_cast<double>(diameter);
  if (!(d > 0) || !std::isfinite(d)) return range;
  // Start from estimates of the two ends and move to the exact ones; the
  // test rises with k because thicknessCandidate(k) never falls.
  const double lowEstimate = std::ceil(kMinCalibres * d * 1000.0);
  const double highEstimate = std::floor(kMaxTypedCalibres * d * 1000.0);
  // Beyond this no solution is asked for; the callers refuse such diameters.
  constexpr double kLargest = 1e15;
  if (highEstimate > kLargest) {
    range.first = 1;
    range.last = static_cast<std::uint64_t>(kLargest);
    return range;
  }
  std::uint64_t first = lowEstimate > 3 ? static_cast<std::uint64_t>(lowEstimate) - 2 : 1;
  std::uint64_t last = static_cast<std::uint64_t>(highEstimate) + 2;
  while (first <= last && !acceptsThickness(thicknessCandidate(first), diameter)) ++first;
  while (last >= first && !acceptsThickness(thicknessCandidate(last), diameter)) --last;
  range.first = first;
  range.last = last;
  return range;
}

Solution solveThickness(const RunInputs& in, UnitSystem units) {
  const ThicknessCandidates candidates = thicknessCandidates(in.diameter);
  if (candidates.empty()) {
    Solution none;
    none.inputs = in;
    return none;
  }
  LimitSearch search(in, placeThickness, kThicknessCoordinates);
  const double diameter = in.diameter;
  const Probe top = search.probe(candidates.last);
  std::optional<Probe> found;
  if (top.complete) found = top;
  if (found || !search.scales()) {
    return finish(in, units, placeThickness, found, candidates.first, search.runs());
  }

  // The plates the entry moves to its clamp are all the same plate, which
  // fails like the top one.
  std::uint64_t b = candidates.last;
  std::optional<Probe> atTop = top;
  if (top.used.thickness != thicknessCandidate(top.k)) {
    const auto clamped = [&](std::uint64_t k) {
      RunInputs trial = in;
      placeThickness(trial, k);
      return checkInputs(trial).inputs.thickness != trial.thickness;
    };
    const std::uint64_t start =
        lowestWhere(candidates.first, b,
                    thousandthsNear(inputOf(InputField::thickness).clamp.from * diameter), clamped);
    RunInputs lowest = in;
    placeThickness(lowest, start);
    if (checkInputs(lowest).inputs.thickness == top.used.thickness) {
      if (start == candidates.first) {
        return finish(in, units, placeThickness, found, candidates.first, search.runs());
      }
      b = start - 1;
      atTop.reset();
    }
  }

  // The thickness ranges from the top down; in each the limit rises.
  const CoefficientTables& tables = search.tables();
  const auto ratioAt = [&](std::uint64_t k) { return storedFloat(double{thicknessCandidate(k)} / diameter); };
  for (;;) {
    const int row = thicknessRangeOf(tables, ratioAt(b));
    std::uint64_t a = candidates.first;
    if (row > 0) {
      const double below = tables.thicknessRangeTable[static_cast<std::size_t>(row) - 1].upperRatio;
      a = lowestWhere(candidates.first, b, thousandthsNear(below * diameter),
                      [&](std::uint64_t k) { return thicknessRangeOf(tables, ratioAt(k)) >= row; });
    }
    found = limitRisesWithThickness(tables, row, ratioAt(a), ratioAt(b), top.used.obliquity)
                ? search.searchRising(a, b, atTop)
                : search.scanDown(a, b, atTop);
    atTop.reset();
    if (found || a == candidates.first) break;
    b = a - 1;
  }
  return finish(in, units, placeThickness, found, candidates.first, search.runs());
}

Solution solveObliquity(const RunInputs& in, UnitSystem units) {
  LimitSearch search(in, placeObliquity, kObliquityCoordinates);
  const Probe top = search.probe(kLastObliquityTenth);
  std::optional<Probe> found;
  if (top.complete) found = top;
  if (found || !search.scales()) return finish(in, units, placeObliquity, found, 0, search.runs());

  // The stretches of the obliquity tables from the top down: the limit is
  // continuous in the obliquity, so a run of stretches where it rises is
  // one piece; any other stretch is a piece of its own, which a bound on
  // the limit's fall within it may still rule out as a whole.
  const CoefficientTables& tables = search.tables();
  std::optional<Probe> atTop = top;
  std::uint64_t b = kLastObliquityTenth;
  int stretch = kObliquityStretches - 1;
  while (!found && stretch >= 0) {
    const bool rises = limitRisesWithObliquity(tables, stretch, top.ratio);
    if (rises) {
      while (stretch > 0 && limitRisesWithObliquity(tables, stretch - 1, top.ratio)) --stretch;
    }
    const std::uint64_t a = static_cast<std::uint64_t>(stretch) * kTenthsPerStretch;
    if (rises) {
      found = search.searchRising(a, b, atTop);
    } else {
      const Probe bottom = search.probe(a);
      if (!search.surelyFailsAll(bottom, obliquityStretchFloor(tables, stretch, top.ratio))) {
        if (b > a) found = search.scanDown(a + 1, b, atTop);
        if (!found && bottom.complete) found = bottom;
      }
    }
    atTop.reset();
    if (a == 0) break;
    b = a - 1;
    --stretch;
  }
  return finish(in, units, placeObliquity, found, 0, search.runs());
}

}  // namespace armorpen
