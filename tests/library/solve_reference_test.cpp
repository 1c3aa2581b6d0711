// The inverse solutions against the plain scan they replace: every
// candidate run from the largest down, the first that penetrates is the
// answer. Over a grid that puts the solution into every thickness range,
// every stretch of the obliquity tables, the base-first region and every
// penetration mode, in both unit systems, the solutions must be the scan's
// exactly: the same value, the same inputs and the same figures.

#include <armorpen/armorpen.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace armorpen {
namespace {

// The scan: what the solutions are defined to be.
template <typename Place>
Solution scanEveryCandidate(const RunInputs& in, UnitSystem units, std::uint64_t first,
                            std::uint64_t last, Place place) {
  Solution solution;
  solution.inputs = in;
  if (last < first) return solution;
  RunInputs trial = in;
  for (std::uint64_t k = last;; --k) {
    const float typed = place(trial, k);
    solution.results = evaluate(trial, units);
    if (solution.results.complete) {
      solution.value = typed;
      break;
    }
    if (k == first) break;
  }
  solution.inputs = checkInputs(trial).inputs;
  return solution;
}

Solution scanThickness(const RunInputs& in, UnitSystem units) {
  const ThicknessCandidates c = thicknessCandidates(in.diameter);
  return scanEveryCandidate(in, units, c.first, c.last, [](RunInputs& t, std::uint64_t k) {
    return t.thickness = thicknessCandidate(k);
  });
}

Solution scanObliquity(const RunInputs& in, UnitSystem units) {
  return scanEveryCandidate(in, units, 0, 800, [](RunInputs& t, std::uint64_t k) {
    return t.obliquity = obliquityCandidate(k);
  });
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string describe(const RunInputs& in, UnitSystem units) {
  std::ostringstream text;
  text.precision(9);
  for (const InputDescriptor& input : kInputs) text << input.name << '=' << in.*input.member << ' ';
  text << (units == UnitSystem::metric ? "metric" : "imperial");
  return text.str();
}

// The solution equals the scan's in every field.
void expectSameSolution(const Solution& fast, const Solution& scan, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(fast.value.has_value(), scan.value.has_value());
  if (scan.value) {
    EXPECT_TRUE(sameBits(*fast.value, *scan.value)) << *fast.value << " vs " << *scan.value;
  }
  for (const InputDescriptor& input : kInputs) {
    EXPECT_TRUE(sameBits(fast.inputs.*input.member, scan.inputs.*input.member)) << input.name;
  }
  for (const OutputDescriptor& output : kOutputs) {
    if (output.member == nullptr) continue;
    EXPECT_TRUE(sameBits(fast.results.*output.member, scan.results.*output.member)) << output.column;
  }
  EXPECT_EQ(fast.results.complete, scan.results.complete);
  EXPECT_EQ(fast.results.mode, scan.results.mode);
}

RunInputs shot(float diameter, float weightPerCube, float quality, float elongation) {
  RunInputs in;
  in.diameter = diameter;
  in.weight = storedFloat(weightPerCube * double{diameter} * diameter * diameter);
  in.qualityFactor = quality;
  in.percentElongation = elongation;
  return in;
}

// The striking velocity whose rounded value is the limit at `in`, in feet
// per second, within the table's velocities; a velocity a little off the
// limit moves the solution to either side of it.
float velocityAtLimit(const RunInputs& in, float offset) {
  const float v = storedFloat(double{evaluate(in).nbl} + offset);
  return std::fmin(std::fmax(v, 1.0f), 3500.0f);
}

// The thickness ranges' upper bounds in calibres, as the model's table has
// them, and T/D targets inside and at the edges of each.
const double kRangeTops[] = {0.01156, 0.05, 0.075, 0.1, 0.2549, 0.47931, 1, 2, 3, 4, 6};

std::vector<double> ratioTargets() {
  std::vector<double> targets;
  double below = 0.0012;
  for (double top : kRangeTops) {
    targets.push_back(below + (top - below) * 0.5);
    targets.push_back(top * 0.9995);
    targets.push_back(top * 1.0005);
    below = top;
  }
  return targets;
}

// Which thickness range T/D falls in (0-based), as the model selects it.
int rangeOf(float ratio) {
  int row = 0;
  while (row < 10 && static_cast<float>(kRangeTops[row]) < ratio) ++row;
  return row;
}

struct Shooter {
  float diameter;
  float weightPerCube;
  float quality;
  float elongation;
};

// Diameters from small to large (the elongation adjustment above 8
// inches), light and heavy shot, weak and strong plates.
const Shooter kShooters[] = {
    {0.5f, 0.55f, 1.0f, 25.0f}, {3.0f, 0.556f, 1.0f, 25.0f}, {3.0f, 0.3f, 1.25f, 25.0f},
    {1.5f, 0.9f, 0.8f, 25.0f},  {8.5f, 0.5f, 1.0f, 12.0f},   {4.5f, 0.48f, 1.1f, 25.0f},
};

// Both obliquity tables, the edges of the base-first region and 80 degrees,
// which the model takes as 79.9999.
const float kObliquities[] = {0.0f,  2.5f,  12.5f, 33.3f, 44.9f, 45.0f, 52.0f, 61.2f,
                              65.1f, 66.6f, 67.5f, 67.6f, 72.4f, 77.7f, 80.0f};

TEST(SolveAgainstScanTest, ThicknessSolutionsAreTheScans) {
  std::set<int> ranges;
  std::set<int> modes;
  int cases = 0;
  const std::vector<double> targets = ratioTargets();
  for (std::size_t o = 0; o < std::size(kObliquities); ++o) {
    for (std::size_t t = 0; t < targets.size(); ++t) {
      const Shooter& s = kShooters[(o + t) % std::size(kShooters)];
      RunInputs in = shot(s.diameter, s.weightPerCube, s.quality, s.elongation);
      in.obliquity = checkInputs(in).accepted() ? kObliquities[o] : 0.0f;
      in = checkInputs(in).inputs;
      RunInputs at = in;
      at.thickness = storedFloat(targets[t] * s.diameter);
      if (!checkInputs(at).accepted()) continue;
      const float offset = static_cast<float>(static_cast<int>((o + t) % 3) - 1);
      in.strikingVelocity = velocityAtLimit(checkInputs(at).inputs, offset);
      const UnitSystem units = (o + t) % 4 == 0 ? UnitSystem::metric : UnitSystem::imperial;
      const Solution fast = solveThickness(in, units);
      const Solution scan = scanThickness(in, units);
      expectSameSolution(fast, scan, describe(in, units));
      if (scan.value) {
        ranges.insert(rangeOf(storedFloat(double{scan.inputs.thickness} / scan.inputs.diameter)));
        modes.insert(static_cast<int>(scan.results.mode));
      }
      ++cases;
    }
  }
  // The grid reached what it is meant to: every range and every mode.
  EXPECT_EQ(ranges.size(), 11u);
  EXPECT_EQ(modes.size(), 4u);
  EXPECT_GT(cases, 0);
}

TEST(SolveAgainstScanTest, ObliquitySolutionsAreTheScans) {
  std::set<int> stretches;
  std::set<int> modes;
  const std::vector<double> targets = ratioTargets();
  for (std::size_t t = 0; t < targets.size(); ++t) {
    for (int stretch = 0; stretch < 32; ++stretch) {
      const Shooter& s = kShooters[(t + static_cast<std::size_t>(stretch)) % std::size(kShooters)];
      RunInputs in = shot(s.diameter, s.weightPerCube, s.quality, s.elongation);
      in.thickness = storedFloat(targets[t] * s.diameter);
      if (!checkInputs(in).accepted()) continue;
      in = checkInputs(in).inputs;
      RunInputs at = in;
      at.obliquity = storedFloat(2.5 * stretch + 0.3 + 1.9 * ((t * 7 + static_cast<std::size_t>(stretch)) % 5) / 4.0);
      at = checkInputs(at).inputs;
      const float offset = static_cast<float>(static_cast<int>((t + static_cast<std::size_t>(stretch)) % 3) - 1);
      in.strikingVelocity = velocityAtLimit(at, offset);
      const UnitSystem units = (t + static_cast<std::size_t>(stretch)) % 4 == 1 ? UnitSystem::metric
                                                                              : UnitSystem::imperial;
      const Solution fast = solveObliquity(in, units);
      const Solution scan = scanObliquity(in, units);
      expectSameSolution(fast, scan, describe(in, units));
      if (scan.value) {
        stretches.insert(static_cast<int>(std::floor(*scan.value / 2.5f)));
        modes.insert(static_cast<int>(scan.results.mode));
      }
    }
  }
  EXPECT_GE(stretches.size(), 32u);
  EXPECT_EQ(modes.size(), 4u);
}

// Shots whose answers lie at the ends or nowhere: penetrated even at the
// top, not even at the bottom, a limit made negative by the elongation
// adjustment, tiny and huge projectiles.
TEST(SolveAgainstScanTest, EndsAndOddShots) {
  const RunInputs odd[] = {
      shot(3, 0.556f, 0.01f, 25), shot(3, 0.556f, 1, 25),      shot(40, 0.5f, 1, 10),
      shot(0.05f, 0.5f, 1, 25),   shot(30, 0.5f, 3, 25),      shot(3, 1e-6f, 1, 25),
      shot(3, 1e6f, 1, 25),       shot(12, 0.5f, 1, 10),
  };
  for (RunInputs in : odd) {
    for (float velocity : {1.0f, 400.0f, 1500.0f, 3500.0f}) {
      for (float obliquity : {0.0f, 50.0f, 79.9999f}) {
        in.strikingVelocity = velocity;
        in.obliquity = obliquity;
        in.thickness = in.diameter;
        expectSameSolution(solveThickness(in), scanThickness(in, UnitSystem::imperial), describe(in, UnitSystem::imperial));
        expectSameSolution(solveObliquity(in), scanObliquity(in, UnitSystem::imperial), describe(in, UnitSystem::imperial));
      }
    }
  }
}

}  // namespace
}  // namespace armorpen
