#include "row_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace armorpen::table {
namespace {

// A chunk's place: which chunk it holds and whether its rows are made.
struct Slot {
  std::uint64_t chunk = 0;
  bool ready = false;
  RowText text;
  ChunkCounts counts;
};

// One job makes the rows on the calling thread, chunk by chunk, in the
// same order and sizes as the workers would: no thread is started, so the
// table can be made where there are none (the web page's build).
PipelineOutcome runOnThisThread(std::uint64_t rowCount, std::uint64_t chunkRows,
                                const ChunkMakerFactory& makers, ByteSink& sink,
                                ProgressLine& progress) {
  PipelineOutcome outcome;
  const ChunkMaker make = makers();
  RowText text;
  for (std::uint64_t first = 0; first < rowCount; first += chunkRows) {
    const std::uint64_t count = std::min(chunkRows, rowCount - first);
    text.clear();
    const ChunkCounts counts = make(first, count, text);
    outcome.rows += count;
    outcome.counts.rejected += counts.rejected;
    outcome.counts.evaluations += counts.evaluations;
    if (!sink.write(text.view().data(), text.size())) {
      outcome.written = false;
      break;
    }
    progress.update(outcome.rows);
  }
  progress.finish();
  return outcome;
}

}  // namespace

PipelineOutcome runRowPipeline(std::uint64_t rowCount, std::uint64_t chunkRows, unsigned jobs,
                               const ChunkMakerFactory& makers, ByteSink& sink,
                               ProgressLine& progress) {
  PipelineOutcome outcome;
  if (rowCount == 0) return outcome;
  chunkRows = std::max<std::uint64_t>(chunkRows, 1);
  jobs = std::max(jobs, 1u);
  const std::uint64_t chunks = (rowCount - 1) / chunkRows + 1;
  jobs = static_cast<unsigned>(std::min<std::uint64_t>(jobs, chunks));
  if (jobs == 1) return runOnThisThread(rowCount, chunkRows, makers, sink, progress);
  // Chunk c lives in slot c % slots; a worker may run ahead of the writer
  // by at most that many chunks.
  const std::size_t slotCount = 2 * static_cast<std::size_t>(jobs) + 1;
  std::vector<Slot> slots(slotCount);
  for (std::size_t i = 0; i < slotCount; ++i) slots[i].chunk = i;

  std::mutex mutex;
  std::condition_variable slotFree, chunkReady;
  std::uint64_t nextChunk = 0;  // the next chunk a worker takes
  bool stop = false;

  const auto work = [&]() {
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
        slotFree.wait(lock, [&] { return stop || (slot->chunk == chunk && !slot->ready); });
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

  std::vector<std::thread> workers;
  workers.reserve(jobs);
  for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);

  for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
    Slot& slot = slots[chunk % slotCount];
    {
      std::unique_lock<std::mutex> lock(mutex);
      // Woken now and then to keep the progress line going during long rows.
      while (!slot.ready) {
        chunkReady.wait_for(lock, std::chrono::milliseconds(250));
        if (!slot.ready) {
          lock.unlock();
          progress.update(outcome.rows);
          lock.lock();
        }
      }
    }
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
    slotFree.notify_all();
    if (!written) {
      outcome.written = false;
      break;
    }
    progress.update(outcome.rows);
  }
  for (std::thread& worker : workers) worker.join();
  progress.finish();
  return outcome;
}

}  // namespace armorpen::table
