#include <armorpen/armorpen.h>
#include <gtest/gtest.h>

namespace armorpen {
namespace {

bool penetrates(const RunInputs& in) { return evaluate(in).complete; }

// The inputs as typed with candidate k, clamped as the entry clamps them.
RunInputs withThickness(RunInputs in, std::uint64_t k) {
  in.thickness = thicknessCandidate(k);
  return checkInputs(in).inputs;
}

RunInputs withObliquity(RunInputs in, std::uint64_t k) {
  in.obliquity = obliquityCandidate(k);
  return checkInputs(in).inputs;
}

std::uint64_t thousandthsOf(float thickness) {
  return static_cast<std::uint64_t>(static_cast<double>(thickness) * 1000.0 + 0.5);
}

std::uint64_t tenthsOf(float obliquity) {
  return static_cast<std::uint64_t>(static_cast<double>(obliquity) * 10.0 + 0.5);
}

TEST(ThicknessCandidatesTest, AreTheWholeThousandthsTheEntryAccepts) {
  // Diameter 3: 0.003 inch is just below 0.001 calibre in float terms and
  // refused, 0.004 is the thinnest; 18 inches is exactly 6 calibres.
  const ThicknessCandidates three = thicknessCandidates(3.0f);
  EXPECT_EQ(three.first, 4u);
  EXPECT_EQ(three.last, 18000u);
  // 6.00001 calibres of 1000 inches is 6000.01: the last thousandth is it.
  EXPECT_EQ(thicknessCandidates(1000.0f).last, 6000010u);
  EXPECT_TRUE(thicknessCandidates(0.0001f).empty());
}

TEST(ThicknessCandidatesTest, ADiameterWithoutCandidatesHasNoSolution) {
  RunInputs in;
  in.diameter = 0.0001f;
  const Solution none = solveThickness(in);
  EXPECT_FALSE(none.value.has_value());
  EXPECT_EQ(none.evaluations, 0u);
  EXPECT_EQ(none.inputs.diameter, in.diameter);
}

struct ShotCase {
  const char* name;
  RunInputs inputs;
};

RunInputs shot(float diameter, float weight, float quality, float obliquity, float velocity,
               float thickness = 3.0f) {
  RunInputs in;
  in.diameter = diameter;
  in.weight = weight;
  in.qualityFactor = quality;
  in.obliquity = obliquity;
  in.strikingVelocity = velocity;
  in.thickness = thickness;
  return in;
}

const ShotCase kThicknessCases[] = {
    {"normal impact", shot(3, 15, 1, 0, 1500)},
    {"thirty degrees", shot(3, 15, 1, 30, 1900)},
    {"sixty degrees", shot(3, 15, 1, 60, 3000)},
    {"base-first region", shot(3, 15, 1, 75, 720)},
    {"large shot", shot(16, 2240, 1, 30, 2000)},
    {"thin plate, low velocity", shot(3, 15, 1, 79.9f, 200)},
};

// The solution penetrates, the next thousandth does not, and the results
// given are those of the solution.
TEST(SolveThicknessTest, SolutionPenetratesAndTheNextThousandthDoesNot) {
  for (const ShotCase& c : kThicknessCases) {
    SCOPED_TRACE(c.name);
    const Solution solution = solveThickness(c.inputs);
    ASSERT_TRUE(solution.value.has_value());
    const std::uint64_t k = thousandthsOf(*solution.value);
    EXPECT_EQ(*solution.value, thicknessCandidate(k));
    EXPECT_TRUE(penetrates(withThickness(c.inputs, k)));
    EXPECT_FALSE(penetrates(withThickness(c.inputs, k + 1)));
    EXPECT_EQ(solution.inputs.thickness, *solution.value);
    EXPECT_TRUE(solution.results.complete);
    EXPECT_EQ(solution.results.nbl, evaluate(solution.inputs).nbl);
  }
}

// Just above 4 calibres the limit falls by about 19 feet/second (the next
// thickness range takes over), so a plate of 40.001 inches is penetrated
// at 3020 feet/second and the 40-inch plate is not. A search that assumed a
// rising limit could stop below 40 inches; the scan finds the thicker plate.
TEST(SolveThicknessTest, FindsTheThickestPlateWhereTheLimitIsNotMonotone) {
  const RunInputs in = shot(10, 1400, 1.5f, 0, 3020);
  ASSERT_FALSE(penetrates(withThickness(in, 40000)));
  ASSERT_TRUE(penetrates(withThickness(in, 40001)));
  ASSERT_TRUE(penetrates(withThickness(in, 39000)));

  const Solution solution = solveThickness(in);
  ASSERT_TRUE(solution.value.has_value());
  const std::uint64_t k = thousandthsOf(*solution.value);
  EXPECT_GT(k, 40000u);
  // No thicker plate up to the top of the range is penetrated.
  for (std::uint64_t thicker = k + 1; thicker <= thicknessCandidates(10).last; ++thicker) {
    ASSERT_FALSE(penetrates(withThickness(in, thicker))) << thicker;
  }
}

TEST(SolveThicknessTest, EdgesOfTheRange) {
  // A very weak plate: even 6 calibres is penetrated. The solution is the
  // 18 inches typed, which the entry stores as 5.99999 calibres.
  const Solution top = solveThickness(shot(3, 15, 0.01f, 0, 3500));
  ASSERT_TRUE(top.value.has_value());
  EXPECT_EQ(*top.value, 18.0f);
  EXPECT_EQ(top.inputs.thickness, withThickness(top.inputs, 18000).thickness);
  // The top plate's limit, then the run at the solution.
  EXPECT_EQ(top.evaluations, 2u);

  // Too slow for the thinnest plate: no solution; the results are those of
  // the thinnest plate, 0.004 inch.
  const Solution none = solveThickness(shot(3, 15, 1, 0, 1));
  EXPECT_FALSE(none.value.has_value());
  EXPECT_EQ(none.inputs.thickness, thicknessCandidate(4));
  EXPECT_FALSE(none.results.complete);
}

TEST(SolveObliquityTest, SolutionPenetratesAndTheNextTenthDoesNot) {
  const ShotCase cases[] = {
      {"thick plate", shot(3, 15, 1, 0, 2500, 3)},
      {"one calibre", shot(3, 15, 1, 0, 1500, 1)},
      {"base-first region", shot(3, 15, 1, 0, 700, 0.15f)},
      {"thin plate", shot(3, 15, 1, 0, 600, 0.3f)},
  };
  for (const ShotCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Solution solution = solveObliquity(c.inputs);
    ASSERT_TRUE(solution.value.has_value());
    const std::uint64_t k = tenthsOf(*solution.value);
    ASSERT_LT(k, 800u);
    EXPECT_EQ(*solution.value, obliquityCandidate(k));
    EXPECT_TRUE(penetrates(withObliquity(c.inputs, k)));
    EXPECT_FALSE(penetrates(withObliquity(c.inputs, k + 1)));
    EXPECT_TRUE(solution.results.complete);
  }
}

TEST(SolveObliquityTest, EdgesOfTheRange) {
  // Penetrated at 80 degrees, which the model takes as 79.9999.
  const Solution top = solveObliquity(shot(3, 15, 1, 0, 3500, 0.3f));
  ASSERT_TRUE(top.value.has_value());
  EXPECT_EQ(*top.value, 80.0f);
  EXPECT_EQ(top.inputs.obliquity, 79.9999f);

  // Not even penetrated at normal impact: no solution, results at 0.
  const Solution none = solveObliquity(shot(3, 15, 1, 0, 1500, 3));
  EXPECT_FALSE(none.value.has_value());
  EXPECT_EQ(none.inputs.obliquity, 0.0f);
  EXPECT_FALSE(none.results.complete);
}

}  // namespace
}  // namespace armorpen
