#ifndef ARMORPEN_TABLE_ORDERED_WORK_H
#define ARMORPEN_TABLE_ORDERED_WORK_H

// Items of work numbered 0, 1, 2, ... in the order they are given, done by
// a few threads started once for all of them (each when there is work for
// it), each thread taking the next item not yet begun. The caller takes
// the items back one at a time in their order. An item's input and outcome
// live with the caller: what it wrote before giving the item, the worker
// sees, and what the worker wrote, the caller sees once the item is back.
// Where no thread can start (a limit on processes) the caller does each
// item itself as it gives it, with the same outcome.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace armorpen::table {

class OrderedWork {
 public:
  // `work(item)` does one item and throws nothing (an item keeps its own
  // failure). At most `threads` workers (none: the caller does every item);
  // at most `window` items given and not yet taken back.
  using Work = std::function<void(std::uint64_t item)>;
  OrderedWork(unsigned threads, std::size_t window, Work work);
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;
  // Stops the workers once they have done the item they are doing (those
  // not begun are never done) and waits for them.
  ~OrderedWork();

  // Gives the next item, numbered given() before the call.
  void give();
  // Waits until the first item given and not yet taken back is done, and
  // takes it back; returns its number.
  std::uint64_t takeBack();

  std::uint64_t given() const { return given_; }
  std::uint64_t takenBack() const { return takenBack_; }

 private:
  void run();

  const Work work_;
  const unsigned threads_;
  bool canStart_ = true;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable itemGiven_;
  std::condition_variable itemDone_;
  // Under mutex_: what is given, begun and done, and whether to stop.
  std::vector<char> done_;  // of item i at i % window
  std::uint64_t given_ = 0;
  std::uint64_t begun_ = 0;
  std::uint64_t doneCount_ = 0;
  bool stop_ = false;
  std::uint64_t takenBack_ = 0;  // the caller's alone
};

}  // namespace armorpen::table

#endif
