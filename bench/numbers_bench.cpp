// Time of the figure formatter and the entry reading, beside C's snprintf
// and strtod for scale. The figures cycle through values of every kind the
// programs write: whole numbers, decimals, ratios and exponent forms.

#include <benchmark/benchmark.h>

#include <armorpen/armorpen.h>

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/figure_text.h"

namespace {

constexpr std::array<float, 8> kFigures = {1583.0f,  0.9476f,   79.9999f,   27538.0f,
                                           17.99997f, -0.0035f, 12345678.0f, 1e-5f};

constexpr std::array<std::string_view, 6> kEntries = {"3", "0.15", "79.9999", "1500",
                                                      "1e-400", "  2.5e+2\t"};

void BM_WriteFigureText(benchmark::State& state) {
  char text[armorpen::kFigureTextMaxLength];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = armorpen::writeFigureText(text, kFigures[i++ % kFigures.size()],
                                          armorpen::FigureStyle::table);
    benchmark::DoNotOptimize(end);
  }
}
BENCHMARK(BM_WriteFigureText);

// The conversion used where the standard library has no floating-point
// to_chars (emscripten).
void BM_WriteSevenDigitsExact(benchmark::State& state) {
  char text[armorpen::kFigureTextMaxLength];
  std::size_t i = 0;
  for (auto _ : state) {
    char* end = armorpen::writeSevenDigitsExact(text, kFigures[i++ % kFigures.size()]);
    benchmark::DoNotOptimize(end);
  }
}
BENCHMARK(BM_WriteSevenDigitsExact);

void BM_Snprintf(benchmark::State& state) {
  char text[32];
  std::size_t i = 0;
  for (auto _ : state) {
    const double value = kFigures[i++ % kFigures.size()];
    benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.7g", value));
  }
}
BENCHMARK(BM_Snprintf);

void BM_EntryToNumber(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(armorpen::entryToNumber(kEntries[i++ % kEntries.size()]));
  }
}
BENCHMARK(BM_EntryToNumber);

void BM_Strtod(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strtod(kEntries[i++ % kEntries.size()].data(), nullptr));
  }
}
BENCHMARK(BM_Strtod);

}  // namespace
