#ifndef ARMORPEN_TABLE_ROW_PIPELINE_H
#define ARMORPEN_TABLE_ROW_PIPELINE_H

// Rows made by several threads and written in order. The rows are cut into
// chunks; each worker takes the next chunk, writes its rows into a text
// block of its own, and the calling thread sends the blocks to the sink in
// chunk order, so the output is the same for any number of workers. Only a
// few chunks are in flight at a time, so memory stays the same whatever the
// number of rows.

#include <cstdint>
#include <functional>

#include "byte_sink.h"
#include "progress_line.h"
#include "row_text.h"

namespace armorpen::table {

struct ChunkCounts {
  std::uint64_t rejected = 0;
  std::uint64_t evaluations = 0;
};

// Makes rows [first, first + count) into `out`; called on worker threads,
// one maker per worker (made by the factory on that worker's thread).
using ChunkMaker = std::function<ChunkCounts(std::uint64_t first, std::uint64_t count, RowText& out)>;
using ChunkMakerFactory = std::function<ChunkMaker()>;

struct PipelineOutcome {
  bool written = true;  // false once a write to the sink failed
  std::uint64_t rows = 0;
  ChunkCounts counts;
};

PipelineOutcome runRowPipeline(std::uint64_t rowCount, std::uint64_t chunkRows, unsigned jobs,
                               const ChunkMakerFactory& makers, ByteSink& sink,
                               ProgressLine& progress);

}  // namespace armorpen::table

#endif
