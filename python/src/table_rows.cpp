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

// The solved input's figure.
const OutputDescriptor& solvedFigure(Solved solved) {
  return solved == Solved::thickness ? kSolvedThickness : kSolvedObliquity;
}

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

// The rows [first, last) of a table, on one thread. Reasons are numbered
// by this worker; the caller merges them.
class RowWorker {
 public:
  RowWorker(const TableRequest& request, const OutputColumns& out, const std::atomic<bool>& stop)
      : request_(request), out_(out), stop_(stop) {
    reasons_.emplace_back();
  }

  // Rows [first, last), unless told to stop on the way.
  void run(std::size_t first, std::size_t last) {
    for (std::size_t row = first; row < last; ++row) {
      if (stop_.load(std::memory_order_relaxed)) return;
      runRow(row);
    }
  }

  std::vector<std::string>& reasons() { return reasons_; }
  std::uint64_t rejectedRows() const { return rejectedRows_; }

 private:
  void runRow(std::size_t row) {
    const UnitSystem units = request_.units;
    RunInputs given;
    for (const InputDescriptor& input : kInputs) {
      const InputColumn& column = request_.inputs[static_cast<int>(input.field)];
      given.*input.member = enteredValue(column.values[row * column.step]);
    }
    RunInputs converted;
    if (units != UnitSystem::imperial) converted = toModelUnits(given, units);
    const RunInputs& model = units == UnitSystem::imperial ? given : converted;

    RunResults results;
    RunInputs used;
    std::string problem;
    bool solvedFound = false;
    float solved = 0;
    if (request_.solved == Solved::none) {
      if (evaluator_.run(model, results, units)) {
        used = evaluator_.check().inputs;
      } else {
        problem = problemsText(evaluator_.check());  // the reasons in `units`
      }
    } else {
      // The searched input takes an accepted value for the check.
      RunInputs checked = model;
      if (request_.solved == Solved::thickness) checked.thickness = checked.diameter;
      if (request_.solved == Solved::obliquity) checked.obliquity = 0;
      const InputCheck check = checkInputs(checked, units);
      if (!check.accepted()) {
        problem = problemsText(check);
      } else if (std::string reason = solveProblem(request_.solved, model); !reason.empty()) {
        problem = problemsText(InputCheck{model, {{InputField::diameter, std::move(reason)}}});
      }
      if (problem.empty()) {
        const Solution solution = request_.solved == Solved::thickness
                                             ? solveThickness(model, units)
                                             : solveObliquity(model, units);
        used = solution.inputs;
        results = solution.results;
        solvedFound = solution.value.has_value();
        if (solvedFound) {
          const OutputDescriptor& figure = solvedFigure(request_.solved);
          solved = shownFigure(figure, *solution.value, units);
        }
      }
    }

    if (!problem.empty()) {
      reject(row, given, problem);
      return;
    }
    if (out_.solved != nullptr) out_.solved[row] = solvedFound ? shown_(kSolvedMemo, solved) : kNaN;
    // Where the model used another value than the one given (a clamp, the
    // searched input), the row shows that value.
    for (const InputDescriptor& input : kInputs) {
      float shown = given.*input.member;
      if (used.*input.member != model.*input.member) {
        shown = fromModelUnits(used.*input.member, input.unit.quantity, units);
      }
      out_.inputs[static_cast<int>(input.field)][row] = shown_(inputMemo(input.field), shown);
    }
    for (const OutputDescriptor& output : kOutputs) {
      out_.figures[static_cast<int>(output.figure)][row] =
          definesFigure(output, results.mode, results.complete) ? shown_(figureMemo(output.figure), results.*output.member)
                                       : kNaN;
    }
    out_.mode[row] = modeCode(results.mode);
    out_.complete[row] = results.complete ? 1 : 0;
    out_.rejected[row] = 0;
  }

  void reject(std::size_t row, const RunInputs& given, const std::string& problem) {
    ++rejectedRows_;
    if (out_.solved != nullptr) out_.solved[row] = kNaN;
    for (const InputDescriptor& input : kInputs) {
      out_.inputs[static_cast<int>(input.field)][row] =
          shown_(inputMemo(input.field), given.*input.member);
    }
    for (double* figure : out_.figures) figure[row] = kNaN;
    out_.mode[row] = kNoMode;
    out_.complete[row] = 0;
    auto [known, added] = reasonIndex_.try_emplace(problem, static_cast<std::int32_t>(reasons_.size()));
    if (added) reasons_.push_back(problem);
    out_.rejected[row] = known->second;
  }

  const TableRequest& request_;
  const OutputColumns& out_;
  const std::atomic<bool>& stop_;
  RunEvaluator evaluator_;
  ShownMemo shown_;
  std::vector<std::string> reasons_;
  std::unordered_map<std::string, std::int32_t> reasonIndex_;
  std::uint64_t rejectedRows_ = 0;
};

}  // namespace

std::int8_t modeCode(PenetrationMode mode) {
  return static_cast<std::int8_t>(static_cast<int>(mode) + 2);
}

std::string solveProblem(Solved solved, const RunInputs& inputs) {
  if (solved != Solved::thickness) return "";
  const ThicknessCandidates candidates = thicknessCandidates(inputs.diameter);
  if (candidates.empty()) {
    return "leaves no plate of whole thousandths of an inch within the thickness limits";
  }
  if (candidates.count() > kMaxThicknessScan) {
    return "is too large to solve for the thickness (more than " +
           std::to_string(kMaxThicknessScan) + " plates to scan)";
  }
  return "";
}

TableRun computeTable(const TableRequest& request, const OutputColumns& out) {
  assert(request.jobs >= 1);
  assert((request.solved == Solved::none) == (out.solved == nullptr));
  // Enough rows to a thread that starting it costs little beside them.
  constexpr std::size_t kLeastRowsPerJob = 4096;
  const std::size_t byRows = std::max<std::size_t>(1, request.rows / kLeastRowsPerJob);
  const std::size_t jobs = std::min<std::size_t>(request.jobs, byRows);

  std::atomic<bool> stop{false};
  std::vector<std::unique_ptr<RowWorker>> workers;
  workers.reserve(jobs);
  for (std::size_t j = 0; j < jobs; ++j) {
    workers.push_back(std::make_unique<RowWorker>(request, out, stop));
  }
  const auto first = [&](std::size_t j) { return request.rows * j / jobs; };
  TableRun run;
  if (!request.interrupted && jobs == 1) {
    workers[0]->run(0, request.rows);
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
          workers[j]->run(first(j), first(j + 1));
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

  // One list of reasons: each worker's numbers moved to the merged ones.
  run.reasons.emplace_back();
  std::unordered_map<std::string, std::int32_t> merged;
  for (std::size_t j = 0; j < jobs; ++j) {
    RowWorker& worker = *workers[j];
    run.rejectedRows += worker.rejectedRows();
    if (worker.reasons().size() == 1) continue;
    std::vector<std::int32_t> renumber(worker.reasons().size(), 0);
    for (std::size_t k = 1; k < worker.reasons().size(); ++k) {
      std::string& reason = worker.reasons()[k];
      auto [known, added] = merged.try_emplace(reason, static_cast<std::int32_t>(run.reasons.size()));
      if (added) run.reasons.push_back(std::move(reason));
      renumber[k] = known->second;
    }
    for (std::size_t row = first(j); row < first(j + 1); ++row) {
      out.rejected[row] = renumber[static_cast<std::size_t>(out.rejected[row])];
    }
  }
  return run;
}

}  // namespace armorpen::python
