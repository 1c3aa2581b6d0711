// Work done on a few threads and taken back in the order it was given:
// every item is done once, its outcome seen by the caller, whatever the
// number of threads, with items given and taken back in turns that wrap
// round the window many times.

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "ordered_work.h"

namespace armorpen::table {
namespace {

TEST(OrderedWorkTest, ItemsComeBackInOrderOnceEachWithAnyNumberOfThreads) {
  constexpr std::size_t kWindow = 5;
  constexpr std::uint64_t kItems = 2000;
  for (unsigned threads : {0u, 1u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    // An item's input and outcome live in the caller's slot of it.
    struct Slot {
      std::uint64_t input = 0;
      std::uint64_t outcome = 0;
      std::thread::id doneOn;
    };
    std::vector<Slot> slots(kWindow);
    std::vector<int> timesDone(kItems, 0);
    OrderedWork work(threads, kWindow, [&](std::uint64_t item) {
      Slot& slot = slots[item % kWindow];
      slot.outcome = slot.input * slot.input + 1;
      slot.doneOn = std::this_thread::get_id();
      ++timesDone[item];
    });
    std::uint64_t next = 0;
    const auto takeOne = [&] {
      const std::uint64_t item = work.takeBack();
      EXPECT_EQ(item, next);
      const Slot& slot = slots[item % kWindow];
      EXPECT_EQ(slot.outcome, (item + 7) * (item + 7) + 1);
      if (threads == 0) {
        EXPECT_EQ(slot.doneOn, std::this_thread::get_id());
      }
      ++next;
    };
    for (std::uint64_t item = 0; item < kItems; ++item) {
      if (work.given() - work.takenBack() == kWindow) takeOne();
      slots[item % kWindow].input = item + 7;
      work.give();
      // Now and then the caller takes back all it can, as the list does
      // before it reuses its buffers.
      if (item % 97 == 0) {
        while (work.takenBack() < work.given()) takeOne();
      }
    }
    while (work.takenBack() < work.given()) takeOne();
    EXPECT_EQ(next, kItems);
    for (std::uint64_t item = 0; item < kItems; ++item) ASSERT_EQ(timesDone[item], 1) << item;
  }
}

}  // namespace
}  // namespace armorpen::table
