#include "platform/posix/print_format.h"

#include <cups/cups.h>
#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "loader/shared_library.h"
#include "text/quoted.h"

namespace armorpen::platform {

namespace {

constexpr int kConnectMilliseconds = kSchedulerWaitSeconds * 1000;
constexpr double kAnswerSeconds = kSchedulerWaitSeconds;

// Gives up on a request once its wait has timed out.
int stopWaiting(http_t*, void*) { return 0; }

// libcups, opened at the first page for the spooler (see loader/shared_library.h).
#define ARMORPEN_CUPS_FUNCTIONS(X) \
  X(httpConnect2) X(httpSetTimeout) X(httpClose) X(cupsServer) X(ippPort) X(cupsEncryption) \
  X(cupsGetNamedDest) X(cupsGetOption) X(cupsFreeDests)

struct CupsFunctions {
  ARMORPEN_CUPS_FUNCTIONS(ARMORPEN_DECLARE_FUNCTION)
};

const CupsFunctions* cupsFunctions(std::string& error) {
  return loader::loadFunctions<CupsFunctions>(
      ARMORPEN_CUPS_SONAME,
      [](loader::SharedLibrary& library, CupsFunctions& f) { ARMORPEN_CUPS_FUNCTIONS(ARMORPEN_BIND_FUNCTION) }, error);
}

}  // namespace

std::optional<PrintFormat> forcedPrintFormat(std::string& notice) {
  const char* value = std::getenv("ARMORPEN_PRINT_FORMAT");
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  // In any case, as the .pdf of a printer file name.
  if (strcasecmp(value, "text") == 0) return PrintFormat::text;
  if (strcasecmp(value, "pdf") == 0) return PrintFormat::pdf;
  notice = "ARMORPEN_PRINT_FORMAT is " + text::quoteValue(value) + ", not text or pdf; the spooler's queue decides";
  return std::nullopt;
}

std::optional<PrintFormat> destinationPrintFormat(std::string& fault, bool& unanswered) {
  std::string error;
  const CupsFunctions* cups = cupsFunctions(error);
  if (cups == nullptr) {
    fault = error + " (libcups, to ask the spooler what its queue takes)";
    return std::nullopt;
  }
  http_t* http = cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                                    cups->cupsEncryption(), 1, kConnectMilliseconds, nullptr);
  if (http == nullptr) return PrintFormat::text;
  cups->httpSetTimeout(http, kAnswerSeconds, stopWaiting, nullptr);
  PrintFormat format = PrintFormat::text;
  // With no name, the destination lp would use: LPDEST, PRINTER, the
  // user's lpoptions default, the scheduler's default.
  const auto asked = std::chrono::steady_clock::now();
  cups_dest_t* destination = cups->cupsGetNamedDest(http, nullptr, nullptr);
  // No destination only after the whole wait: nobody answered.
  unanswered = destination == nullptr &&
               std::chrono::steady_clock::now() - asked >= std::chrono::duration<double>(kAnswerSeconds * 0.9);
  if (destination != nullptr) {
    const char* model =
        cups->cupsGetOption("printer-make-and-model", destination->num_options, destination->options);
    if (model == nullptr || std::strcmp(model, "Local Raw Printer") != 0) format = PrintFormat::pdf;
    cups->cupsFreeDests(1, destination);
  }
  cups->httpClose(http);
  return format;
}

}  // namespace armorpen::platform
