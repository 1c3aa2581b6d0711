#include "platform/posix/terminal_capabilities.h"

#include <climits>
#include <cstdlib>

// Last: terminfo's header defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace armorpen::platform {

namespace {

// A string capability without its padding ("$<5>"), which only a terminal
// on a slow serial line needs and which tputs would turn into delays; empty
// when the entry has none.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string text;
  for (const char* c = value; *c != '\0'; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* end = c + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        c = end;
        continue;
      }
    }
    text += *c;
  }
  return text;
}

// A parameterised capability with its count, or the single step repeated.
std::string repeated(const std::string& byCount, const std::string& step, std::size_t count) {
  if (!byCount.empty() && (count > 1 || step.empty()) && count <= static_cast<std::size_t>(INT_MAX)) {
    if (const char* text = tiparm(byCount.c_str(), static_cast<int>(count))) return text;
  }
  std::string result;
  for (std::size_t i = 0; i < count; ++i) result += step;
  return result;
}

}  // namespace

TerminalCapabilities readTerminalCapabilities(const char* type) {
  TerminalCapabilities capabilities;
  if (type == nullptr) type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return capabilities;
  int status = 0;
  // Reads the entry only: the descriptor given is one that is no terminal,
  // so no size is asked for, and with a status nothing is printed.
  if (setupterm(type, -1, &status) != OK || status != 1) return capabilities;
  const bool hardCopy = tigetflag("hc") > 0;
  capabilities.up = capability("cuu1");
  capabilities.upBy = capability("cuu");
  capabilities.right = capability("cuf1");
  capabilities.rightBy = capability("cuf");
  capabilities.left = capability("cub1");
  if (capabilities.left.empty() && tigetflag("bs") > 0) capabilities.left = "\b";
  capabilities.leftBy = capability("cub");
  capabilities.clearToEnd = capability("ed");
  if (capabilities.clearToEnd.empty()) capabilities.clearToEnd = capability("el");
  capabilities.clearScreen = capability("clear");
  capabilities.movesCursor = !hardCopy && (!capabilities.up.empty() || !capabilities.upBy.empty()) &&
                             (!capabilities.left.empty() || !capabilities.leftBy.empty()) &&
                             (!capabilities.right.empty() || !capabilities.rightBy.empty());
  del_curterm(cur_term);
  return capabilities;
}

std::string TerminfoControls::up(std::size_t count) const {
  return repeated(capabilities_.upBy, capabilities_.up, count);
}

std::string TerminfoControls::right(std::size_t count) const {
  return repeated(capabilities_.rightBy, capabilities_.right, count);
}

std::string TerminfoControls::left(std::size_t count) const {
  // Single steps (a backspace each, on most terminals) where there are.
  if (!capabilities_.left.empty()) return repeated({}, capabilities_.left, count);
  return repeated(capabilities_.leftBy, capabilities_.left, count);
}

}  // namespace armorpen::platform
