#include "ordered_work.h"

#include <algorithm>
#include <cassert>
#include <system_error>
#include <utility>

namespace armorpen::table {

OrderedWork::OrderedWork(unsigned threads, std::size_t window, Work work)
    : work_(std::move(work)), threads_(threads), done_(window, 0) {
  assert(window > 0);
  // No more workers than items at once.
  workers_.reserve(std::min<std::size_t>(threads_, window));
}

OrderedWork::~OrderedWork() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  itemGiven_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void OrderedWork::give() {
  std::uint64_t item = 0;
  std::uint64_t waiting = 0;  // given and not yet done
  {
    std::lock_guard<std::mutex> lock(mutex_);
    assert(given_ - takenBack_ < done_.size());
    item = given_++;
    done_[item % done_.size()] = 0;
    waiting = given_ - doneCount_;
  }
  itemGiven_.notify_one();
  // A worker for each item waiting, up to the number asked for. Under a
  // limit on processes not every one may start: those that did do the work.
  while (canStart_ && workers_.size() < threads_ && workers_.size() < waiting) {
    try {
      workers_.emplace_back(&OrderedWork::run, this);
    } catch (const std::system_error&) {
      canStart_ = false;
    }
  }
  if (!workers_.empty()) return;
  canStart_ = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    begun_ = given_;
  }
  work_(item);
  std::lock_guard<std::mutex> lock(mutex_);
  done_[item % done_.size()] = 1;
  ++doneCount_;
}

std::uint64_t OrderedWork::takeBack() {
  assert(takenBack_ < given_);
  const std::uint64_t item = takenBack_++;
  std::unique_lock<std::mutex> lock(mutex_);
  // Bounded: the item is begun, or will be by a worker that is running.
  itemDone_.wait(lock, [&] { return done_[item % done_.size()] != 0; });
  return item;
}

void OrderedWork::run() {
  for (;;) {
    std::uint64_t item = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      itemGiven_.wait(lock, [&] { return stop_ || begun_ < given_; });
      if (stop_) return;
      item = begun_++;
    }
    work_(item);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_[item % done_.size()] = 1;
      ++doneCount_;
    }
    itemDone_.notify_one();
  }
}

}  // namespace armorpen::table
