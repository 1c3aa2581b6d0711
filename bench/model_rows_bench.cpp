// Rows per second of the model alone on one thread: RunEvaluator over a
// sweep of obliquity and striking velocity, the velocity turning fastest,
// nothing written. bench/python_table_bench.py runs it beside the Python
// module and the table program over the same rows.
//
// Usage: model_rows_bench [OBLIQUITIES VELOCITIES] (default 1000 1000)
//   obliquity k * 0.08 degrees, velocity 1000 + k * 1.25 feet/second

#include <armorpen/armorpen.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const long obliquities = argc > 2 ? std::atol(argv[1]) : 1000;
  const long velocities = argc > 2 ? std::atol(argv[2]) : 1000;
  armorpen::RunEvaluator evaluator;
  armorpen::RunInputs in;
  armorpen::RunResults out;
  double sum = 0;  // keeps the figures alive
  long rows = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < obliquities; ++i) {
    in.obliquity = static_cast<float>(static_cast<double>(i) * 0.08);
    for (long j = 0; j < velocities; ++j) {
      in.strikingVelocity = static_cast<float>(1000.0 + static_cast<double>(j) * 1.25);
      if (evaluator.run(in, out)) sum += out.nbl + out.remainingVelocity;
      ++rows;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld rows in %.3f s: %.2f million rows/second (checksum %.0f)\n", rows, seconds,
              static_cast<double>(rows) / seconds / 1e6, sum);
  return 0;
}
