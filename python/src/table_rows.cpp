#include "table_rows.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "shown_value.h"

namespace armorpen::python {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The shown values of the previous row, column by column: in a sweep most
// columns repeat from row to row, and a repeated figure is copied instead
// of converted again.
class ShownMemo {
 public:
  double operator()(std::size_t column, float value) {
    Entry& entry = entries_[column];
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (!entry.valid || entry.bits != bits) {
      entry = {true, bits, shownValue(value)};
    }
    return entry.shown;
  }

 private:
  struct Entry {
    bool valid = false;
    std::uint32_t bits = 0;
    double shown = 0;
  };
  Entry entries_[1 + kInputCount + kOutputCount];
};

// Memo columns: the solved value, the inputs, the figures.
constexpr std::size_t kSolvedMemo = 0;
constexpr std::size_t inputMemo(InputField field) { return 1 + static_cast<std::size_t>(field); }
constexpr std::size_t figureMemo(OutputFigure figure) {
  return 1 + kInputCount + static_cast<std::size_t>(figure);
}

// The reasons of a table's rejected rows, each text once, numbered from 1
// in the order they were first met; shared by the threads of one table.
// Rejected rows are few, so one lock serves.
class ReasonList {
 public:
  ReasonList() { texts_.emplace_back(); }

  std::int32_t number(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto [known, added] = numbers_.try_emplace(text, static_cast<std::int32_t>(texts_.size()));
    if (added) texts_.push_back(text);
    return known->second;
  }
  std::vector<std::string> take() { return std::move(texts_); }

 private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::unordered_map<std::string, std::int32_t> numbers_;
};

// Rows of a table, on one thread.
class RowWorker {
 public:
  RowWorker(const TableRequest& request, const OutputColumns& out, ReasonList& reasons,
            const std::atomic<bool>& stop)
      : request_(request), out_(out), reasons_(reasons), stop_(stop) {}

  // Rows [first, last), unless told to stop on the way.
  void run(std::size_t first, std::size_t last) {
    for (std::size_t row = first; row < last; ++row) {
      if (stop_.load(std::memory_order_relaxed)) return;
      runRow(row);
    }
  }

  std::uint64_t rejectedRows() const { return rejectedRows_; }

 private:
  void runRow(std::size_t row) {
    RunInputs given;
    for (const InputDescriptor& input : kInputs) {
      const InputColumn& column = request_.inputs[static_cast<int>(input.field)];
      given.*input.member = enteredValue(column.values[row * column.step]);
    }
    evaluator_.run(given, request_.units, request_.solved, row_);
    const bool accepted = row_.accepted();
    if (!accepted) ++rejectedRows_;
    if (out_.solved != nullptr) {
      out_.solved[row] = row_.solvedValue ? shown_(kSolvedMemo, *row_.solvedValue) : kNaN;
    }
    for (const InputDescriptor& input : kInputs) {
      out_.inputs[static_cast<int>(input.field)][row] =
          shown_(inputMemo(input.field), row_.inputs.*input.member);
    }
    for (const OutputDescriptor& output : kOutputs) {
      const std::optional<float>& figure = row_.figure(output.figure);
      out_.figures[static_cast<int>(output.figure)][row] =
          figure ? shown_(figureMemo(output.figure), *figure) : kNaN;
    }
    out_.mode[row] = accepted ? modeCode(row_.results.mode) : kNoMode;
    out_.complete[row] = accepted && row_.results.complete ? 1 : 0;
    out_.rejected[row] = accepted ? 0 : reasons_.number(row_.refusal);
  }

  const TableRequest& request_;
  const OutputColumns& out_;
  ReasonList& reasons_;
  const std::atomic<bool>& stop_;
  RowEvaluator evaluator_;
  Row row_;  // the last row made
  ShownMemo shown_;
  std::uint64_t rejectedRows_ = 0;
};

}  // namespace

std::int8_t modeCode(PenetrationMode mode) {
  return static_cast<std::int8_t>(static_cast<int>(mode) + 2);
}

TableRun computeTable(const TableRequest& request, const OutputColumns& out) {
  assert(request.jobs >= 1);
  assert((request.solved == Solved::none) == (out.solved == nullptr));
  // The threads take the rows in chunks, the next free one each time, as
  // the table program's do: chunks of the same size for the same rows.
  std::uint64_t runsPerRow = 1;
  if (request.solved != Solved::none) {
    const InputColumn& diameters = request.inputs[static_cast<int>(InputField::diameter)];
    const std::size_t given = diameters.step == 0 ? 1 : request.rows;
    for (std::size_t row = 0; row < given; ++row) {
      const float diameter = toModelUnits(enteredValue(diameters.values[row]), Quantity::length, request.units);
      runsPerRow = std::max(runsPerRow, rowRunsAtMost(request.solved, diameter));
    }
  }
  const std::size_t chunk = static_cast<std::size_t>(rowsPerChunk(runsPerRow));
  const std::size_t jobs = rowJobs(request.rows, chunk, request.jobs);

  std::atomic<bool> stop{false};
  std::atomic<std::size_t> nextChunk{0};
  ReasonList reasons;
  std::vector<std::unique_ptr<RowWorker>> workers;
  workers.reserve(jobs);
  for (std::size_t j = 0; j < jobs; ++j) {
    workers.push_back(std::make_unique<RowWorker>(request, out, reasons, stop));
  }
  const auto work = [&](RowWorker& worker) {
    for (;;) {
      const std::size_t first = nextChunk.fetch_add(1, std::memory_order_relaxed) * chunk;
      if (first >= request.rows || stop.load(std::memory_order_relaxed)) return;
      worker.run(first, std::min(first + chunk, request.rows));
    }
  };
  TableRun run;
  if (!request.interrupted && jobs == 1) {
    work(*workers[0]);
  } else {
    // The rows are made on threads of their own while this one asks, now
    // and then, whether to stop.
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = 0;
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    const auto joinAll = [&] {
      for (std::thread& thread : threads) thread.join();
    };
    try {
      for (std::size_t j = 0; j < jobs; ++j) {
        {
          const std::lock_guard<std::mutex> lock(mutex);
          ++running;
        }
        threads.emplace_back([&, j] {
          work(*workers[j]);
          const std::lock_guard<std::mutex> lock(mutex);
          --running;
          finished.notify_one();
        });
      }
    } catch (...) {
      // No thread to be had: the ones started stop, and the failure is
      // reported.
      stop = true;
      joinAll();
      throw;
    }
    constexpr auto kAskEvery = std::chrono::milliseconds(50);
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished.wait_for(lock, kAskEvery, [&] { return running == 0; })) {
      if (!request.interrupted) continue;
      lock.unlock();
      const bool interrupted = request.interrupted();
      lock.lock();
      if (interrupted) {
        stop = true;
        run.interrupted = true;
      }
    }
    lock.unlock();
    joinAll();
    // The rows of an interrupted table are partly made: nothing more of
    // them is read.
    if (run.interrupted) return run;
  }
  for (const auto& worker : workers) run.rejectedRows += worker->rejectedRows();
  run.reasons = reasons.take();
  return run;
}

}  // namespace armorpen::python
