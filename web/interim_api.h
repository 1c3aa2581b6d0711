#ifndef ARMORPEN_WEB_INTERIM_API_H
#define ARMORPEN_WEB_INTERIM_API_H
// Stand-ins for library functions that are on their way into the public
// header; removed when they arrive.
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <string>
#include <string_view>
#include <armorpen/armorpen.h>
namespace armorpen {
inline float entryToNumber(std::string_view text) {
  std::string s(text);
  const char* b = s.c_str();
  while (*b == ' ' || *b == '\t') ++b;
  char* end = nullptr;
  double v = std::strtod(b, &end);
  if (end == b) return std::nanf("");
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return std::nanf("");
  return static_cast<float>(v);
}
inline std::string formatFigure(float value) {
  if (value == 0) return "0";
  char t[32];
  std::snprintf(t, sizeof t, "%.7G", static_cast<double>(value));
  return t;
}
}
#endif
