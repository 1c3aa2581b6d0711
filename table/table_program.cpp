/*
 * Takes one command from its arguments to its exit status. runTableProgram has the arguments
 * parsed, then prints an error or a ready text, or passes the command to writeTable, which picks
 * one kind of output. Rows for a table and for a chart share the pipeline in runRows: the table
 * path gives it a sink for text, the chart path a callback that collects values. Messages go to
 * io.err, apart from the results.
 */
#include "table_program.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart_data.h"
#include "chart_plot.h"
#include "command.h"
#include "penetration_card.h"
#include "row_pipeline.h"
#include "row_plan.h"
#include "row_writer.h"
#include "workbook_sink.h"
#include "text/quoted.h"

namespace armorpen::table {
namespace {

// Messages stay on one line whatever the option parser put in them, and a
// control byte from the command line (an escape sequence typed into a
// value) is shown, not sent to the terminal.
void writeLine(ByteSink& sink, const std::string& text) {
  // The line end is added after the cleaning, which keeps the text on one line. The sink's answer
  // is dropped, so a lost message does not change the exit status.
  std::string line = text::oneConsoleLine(text);
  line += '\n';
  sink.write(line.data(), line.size());
}

const char* const kWriteFailed = ": the table could not be written completely";

// The plural follows the total, not the rejected count: 1 of 1 row, but 1 of 20 rows.
std::string rowCountText(std::uint64_t rejected, std::uint64_t rows) {
  return std::to_string(rejected) + " of " + std::to_string(rows) + (rows == 1 ? " row" : " rows");
}

// A sink for a pipeline whose rows go elsewhere.
class NoBytes final : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return true; }
};

// With a null take the rows become text in the chunk's RowText; otherwise they are handed to take
// and no text is made. The callback must outlive the call and bear being called by several workers
// at once.
PipelineOutcome runRows(const Command& command, const ProgramIo& io, const RowWriter& writer,
                        ByteSink& sink, const RowMaker::RowTaker* take) {
  const RowPlan& plan = command.plan;
  ProgressLine progress(io.err, io.errIsTerminal, plan.rowCount, io.progressDelay);
  const ChunkMakerFactory makers = [&]() -> ChunkMaker {
    // Each call of the factory builds a RowMaker of its own, so chunk makers from different calls
    // share none. The shared pointer keeps the closure copyable, and its copies use the same
    // RowMaker.
    auto maker = std::make_shared<RowMaker>(plan, writer);
    return [maker, take](std::uint64_t first, std::uint64_t count, RowText& out) {
      const RowMaker::Counts counts =
          take != nullptr ? maker->takeRows(first, count, *take) : maker->writeRows(first, count, out);
      return ChunkCounts{counts.rejected, counts.evaluations};
    };
  };
  const std::uint64_t chunkRows = rowsPerChunk(command.evaluationsPerRow);
  return runRowPipeline(plan.rowCount, chunkRows, command.jobs, makers, sink, progress);
}

int writeRowsOut(const Command& command, const ProgramIo& io) {
  const RowWriter writer(command.layout);
  // A workbook takes the rows as CSV and is written out at the end.
  std::optional<WorkbookSink> workbook;
  // A workbook that could not be started does not say so here: its first write returns false, and
  // the reason is then read from problem().
  if (command.workbook) workbook.emplace(writer);
  ByteSink& out = workbook ? static_cast<ByteSink&>(*workbook) : io.out;
  const auto failed = [&] {
    const std::string why = workbook && !workbook->problem().empty() ? " (" + workbook->problem() + ")" : "";
    writeLine(io.err, std::string(kProgramName) + kWriteFailed + why);
    return kExitWriteFailed;
  };
  if (command.header) {
    RowText header;
    writer.writeHeader(header);
    if (!out.write(header.view().data(), header.size())) return failed();
  }
  const PipelineOutcome outcome = runRows(command, io, writer, out, nullptr);
  // Has to come before finish: rows that stopped halfway must not be closed into a workbook that
  // looks complete. Up to here a workbook has sent io.out nothing.
  if (!outcome.written) return failed();
  if (workbook) {
    const std::string problem = workbook->finish(io.out);
    if (!problem.empty()) {
      writeLine(io.err, std::string(kProgramName) + ": the workbook could not be written: " + problem);
      return kExitWriteFailed;
    }
  }
  const std::uint64_t rejected = outcome.counts.rejected;
  if (rejected > 0) {
    writeLine(io.err, std::string(kProgramName) + ": " + rowCountText(rejected, outcome.rows) +
                          " rejected (the rejected column says why)");
  }
  // Rejected rows are still part of the table, so one good row is enough for success: 2 of 3
  // rejected gives 0, 3 of 3 gives 3.
  return rejected == outcome.rows ? kExitAllRejected : kExitSuccess;
}

// A chart is drawn from the rows as values (the rows of a chart are bounded).
int drawRows(const Command& command, const ProgramIo& io) {
  const ChartRequest& request = *command.chart;
  const RowPlan& plan = command.plan;
  const ChartAxes axes{request.x, request.y, plan.solve, plan.units, plan.byRange != nullptr, request.label};
  // A missing driver is found before any row is computed.
  if (const std::string problem = chartDeviceProblem(request.path); !problem.empty()) {
    writeLine(io.err, std::string(kProgramName) + ": no chart was drawn: " + problem);
    return kExitWriteFailed;
  }
  // Sized in full before the workers start, since they write elements by row number without a
  // lock; the vector must not grow while they run.
  std::vector<ChartRow> rows(static_cast<std::size_t>(plan.rowCount));
  // Each row is taken by one worker only, into its own element.
  const RowMaker::RowTaker take = [&](std::uint64_t row, std::size_t caseIndex,
                                      const RowOutput& line) {
    ChartRow& out = rows[static_cast<std::size_t>(row)];
    out.caseIndex = caseIndex;
    for (std::size_t i = 0; i < out.inputs.size(); ++i) out.inputs[i] = line.input(i);
    // When the row has a range result, its values replace the copied inputs in these two slots, so
    // this must follow the loop.
    if (line.range != nullptr) {
      out.inputs[kRangeSlot] = line.range->values[0];
      out.inputs[kMuzzleVelocitySlot] = line.range->muzzleVelocity;
    }
    out.y = rowFigure(line, axes.y, axes.units);
    out.rejected = !line.row->problems.empty();
  };
  const RowWriter writer(command.layout);
  NoBytes nowhere;
  const PipelineOutcome outcome = runRows(command, io, writer, nowhere, &take);
  const std::uint64_t rejected = outcome.counts.rejected;
  if (rejected == outcome.rows) {
    // A chart without a single point would look like a result: none is
    // drawn, and a file of that name is left as it was.
    writeLine(io.err, std::string(kProgramName) + ": " + rowCountText(rejected, outcome.rows) +
                          " rejected, so no chart was drawn and nothing was written to " +
                          text::quoteName(request.path) + " (the rejected column of the table says why)");
    return kExitAllRejected;
  }
  // Reported before the drawing, so the count is shown even when the chart file then fails.
  if (rejected > 0) {
    writeLine(io.err, std::string(kProgramName) + ": " + rowCountText(rejected, outcome.rows) +
                          " rejected (the rejected column says why)");
  }
  const std::string problem = drawChart(buildChart(rows, plan.cases, axes), request.path);
  if (!problem.empty()) {
    writeLine(io.err, std::string(kProgramName) + ": the chart " + text::quoteName(request.path) +
                          " could not be written: " + problem);
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

// The fitted form factor, one row with a header.
int writeFit(const Command& command, const ProgramIo& io) {
  std::string reason;
  const std::string row = fitRow(*command.fit, command.plan.units, reason);
  // An empty row is the sign of failure, with the cause in reason; nothing has gone to io.out by
  // then.
  if (row.empty()) {
    writeLine(io.err, std::string(kProgramName) + ": no form factor was fitted: " + reason);
    return kExitAllRejected;
  }
  const std::string text = (command.header ? fitHeader(command.plan.units) : "") + row;
  if (!io.out.write(text.data(), text.size())) {
    writeLine(io.err, std::string(kProgramName) + kWriteFailed);
    return kExitWriteFailed;
  }
  return kExitSuccess;
}

// The immune zone of each gun, or its chart.
int writeImmuneZones(const Command& command, const ProgramIo& io) {
  // Two failures are kept apart: a problem in building the chart ends with kExitAllRejected before
  // drawChart is called, one in drawing it with kExitWriteFailed.
  if (command.chart) {
    std::string problem;
    const Chart chart = immuneZoneChart(command, problem);
    if (!problem.empty()) {
      writeLine(io.err, std::string(kProgramName) + ": no chart was drawn: " + problem);
      return kExitAllRejected;
    }
    problem = drawChart(chart, command.chart->path);
    if (!problem.empty()) {
      writeLine(io.err, std::string(kProgramName) + ": the chart " + text::quoteName(command.chart->path) +
                            " could not be written: " + problem);
      return kExitWriteFailed;
    }
    return kExitSuccess;
  }
  const ImmuneZoneText table = immuneZoneTable(command);
  if (!io.out.write(table.text.data(), table.text.size())) {
    writeLine(io.err, std::string(kProgramName) + kWriteFailed);
    return kExitWriteFailed;
  }
  if (table.rejected > 0) {
    writeLine(io.err, std::string(kProgramName) + ": " + rowCountText(table.rejected, table.rows) +
                          " rejected (the rejected column says why)");
  }
  return table.rejected == table.rows ? kExitAllRejected : kExitSuccess;
}

// The order decides when several are set: fit, immune zones and card win over a chart. A chart of
// immune zones is therefore drawn by writeImmuneZones, not from rows.
int writeTable(const Command& command, const ProgramIo& io) {
  if (command.fit) return writeFit(command, io);
  if (command.immune) return writeImmuneZones(command, io);
  if (command.card) return writeCard(command, io);
  return command.chart ? drawRows(command, io) : writeRowsOut(command, io);
}

}  // namespace

int runTableProgram(int argc, const char* const* argv, const ProgramIo& io) {
  const ParseOutcome outcome = parseOptions(argc, argv, io);
  if (outcome.error) {
    writeLine(io.err, std::string(kProgramName) + ": " + *outcome.error);
    return kExitUsage;
  }
  // Neither an error nor a command means the parser left a finished text to print. If that write
  // fails, only the status tells.
  if (!outcome.command) {
    if (!io.out.write(outcome.text.data(), outcome.text.size())) return kExitWriteFailed;
    return kExitSuccess;
  }
  return writeTable(*outcome.command, io);
}

}  // namespace armorpen::table
