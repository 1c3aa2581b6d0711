// The standard atmosphere against the published ICAO table (geopotential
// heights).

#include <gtest/gtest.h>

#include <armorpen/trajectory.h>

namespace armorpen::trajectory {
namespace {

// One line of the published table. The rows below are filled in by position, so the order of these
// members matters; temperature is in kelvins, pressure in pascals.
struct TableRow {
  double height;  // m
  double temperature;
  double pressure;
  double density;
  double speedOfSound;
};

TEST(AtmosphereTest, MatchesThePublishedTable) {
  const TableRow rows[] = {
      {0, 288.15, 101325, 1.2250, 340.29},        {1000, 281.65, 89875, 1.1117, 336.43},
      {3000, 268.65, 70108, 0.90925, 328.58},     {5000, 255.65, 54020, 0.73612, 320.53},
      {11000, 216.65, 22632, 0.36392, 295.07},    {15000, 216.65, 12045, 0.19367, 295.07},
      {20000, 216.65, 5474.9, 0.088035, 295.07},  {32000, 228.65, 868.02, 0.013225, 303.13},
      {47000, 270.65, 110.91, 0.0014275, 329.80},
  };
  for (const TableRow& row : rows) {
    SCOPED_TRACE(row.height);
    const Atmosphere air = standardAtmosphere(row.height);
    EXPECT_NEAR(air.temperature, row.temperature, 0.005);
    // Pressure falls from 101325 to 110.91 over these heights, so it and density are compared as
    // ratios; one absolute tolerance could not suit both ends.
    EXPECT_NEAR(air.pressure / row.pressure, 1.0, 2e-4);
    EXPECT_NEAR(air.density / row.density, 1.0, 2e-4);
    EXPECT_NEAR(air.speedOfSound, row.speedOfSound, 0.01);
  }
}

TEST(AtmosphereTest, HoldsItsEndsBeyondTheLayers) {
  // Exact equality is meant: heights past either end give the end's own value.
  EXPECT_EQ(standardAtmosphere(90000).density, standardAtmosphere(80000).density);
  EXPECT_EQ(standardAtmosphere(-9000).density, standardAtmosphere(-5000).density);
  // Sea level is not the lower end, so density still rises below it.
  EXPECT_GT(standardAtmosphere(-1000).density, 1.225);
}

}  // namespace
}  // namespace armorpen::trajectory
