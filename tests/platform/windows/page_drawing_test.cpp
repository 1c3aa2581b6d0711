#include "platform/windows/page_drawing.h"

#include <gtest/gtest.h>


namespace armorpen::platform {
namespace {

TEST(PrinterGeometryTest, PaperAndDeviceCoordinates) {
  // Letter at 600 dots per inch, printable from a quarter inch in.
  const PrinterGeometry letter{600, 600, 5100, 6600, 150, 150};
  const PaperSize paper = letter.paper();
  EXPECT_EQ(paper.name, "letter");
  EXPECT_DOUBLE_EQ(paper.width, 612);
  EXPECT_DOUBLE_EQ(paper.height, 792);
  // The page margin of half an inch is a quarter inch into the printable area.
  EXPECT_EQ(letter.deviceX(36), 150);
  EXPECT_EQ(letter.deviceY(36), 150);
  EXPECT_EQ(letter.deviceY(396), 3150);
  EXPECT_EQ(letter.deviceHeight(12), 100);

  // A4 at 300 by 600 dots per inch.
  const PrinterGeometry a4{300, 600, 2480, 7016, 0, 0};
  EXPECT_EQ(a4.paper().name, "a4");
  EXPECT_EQ(a4.deviceX(72), 300);
  EXPECT_EQ(a4.deviceY(72), 600);

  EXPECT_EQ((PrinterGeometry{600, 600, 6000, 6000, 0, 0}.paper().name), "custom");
  // A device that tells no resolution has no paper.
  EXPECT_DOUBLE_EQ(PrinterGeometry{}.paper().width, 0);
}

}  // namespace
}  // namespace armorpen::platform
