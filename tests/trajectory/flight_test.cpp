// Trajectories: the parabola in a vacuum, convergence of the integration,
// published reference trajectories, and the elevation solved for a range.

#include <gtest/gtest.h>

#include <cmath>

#include <armorpen/trajectory.h>

namespace armorpen::trajectory {
namespace {

constexpr double kG = 9.80665 / kMetresPerFoot;  // ft/s^2
constexpr double kRad = 3.14159265358979323846 / 180.0;

Shot vacuumShot(double v0) {
  Shot shot;
  shot.muzzleVelocity = v0;
  shot.withDrag = false;
  return shot;
}

TEST(FlightTest, InAVacuumTheTrajectoryIsTheParabola) {
  const double cases[][2] = {{1000, 1}, {1000, 30}, {2600, 10}, {2600, 45}, {3500, 60}, {500, 80}};
  for (const auto& c : cases) {
    const double v0 = c[0], e = c[1];
    SCOPED_TRACE(testing::Message() << v0 << " ft/s at " << e << " degrees");
    const std::optional<Flight> flight = fly(vacuumShot(v0), e);
    ASSERT_TRUE(flight);
    const double range = v0 * v0 * std::sin(2 * e * kRad) / kG / kFeetPerYard;
    const double time = 2 * v0 * std::sin(e * kRad) / kG;
    const double top = std::pow(v0 * std::sin(e * kRad), 2) / (2 * kG);
    EXPECT_NEAR(flight->range / range, 1.0, 1e-9);
    EXPECT_NEAR(flight->timeOfFlight / time, 1.0, 1e-9);
    EXPECT_NEAR(flight->angleOfFall, e, 1e-8);
    EXPECT_NEAR(flight->strikingVelocity, v0, 1e-6);
    EXPECT_NEAR(flight->maxOrdinate / top, 1.0, 1e-9);
  }
}

TEST(FlightTest, InAVacuumTheSolvedElevationIsTheParabolas) {
  RangeSolver solver(vacuumShot(2000));
  const double maximum = 2000.0 * 2000.0 / kG / kFeetPerYard;
  for (const double range : {100.0, 5000.0, 20000.0, 0.99 * maximum}) {
    SCOPED_TRACE(range);
    const RangeSolution solution = solver.solve(range);
    ASSERT_TRUE(solution.flight) << solution.reason;
    const double e = 0.5 * std::asin(range * kFeetPerYard * kG / (2000.0 * 2000.0)) / kRad;
    // The range is reached to 2e-6 of itself; the elevation moves by
    // that times tan(2e) / 2 radians for it, more near the maximum.
    EXPECT_NEAR(solution.flight->elevation, e, 2e-6 * std::tan(2 * e * kRad) / 2 / kRad);
    EXPECT_NEAR(solution.flight->range, range, 2e-6 * range);
  }
  EXPECT_NEAR(solver.maximumRange() / maximum, 1.0, 1e-9);
  EXPECT_NEAR(solver.maximumRangeElevation(), 45.0, 1e-3);
}

Shot shotOf(double v0, DragFunction drag, double c) {
  Shot shot;
  shot.muzzleVelocity = v0;
  shot.drag = drag;
  shot.ballisticCoefficient = c;
  return shot;
}

struct StrikeCase {
  const char* what;
  Shot shot;
  double range;
};

// Tables print the striking velocity to 0.1 ft/s, elevation and angle of
// fall to 0.01 degrees, the time of flight to 0.01 s and the ordinate to
// whole feet (tenths of a metre). Halving the tolerance must move each by
// far less than that, and the striking velocity must be within 0.01 ft/s of
// a trajectory integrated a thousand times more closely.
TEST(FlightTest, HalvingTheToleranceChangesNoPrintedFigure) {
  const StrikeCase cases[] = {
      {"3-inch shot at 3000 yards", shotOf(2600, DragFunction::G1, 15.0 / 9.0), 3000},
      {"3-inch shot at 250 yards", shotOf(2600, DragFunction::G1, 15.0 / 9.0), 250},
      {"naval shell at 30000 yards", shotOf(2500, DragFunction::G2, 8.0), 30000},
      {"a rifle bullet, transonic", shotOf(2750, DragFunction::G7, 0.223), 1200},
      {"a sphere", shotOf(1500, DragFunction::GS, 0.5), 800},
  };
  const Tolerance standard;
  const Tolerance half{standard.absolute / 2, standard.relative / 2};
  const Tolerance fine{standard.absolute / 1000, standard.relative / 1000};
  for (const StrikeCase& c : cases) {
    SCOPED_TRACE(c.what);
    RangeSolver a(c.shot, standard), b(c.shot, half), reference(c.shot, fine);
    const RangeSolution x = a.solve(c.range), y = b.solve(c.range), z = reference.solve(c.range);
    ASSERT_TRUE(x.flight && y.flight && z.flight) << x.reason;
    EXPECT_LT(std::fabs(x.flight->strikingVelocity - y.flight->strikingVelocity), 0.005);
    EXPECT_LT(std::fabs(x.flight->strikingVelocity - z.flight->strikingVelocity), 0.01);
    EXPECT_LT(std::fabs(x.flight->elevation - y.flight->elevation), 0.0005);
    EXPECT_LT(std::fabs(x.flight->angleOfFall - y.flight->angleOfFall), 0.0005);
    EXPECT_LT(std::fabs(x.flight->timeOfFlight - y.flight->timeOfFlight), 0.0005);
    EXPECT_LT(std::fabs(x.flight->maxOrdinate - y.flight->maxOrdinate), 0.05);
  }
}

// The drag functions have a corner at every tabulated Mach number; a
// stepper that steps across them loses its order there, and a flight
// through many of them (a shot slowing through Mach 1) comes out
// thousandths of a foot/second away from a closely integrated one. At a
// fixed elevation, where no solved range blurs it, a flight must be
// within a few ten-thousandths.
TEST(FlightTest, AFlightThroughTheDragFunctionsCornersIsConverged) {
  struct Case {
    const char* what;
    Shot shot;
    double elevation;
  };
  const Case cases[] = {
      {"3-inch shot, through Mach 1", shotOf(2600, DragFunction::G1, 15.0 / 9.0), 10},
      {"3-inch shot, high", shotOf(2600, DragFunction::G1, 15.0 / 9.0), 20},
      {"naval shell", shotOf(2500, DragFunction::G2, 8.0), 5},
      {"naval shell, high", shotOf(2500, DragFunction::G2, 8.0), 20},
      {"a rifle bullet, transonic", shotOf(2750, DragFunction::G7, 0.223), 1},
      {"subsonic at the top, faster coming down", shotOf(1200, DragFunction::G1, 1.0), 30},
  };
  const Tolerance fine{Tolerance{}.absolute / 1000, Tolerance{}.relative / 1000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Flight> a = fly(c.shot, c.elevation), b = fly(c.shot, c.elevation, fine);
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->strikingVelocity, b->strikingVelocity, 3e-4);
    EXPECT_NEAR(a->range, b->range, 1e-3);
    EXPECT_NEAR(a->angleOfFall, b->angleOfFall, 1e-5);
  }
}

// Two published small-arms trajectories in calm air (168 grains, 0.308
// inch, 2750 ft/s, ballistic coefficient 0.223). Their sight is 2 inches
// above the bore, zeroed at 100 yards; the flat-ground trajectory here
// differs from that by a few minutes of angle, which moves neither figure
// at the printed digits.
struct ReferencePoint {
  DragFunction drag;
  double range, velocity, time;
};

TEST(FlightTest, AgreesWithPublishedReferenceTrajectories) {
  const ReferencePoint points[] = {
      {DragFunction::G1, 100, 2350.1, 0.118}, {DragFunction::G1, 500, 1163.0, 0.859},
      {DragFunction::G1, 1000, 769.5, 2.509}, {DragFunction::G7, 100, 2544.5, 0.113},
      {DragFunction::G7, 500, 1810.6, 0.673}, {DragFunction::G7, 1000, 1079.6, 1.752},
  };
  for (const ReferencePoint& p : points) {
    SCOPED_TRACE(testing::Message() << dragFunctionOf(p.drag).name << " at " << p.range);
    RangeSolver solver(shotOf(2750, p.drag, 0.223));
    const RangeSolution solution = solver.solve(p.range);
    ASSERT_TRUE(solution.flight);
    EXPECT_NEAR(solution.flight->strikingVelocity, p.velocity, 3.0);
    EXPECT_NEAR(solution.flight->timeOfFlight, p.time, 0.005);
  }
}

TEST(FlightTest, ARangeBeyondTheMaximumHasNoFlight) {
  RangeSolver solver(shotOf(2600, DragFunction::G1, 15.0 / 9.0));
  const double maximum = solver.maximumRange();
  EXPECT_GT(maximum, 10000);
  const RangeSolution within = solver.solve(0.999 * maximum);
  ASSERT_TRUE(within.flight);
  EXPECT_LT(within.flight->elevation, solver.maximumRangeElevation());
  const RangeSolution beyond = solver.solve(1.001 * maximum);
  EXPECT_FALSE(beyond.flight);
  EXPECT_EQ(beyond.maximumRange, maximum);
  EXPECT_EQ(beyond.reason, beyondMaximumText(maximum, "yards"));
}

// A solver keeps the ranges of the elevations its first guesses come from:
// a range solved after others, in any order, must give the same flight as
// in a solver of its own, and near the maximum range too, where the guess
// cannot be used.
TEST(FlightTest, ARangesFlightDoesNotDependOnTheRangesSolvedBefore) {
  const Shot shot = shotOf(2600, DragFunction::G1, 15.0 / 9.0);
  const double ranges[] = {9000, 150, 3000, 11900, 6000, 12000, 40, 3000.5};
  RangeSolver shared(shot);
  for (const double range : ranges) {
    SCOPED_TRACE(range);
    RangeSolver alone(shot);
    const RangeSolution a = shared.solve(range), b = alone.solve(range);
    ASSERT_TRUE(a.flight && b.flight) << a.reason;
    EXPECT_EQ(a.flight->elevation, b.flight->elevation);
    EXPECT_EQ(a.flight->strikingVelocity, b.flight->strikingVelocity);
    EXPECT_NEAR(a.flight->range, range, 2e-6 * range);
  }
}

TEST(FlightTest, RangeZeroIsTheMuzzle) {
  RangeSolver solver(shotOf(2600, DragFunction::G1, 1.5));
  const RangeSolution solution = solver.solve(0);
  ASSERT_TRUE(solution.flight);
  EXPECT_EQ(solution.flight->strikingVelocity, 2600);
  EXPECT_EQ(solution.flight->elevation, 0);
  EXPECT_EQ(solution.flight->timeOfFlight, 0);
  EXPECT_EQ(solver.flights(), 0);
}

TEST(FlightTest, DragFunctionsInterpolateLinearlyAndHoldTheirEnds) {
  for (const DragFunctionInfo& info : kDragFunctions) {
    SCOPED_TRACE(info.name);
    const DragTable table = dragTable(info.function);
    ASSERT_GE(table.count, 2u);
    const DragPoint& a = table.points[1];
    const DragPoint& b = table.points[2];
    EXPECT_DOUBLE_EQ(dragCoefficient(info.function, a.mach), a.cd);
    EXPECT_NEAR(dragCoefficient(info.function, 0.5 * (a.mach + b.mach)), 0.5 * (a.cd + b.cd), 1e-12);
    EXPECT_EQ(dragCoefficient(info.function, -1), table.points[0].cd);
    EXPECT_EQ(dragCoefficient(info.function, 99), table.points[table.count - 1].cd);
    EXPECT_EQ(findDragFunction(info.name), info.function);
  }
  EXPECT_EQ(findDragFunction("g7"), DragFunction::G7);
  EXPECT_FALSE(findDragFunction("G3"));
}

}  // namespace
}  // namespace armorpen::trajectory
