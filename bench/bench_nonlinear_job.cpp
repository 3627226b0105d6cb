// The benchmark job with a nonlinear top: 2000 model nodes over a 40-node
// layer, plane-wave input, free surface, 20 receivers, all four files,
// IPAS1 = 1, 20000 steps, and the upper 200 half nodes on N = 8 hyperbolic
// backbones, driven by a three-frequency motion through many reversals. The
// program is timed with its set-up; the strain-stress file of the receivers
// at nonlinear half nodes is then read to count the reversals they made.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

constexpr int kSteps = 20000, kMz = 2000, kLnl = 200, kN = 8;

void write_job(const harness::TempDir& d) {
  d.write("ORVELLO", "NLB\n");
  std::string in =
      "&NAMES MO_FILE_NAME = 'NLB.MOD' /\n"
      "&KEYS KEY_TLA = T, KEY_TLV = T, KEY_TLD = T, KEY_TLSS = T /\n"
      "&CONTROLDATA MT1 = 1, MT2 = 20000, IPAS1 = 1, MZ = 2000, H = 1.0, DT = 0.001,"
      " VEL = 400.0 /\n"
      "&NONREF KTTO = -1, KTBO = 0, TPML = 40 /\n&TXT /\n&SOURCE LS = 1000 /\n"
      "&NONLIN N = 8, L_NL = 200 /\n&REC MR = 20 /\n";
  // Receivers 0, 10, ..., 190 lie on nonlinear half nodes; the list keeps
  // the width of the linear benchmark job's records.
  for (int j = 0; j < 20; ++j) in += std::to_string(10 * j) + (j == 19 ? "\n" : " ");
  d.write("NLB.IN", in);
  std::string model;
  char buf[64];
  for (int k = 0; k < kLnl; ++k) {
    // G0 = 3.2e8, reference strain 2e-5 to 4e-5 with depth; points from 0.1
    // to 20 reference strains.
    const double g0 = 3.2e8, gref = 2e-5 * (1.0 + static_cast<double>(k) / kLnl);
    model += "2000.0";
    for (int j = 1; j <= kN + 1; ++j) {
      const double e = gref * 0.1 * std::pow(200.0, (j - 1.0) / kN);
      std::snprintf(buf, sizeof buf, " %.7E %.7E", e, g0 * e / (1.0 + e / gref));
      model += buf;
    }
    model += "\n";
  }
  for (int k = kLnl; k <= kMz; ++k) model += "2000.0 3.2E+08\n";
  d.write("NLB.MOD", model);
  std::string stf;
  for (int i = 0; i <= 5000; ++i) {
    const double t = i * 0.004;
    const double u = 2e-4 * (std::sin(2 * M_PI * 3 * t) + 0.6 * std::sin(2 * M_PI * 7.3 * t) +
                             0.3 * std::sin(2 * M_PI * 13 * t));
    std::snprintf(buf, sizeof buf, "%.3f %.7E\n", t, u);
    stf += buf;
  }
  d.write("STF.DAT", stf);
}

// Reversals of the strain at each receiver, from the strain-stress file.
double reversals_per_receiver(const std::string& ss) {
  std::istringstream in(ss);
  std::string line;
  std::vector<double> last(20, 0.0), dir(20, 0.0);
  long reversals = 0;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    double t, e, s;
    f >> t;
    for (int j = 0; j < 20 && (f >> e >> s); ++j) {
      const double d = e - last[j];
      if (d != 0) {
        const double nd = d > 0 ? 1 : -1;
        if (dir[j] != 0 && nd != dir[j]) ++reversals;
        dir[j] = nd;
      }
      last[j] = e;
    }
  }
  return static_cast<double>(reversals) / 20.0;
}

void BM_NonlinearJobProgram(benchmark::State& st) {
  double reversals = 0;
  for (auto _ : st) {
    st.PauseTiming();
    harness::TempDir d;
    write_job(d);
    st.ResumeTiming();
    const harness::Result r = d.run(COLSIM_EXE);
    st.PauseTiming();
    if (r.status != 0 || d.read("NLB_V.DAT").empty()) {
      st.SkipWithError("the program did not run the nonlinear benchmark job");
      break;
    }
    reversals = reversals_per_receiver(d.read("NLB_SS.DAT"));
    st.ResumeTiming();
  }
  st.counters["us_per_step"] = benchmark::Counter(
      static_cast<double>(kSteps) * st.iterations() * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  st.counters["reversals_per_receiver"] = reversals;
}
BENCHMARK(BM_NonlinearJobProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
