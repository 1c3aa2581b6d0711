// Immune zones: the edges found from a coarse scan equal those of a scan
// of every yard, and the plates fare as the model says at both edges.

#include <gtest/gtest.h>

#include <cmath>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

namespace armorpen::trajectory {
namespace {

// The returned function holds the solver by reference, so the solver must outlive it. The velocity
// is rounded to tenths before storedFloat takes it: 1583.26 gives floor(15833.1) / 10 = 1583.3. A
// range without a flight yields no strike.
StrikeAt strikesOf(RangeSolver& solver) {
  return [&solver](double range) -> std::optional<Strike> {
    const RangeSolution solution = solver.solve(range);
    if (!solution.flight) return std::nullopt;
    return Strike{storedFloat(std::floor(solution.flight->strikingVelocity * 10 + 0.5) / 10),
                  solution.flight->angleOfFall};
  };
}

struct ZoneCase {
  const char* what;
  double muzzleVelocity, formFactor;
  PlateScheme side, deck;
  bool immune;
};

TEST(ImmuneZoneTest, EdgesAgreeWithAScanOfEveryYard) {
  const ZoneCase cases[] = {
      {"a zone", 2600, 1, {2, 1, false, 0, 0}, {0.6f, 1, true, 0, 0}, true},
      {"a side leaning back", 2600, 1, {1.5f, 1, false, 20, 10}, {0.6f, 1, true, 0, 0}, true},
      {"a side too thin: none", 2600, 1, {0.5f, 1, false, 0, 0}, {0.6f, 1, true, 0, 0}, false},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.what);
    Shot shot;
    shot.muzzleVelocity = c.muzzleVelocity;
    shot.ballisticCoefficient = ballisticCoefficient(15, 3, c.formFactor);
    RangeSolver solver(shot);
    ImmuneZoneInputs inputs;
    inputs.side = c.side;
    inputs.deck = c.deck;
    inputs.maximumRange = solver.maximumRange();
    const StrikeAt strikes = strikesOf(solver);
    const ImmuneZone coarse = immuneZone(inputs, strikes);
    // The third argument makes this the scan of every yard, against which the coarse one is held.
    const ImmuneZone fine = immuneZone(inputs, strikes, 1);
    ASSERT_EQ(coarse.reason, "");
    EXPECT_EQ(coarse.immune, c.immune);
    EXPECT_EQ(fine.immune, coarse.immune);
    EXPECT_EQ(fine.sidePenetratedTo, coarse.sidePenetratedTo);
    EXPECT_EQ(fine.deckPenetratedFrom, coarse.deckPenetratedFrom);
    EXPECT_EQ(fine.from, coarse.from);
    EXPECT_EQ(fine.to, coarse.to);
    EXPECT_EQ(fine.deckOutside, coarse.deckOutside);
    EXPECT_EQ(fine.sideOutside, coarse.sideOutside);
    // Equal edges alone would not show that the coarse scan saves work, so it must also take less
    // than a fifth of the strikes.
    EXPECT_LT(coarse.strikes, fine.strikes / 5);
    if (!c.immune) continue;
    // Just inside the zone both plates hold; just outside, one gives.
    const auto fare = [&](long range, const PlateScheme& plate) {
      // The strike is dereferenced directly, so the range must be one the solver can reach. The 3
      // and 15 repeat the diameter and weight given to ballisticCoefficient above.
      return plateAt(*strikes(static_cast<double>(range)), plate, 3, 15, 25);
    };
    EXPECT_FALSE(fare(coarse.from, c.side).complete);
    EXPECT_FALSE(fare(coarse.to, c.deck).complete);
    // A zone that starts at the muzzle has no nearer yard to try.
    if (coarse.from > 0) {
      EXPECT_TRUE(fare(coarse.from - 1, c.side).complete);
    }
    // When no range is found at which the deck gives, the deck does not set the far edge, and a
    // yard more would prove nothing.
    if (coarse.deckPenetratedFrom) {
      EXPECT_TRUE(fare(coarse.to + 1, c.deck).complete);
    }
  }
}

TEST(ImmuneZoneTest, AnUnsuitedPlateIsRefused) {
  ImmuneZoneInputs inputs;
  inputs.side.thickness = 30;  // 10 calibres
  inputs.maximumRange = 100;
  const ImmuneZone zone = immuneZone(inputs, [](double) { return Strike{1000, 1}; });
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the wording free.
  EXPECT_EQ(zone.reason.rfind("side: thickness", 0), 0u) << zone.reason;
}

}  // namespace
}  // namespace armorpen::trajectory
