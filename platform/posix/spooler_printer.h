#ifndef ARMORPEN_PLATFORM_POSIX_SPOOLER_PRINTER_H
#define ARMORPEN_PLATFORM_POSIX_SPOOLER_PRINTER_H

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "platform/session_end.h"
#include "platform/page_collector.h"

namespace armorpen::platform {

// How long the spooler printer waits before it says something.
struct SpoolerWaits {
  // A page whose lp is still running after this gets one console line
  // saying so; the printer goes on waiting, so a page is never cut short.
  std::chrono::milliseconds slowNotice{5000};
  // Once the session must end (a signal, a lost console), lp gets at most
  // this much more time for its page. Then the printer stops waiting: lp is
  // stopped if it has not taken the whole page (so no part of a page is
  // printed), a console line says the page may not have been printed, and
  // the program goes on ending.
  std::chrono::milliseconds ending{3000};
  // A page whose lp has not finished after this (a print scheduler that
  // does not answer) is a printer fault: lp is stopped, so it cannot print
  // the page later, and the page is kept and sent again before the next
  // page, or at the end.
  std::chrono::milliseconds answer{30000};
};

// The system print spooler as the printer. Lines wait in memory until their
// page is complete, as paper waits in a printer; each completed page goes
// to the spooler as one job: the page up to and including its form feed,
// without the line end after it (through a text filter that line end would
// print an extra blank page). The job is handed to `lp -s` on its standard
// input; lp runs in a process group of its own, so a Ctrl-C at the console
// cannot cut a page half-sent. The printer waits for lp's exit; a
// descendant of lp that keeps lp's standard error open is not waited for. A failure (lp missing, lp exiting non-zero
// or killed, lp not done in time once the session must end) is reported
// once for the page, with lp's own message.
class SpoolerPrinter : public Printer {
 public:
  // Turns a completed page (`job` holds its text, as above; `page` is the
  // same as a page value) into the bytes of its job: a document drawn from
  // it, say. Reports a fault or a notice, if any, and leaves `job` empty
  // when nothing is to be sent for the page.
  using JobPreparer = std::function<PrinterReport(std::string& job, const PrintedPage& page)>;

  explicit SpoolerPrinter(const SessionEnd* end = nullptr) : SpoolerPrinter({"lp", "-s"}, end) {}
  // Runs `command` (an argument vector, found through PATH) instead of
  // `lp -s`: for tests, with a stand-in for lp. Without `prepare`, each job
  // is the page's text.
  explicit SpoolerPrinter(std::vector<std::string> command, const SessionEnd* end = nullptr,
                          SpoolerWaits waits = {}, JobPreparer prepare = {});

  PrinterReport write(std::string_view text) override;
  // Submits a page left without its form feed, if any.
  PrinterReport finish() override;
  void beginRegion(PageRegion region) override { pages_.beginRegion(region); }

 private:
  struct Child;
  struct Ending;

  PrinterReport send(CollectedPage page, bool last = false);
  // Submits the kept jobs in order, as far as lp answers; `last` when no
  // later page will come to take a job kept again.
  PrinterReport submitKept(bool last);
  // Runs lp for one job and reports what its page came to.
  PrinterReport submit(std::string_view job);
  // Hands the job to lp and waits for its exit, within the waits; a
  // message when the wait itself failed or was given up.
  PrinterReport exchange(Child& child, std::string_view job, Ending& ending);
  static void feed(Child& child, std::string_view& rest, Ending& ending);
  static void collectMessages(Child& child, Ending& ending);
  // `hinted` tells whether the hint for a missing queue was given already.
  static PrinterReport outcomeMessage(const std::string& program, const Ending& ending, bool& hinted);
  // Stops waiting for lp: stops it if it still reads the page.
  PrinterReport giveUp(Child& child, PrinterReport why = {});
  // Ends an lp that did not answer in time, whatever it has taken.
  static void stopUnanswered(Child& child);

  std::vector<std::string> command_;
  const SessionEnd* end_;
  SpoolerWaits waits_;
  JobPreparer prepare_;
  // The page in progress.
  PageCollector pages_;
  // Jobs whose lp did not answer in time, oldest first, to be sent again.
  std::vector<std::string> kept_;
  // Set by exchange when lp did not answer in time.
  bool unanswered_ = false;
  bool hinted_ = false;
};

}  // namespace armorpen::platform

#endif
