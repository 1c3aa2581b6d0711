// The cases a list keeps: each comes back as it was added, its values
// converted, however it is looked up (one after another, at random, across
// blocks and lists joined), though a value repeated from the case before
// is kept once.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <armorpen/armorpen.h>

#include "case_list.h"
#include "units.h"

namespace armorpen::table {
namespace {

constexpr std::size_t kDiameterSlot = static_cast<std::size_t>(InputField::diameter);
constexpr std::size_t kWeightSlot = static_cast<std::size_t>(InputField::weight);
constexpr std::size_t kVelocitySlot = static_cast<std::size_t>(InputField::strikingVelocity);

std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A list whose diameter is in millimetres and the rest in the table's
// inches, pounds and feet/second, with one label.
CaseList emptyList() {
  CaseList list;
  list.given[kDiameterSlot] = list.given[kWeightSlot] = list.given[kVelocitySlot] = true;
  list.columnUnits[kDiameterSlot] = UnitSystem::metric;
  list.passThroughNames = {"gun"};
  return list;
}

struct Added {
  float diameter, weight, velocity;
  std::string label;
};

// What case i must give: its values as given, the diameter converted.
void expectCase(const Case& got, const Added& added, std::size_t i) {
  SCOPED_TRACE("case " + std::to_string(i));
  const float inches = fromModelUnits(toModelUnits(added.diameter, Quantity::length, UnitSystem::metric),
                                      Quantity::length, UnitSystem::imperial);
  EXPECT_EQ(bitsOf(got.values[kDiameterSlot]), bitsOf(inches));
  EXPECT_EQ(bitsOf(got.modelValues[kDiameterSlot]),
            bitsOf(toModelUnits(added.diameter, Quantity::length, UnitSystem::metric)));
  EXPECT_EQ(bitsOf(got.values[kWeightSlot]), bitsOf(added.weight));
  EXPECT_EQ(bitsOf(got.values[kVelocitySlot]), bitsOf(added.velocity));
  EXPECT_EQ(got.values[static_cast<std::size_t>(InputField::obliquity)], 0.0f);
  ASSERT_EQ(got.passThrough.size(), 1u);
  EXPECT_EQ(got.passThrough[0], added.label);
}

TEST(CaseStoreTest, EveryCaseComesBackAsAddedHoweverItIsLookedUp) {
  // Runs of repeated values, a sign of zero that must not be taken for
  // the zero before it, empty labels; three pieces joined, enough for
  // several blocks.
  std::mt19937 random(31122026);
  std::vector<Added> added;
  CaseList list = emptyList();
  for (int piece = 0; piece < 3; ++piece) {
    CaseList part = emptyList();
    const int count = piece == 1 ? 5 : 6000;
    for (int n = 0; n < count; ++n) {
      Added a = added.empty() ? Added{76.2f, 15, 1500, "M7"} : added.back();
      const unsigned change = random() % 8;
      if (change & 1) a.diameter = static_cast<float>(random() % 200) + 0.5f;
      if (change & 2) a.weight = random() % 5 == 0 ? -0.0f : (random() % 3 == 0 ? 0.0f : 12.5f);
      if (change & 4) a.velocity = static_cast<float>(1000 + random() % 2000);
      a.label = random() % 4 == 0 ? "" : "gun " + std::to_string(random() % 50);
      const float values[] = {a.diameter, a.weight, a.velocity};
      const std::string_view label = a.label;
      part.add(values, &label);
      added.push_back(a);
    }
    list.append(std::move(part));
  }
  ASSERT_EQ(list.size(), added.size());

  // One after another into the same case, with and without the block.
  Case walked, loaded;
  std::size_t block = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    list.load(i, walked, block);
    expectCase(walked, added[i], i);
    list.load(i, loaded);
    expectCase(loaded, added[i], i);
  }
  // At random, also backwards and the same case twice, into one case.
  Case reused;
  for (int n = 0; n < 3000; ++n) {
    const std::size_t i = random() % list.size();
    list.load(i, reused);
    expectCase(reused, added[i], i);
    if (i > 0 && n % 3 == 0) {
      list.load(i - 1, reused);
      expectCase(reused, added[i - 1], i - 1);
    }
    expectCase(list.at(i), added[i], i);
  }
}

}  // namespace
}  // namespace armorpen::table
