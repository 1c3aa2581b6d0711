#include "platform/posix/print_format.h"

#include <cups/cups.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "platform/quoted.h"

namespace armorpen::platform {

namespace {

// How long the scheduler may take to connect or to answer.
constexpr int kConnectMilliseconds = 3000;
constexpr double kAnswerSeconds = 3.0;

// Gives up on a request once its wait has timed out.
int stopWaiting(http_t*, void*) { return 0; }

}  // namespace

std::optional<PrintFormat> forcedPrintFormat(std::string& notice) {
  const char* value = std::getenv("ARMORPEN_PRINT_FORMAT");
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  // In any case, as the .pdf of a printer file name.
  if (strcasecmp(value, "text") == 0) return PrintFormat::text;
  if (strcasecmp(value, "pdf") == 0) return PrintFormat::pdf;
  notice = "ARMORPEN_PRINT_FORMAT is " + quoteValue(value) + ", not text or pdf; the spooler's queue decides";
  return std::nullopt;
}

PrintFormat destinationPrintFormat() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectMilliseconds, nullptr);
  if (http == nullptr) return PrintFormat::text;
  httpSetTimeout(http, kAnswerSeconds, stopWaiting, nullptr);
  PrintFormat format = PrintFormat::text;
  // With no name, the destination lp would use: LPDEST, PRINTER, the
  // user's lpoptions default, the scheduler's default.
  if (cups_dest_t* destination = cupsGetNamedDest(http, nullptr, nullptr)) {
    const char* model =
        cupsGetOption("printer-make-and-model", destination->num_options, destination->options);
    if (model == nullptr || std::strcmp(model, "Local Raw Printer") != 0) format = PrintFormat::pdf;
    cupsFreeDests(1, destination);
  }
  httpClose(http);
  return format;
}

}  // namespace armorpen::platform
