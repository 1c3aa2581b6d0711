#ifndef ARMORPEN_PLATFORM_PRINTER_H
#define ARMORPEN_PLATFORM_PRINTER_H

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/page_layout.h"

namespace armorpen::platform {

// One thing a printer tells the user: a fault (a page that may not have
// been printed) or a notice that only informs (a paper size put right,
// another file name chosen, a spooler slow to take a page). The text names
// what happened, with any name from outside in quotes (see quoteName()),
// and holds no line end.
struct PrinterMessage {
  enum class Kind { fault, notice };
  Kind kind = Kind::fault;
  std::string text;

  // The message as a console line shows it: "Printer error: " before a
  // fault, "Printer: " before a notice.
  std::string line() const;
};

// What a printer call has to say: nothing, or messages in the order they
// arose.
class PrinterReport {
 public:
  PrinterReport() = default;
  static PrinterReport fault(std::string text) { return PrinterReport(PrinterMessage::Kind::fault, std::move(text)); }
  static PrinterReport notice(std::string text) { return PrinterReport(PrinterMessage::Kind::notice, std::move(text)); }

  // Appends the messages of `later`.
  PrinterReport& add(PrinterReport later);

  bool empty() const { return messages_.empty(); }
  explicit operator bool() const { return !empty(); }
  // Whether a message is a fault.
  bool hasFault() const;
  const std::vector<PrinterMessage>& messages() const { return messages_; }
  // The console lines of the messages, a line end between two.
  std::string text() const;

 private:
  PrinterReport(PrinterMessage::Kind kind, std::string text) : messages_{{kind, std::move(text)}} {}

  std::vector<PrinterMessage> messages_;
};

// Where a printer says something while it is still busy with a write (a
// spooler slow to take a page): shown at once as a console line of its own.
class PrinterNotices {
 public:
  virtual ~PrinterNotices() = default;
  virtual void notice(const PrinterMessage& message) = 0;
};

// The line printer. It receives the bytes of printer lines, with "\n" line
// ends and the form feed as "\f\n" (a page ends after its form feed).
// Where and when they reach paper is the implementation's business (a file
// appended to, one spooler job per page, ...).
//
// Devices hands over each completed result sheet and the introduction page
// in one write(), so an implementation that writes each call in one piece
// keeps sheets whole even when several sessions share one destination.
// Other writes are single lines.
class Printer {
 public:
  virtual ~Printer() = default;

  // Takes the text. Reports what the console should show: a fault is
  // reported once, not again for the same page.
  virtual PrinterReport write(std::string_view text) = 0;

  // Hands over whatever is still held (at the end of the program).
  // Reports as write() does.
  virtual PrinterReport finish() { return {}; }

  // The text written from now on goes on `region` of its page: the program
  // says so where it knows which half of a page a sheet fills. A printer
  // that draws its pages places the lines there; one that prints the text
  // as it stands has no use for it.
  virtual void beginRegion(PageRegion /*region*/) {}

  // Where notices during a write go; Devices sets itself.
  void showNoticesOn(PrinterNotices* notices) { notices_ = notices; }

 protected:
  // For an implementation that waits: a console line while it waits.
  void notice(std::string text) {
    if (notices_ != nullptr) notices_->notice({PrinterMessage::Kind::notice, std::move(text)});
  }

 private:
  PrinterNotices* notices_ = nullptr;
};

}  // namespace armorpen::platform

#endif
