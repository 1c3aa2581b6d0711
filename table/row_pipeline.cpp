#include "row_pipeline.h"

#include <armorpen/armorpen.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace armorpen::table {
namespace {

// How many chunks of the size asked for may be in flight at once.
constexpr std::size_t kSlotsOfFullChunks = 9;

// A chunk's place: which chunk it holds and whether its rows are made.
struct Slot {
  std::uint64_t chunk = 0;
  bool ready = false;
  RowText text;
  ChunkCounts counts;
};

}  // namespace

PipelineOutcome runRowPipeline(std::uint64_t rowCount, std::uint64_t chunkRows, unsigned jobs,
                               const ChunkMakerFactory& makers, ByteSink& sink,
                               ProgressLine& progress) {
  PipelineOutcome outcome;
  if (rowCount == 0) return outcome;
  chunkRows = std::max<std::uint64_t>(chunkRows, 1);
  jobs = rowJobs(rowCount, chunkRows, jobs);
  // Chunk c lives in slot c % slots; a worker may run ahead of the writer
  // by at most that many chunks.
  const std::size_t slotCount = 2 * static_cast<std::size_t>(jobs) + 1;
  // The text in flight stays that of a few whole chunks however many jobs
  // there are: many jobs take smaller chunks. So a memory limit that fits
  // one job fits many.
  chunkRows = std::max<std::uint64_t>(1, chunkRows * kSlotsOfFullChunks / std::max<std::size_t>(slotCount, kSlotsOfFullChunks));
  const std::uint64_t chunks = (rowCount - 1) / chunkRows + 1;
  std::vector<Slot> slots(slotCount);
  for (std::size_t i = 0; i < slotCount; ++i) slots[i].chunk = i;

  std::mutex mutex;
  std::condition_variable chunkReady;
  // One per slot: a worker waits for its slot alone, so freeing a slot
  // wakes only the worker that wants it.
  std::vector<std::condition_variable> slotFree(slotCount);
  const auto wakeAll = [&] {
    for (std::condition_variable& free : slotFree) free.notify_all();
  };
  std::uint64_t nextChunk = 0;  // the next chunk a worker takes
  bool stop = false;
  // What ended a worker early (memory that ran out), to be thrown again
  // on the calling thread once every worker has stopped.
  std::exception_ptr failure;

  const auto makeChunks = [&]() {
    const ChunkMaker make = makers();
    for (;;) {
      std::uint64_t chunk = 0;
      Slot* slot = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex);
        if (stop || nextChunk == chunks) return;
        chunk = nextChunk++;
        slot = &slots[chunk % slotCount];
        // The slot is free once the writer has sent the chunk before it.
        slotFree[chunk % slotCount].wait(lock, [&] { return stop || (slot->chunk == chunk && !slot->ready); });
        if (stop) return;
      }
      const std::uint64_t first = chunk * chunkRows;
      slot->text.clear();
      slot->counts = make(first, std::min(chunkRows, rowCount - first), slot->text);
      {
        std::lock_guard<std::mutex> lock(mutex);
        slot->ready = true;
      }
      chunkReady.notify_one();
    }
  };

  const auto work = [&]() {
    try {
      makeChunks();
    } catch (...) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
      }
      chunkReady.notify_all();
      wakeAll();
    }
  };

  std::vector<std::thread> workers;
  workers.reserve(jobs);
  // Under a limit on memory or processes not every worker may start: the
  // table is made by those that did, with the same bytes.
  for (unsigned j = 0; j < jobs; ++j) {
    try {
      workers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  // Not even one: the calling thread makes each chunk before writing it.
  std::optional<ChunkMaker> ownMaker;
  if (workers.empty()) ownMaker = makers();

  for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
    Slot& slot = slots[chunk % slotCount];
    if (ownMaker) {
      const std::uint64_t first = chunk * chunkRows;
      slot.text.clear();
      slot.counts = (*ownMaker)(first, std::min(chunkRows, rowCount - first), slot.text);
      slot.ready = true;
    }
    {
      std::unique_lock<std::mutex> lock(mutex);
      // Woken now and then to keep the progress line going during long rows.
      while (!slot.ready && !failure) {
        chunkReady.wait_for(lock, std::chrono::milliseconds(250));
        if (!slot.ready && !failure) {
          lock.unlock();
          progress.update(outcome.rows);
          lock.lock();
        }
      }
    }
    if (!slot.ready) break;  // a worker failed
    // Only this thread touches a ready slot.
    const bool written = sink.write(slot.text.view().data(), slot.text.size());
    outcome.rows += std::min(chunkRows, rowCount - chunk * chunkRows);
    outcome.counts.rejected += slot.counts.rejected;
    outcome.counts.evaluations += slot.counts.evaluations;
    {
      std::lock_guard<std::mutex> lock(mutex);
      slot.ready = false;
      slot.chunk = chunk + slotCount;
      if (!written) stop = true;
    }
    if (written) {
      slotFree[chunk % slotCount].notify_all();
    } else {
      wakeAll();
    }
    if (!written) {
      outcome.written = false;
      break;
    }
    progress.update(outcome.rows);
  }
  for (std::thread& worker : workers) worker.join();
  progress.finish();
  if (failure) std::rethrow_exception(failure);
  return outcome;
}

}  // namespace armorpen::table
