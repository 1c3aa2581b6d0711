// The obliquity of a falling shot at cases worked by hand.

#include <gtest/gtest.h>

#include <armorpen/trajectory.h>

namespace armorpen::trajectory {
namespace {

struct SideCase {
  const char* what;
  double fall, inclination, horizontal;
  double obliquity;
};

TEST(PlateObliquityTest, SideAtHandWorkedCases) {
  const SideCase cases[] = {
      {"square on, flat fire", 0, 0, 0, 0},
      {"square on, falling", 10, 0, 0, 10},
      {"inclination alone", 0, 30, 0, 30},
      {"horizontal angle alone", 0, 0, 40, 40},
      // cos OB = cos 20 cos 30 + sin 20 sin 30 = cos(30 - 20)
      {"falling onto a plate leaning back", 20, 30, 0, 10},
      // cos OB = cos 10 cos 60 = 0.4924039
      {"falling, turned", 10, 0, 60, 60.501296},
      // cos OB = cos 15 cos 20 cos 30 + sin 15 sin 20 = 0.7860682 + 0.0885213
      {"all three", 15, 20, 30, 29.003567},
      {"leaning back flat is a deck", 20, 90, 35, 70},
  };
  for (const SideCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(sideObliquity(c.fall, c.inclination, c.horizontal), c.obliquity, 1e-3);
  }
}

TEST(PlateObliquityTest, DeckIsTheComplementOfTheFall) {
  const double cases[][2] = {{0, 90}, {10, 80}, {45, 45}, {60, 30}, {90, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(deckObliquity(c[0]), c[1]) << c[0];
  }
}

}  // namespace
}  // namespace armorpen::trajectory
