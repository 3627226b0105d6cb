// strainpath end to end on a strain history of 10^7 values: the program run
// in a fresh directory, reading "input.txt" and "deformacia.txt" and writing
// "output.txt", timed on the wall clock. The history is a two-frequency
// strain path through many reversals over an N = 8 backbone, written with 7
// or with 8 significant digits (as E13.6 and E15.7 fields give them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "harness.h"

namespace {

constexpr long kValues = 10'000'000;

const std::string kCurve =
    "8\n&PARAMETRE\n"
    " EY = 0, 2e-5, 4e-5, 8e-5, 1.6e-4, 3.2e-4, 6.4e-4, 1.28e-3, 2.56e-3, 5.12e-3,\n"
    " SY = 0, 1900, 3700, 7000, 12500, 20000, 28000, 35000, 40000, 42000 /\n";

std::string history(int digits) {
  std::string s;
  s.reserve(static_cast<std::size_t>(kValues) * 16);
  char buf[32];
  for (long t = 0; t < kValues; ++t) {
    const double x = 0.001 * static_cast<double>(t);
    const double e = 3e-3 * (std::sin(x) + 0.4 * std::sin(3.7 * x));
    const int n = std::snprintf(buf, sizeof buf, "%.*E\n", digits - 1, e);
    s.append(buf, static_cast<std::size_t>(n));
  }
  return s;
}

void BM_Strainpath1e7(benchmark::State& state) {
  harness::TempDir dir;
  dir.write("input.txt", kCurve);
  dir.write("deformacia.txt", history(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    harness::Result r = dir.run(STRAINPATH_EXE);
    if (r.status != 0) state.SkipWithError(r.err.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_Strainpath1e7)->Arg(7)->Arg(8)->ArgName("digits")->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
