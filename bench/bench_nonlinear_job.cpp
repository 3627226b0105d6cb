// The benchmark job with a nonlinear top: 2000 model nodes over a 40-node
// layer, plane-wave input, free surface, 20 receivers, all four files,
// IPAS1 = 1, 20000 steps, and the upper 200 half nodes on N = 8 hyperbolic
// backbones, driven by a three-frequency motion through many reversals. The
// program is timed with its set-up; the strain-stress file of the receivers
// at nonlinear half nodes is then read to count the reversals they made.
//
// BM_NonlinearOverLinear runs the linear benchmark job and this one, one
// after the other, in every iteration: the ratio of their times per step is
// measured under the same load of the machine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "benchmark_job.h"

namespace {

constexpr int kSteps = 20000, kLnl = 200, kN = 8;

void write_job(const harness::TempDir& d) {
  // G0 = 3.2e8 as below, reference strain 2e-5 to 4e-5 with depth, points
  // from 0.1 to 20 reference strains. Receivers 0, 10, ..., 190 lie on
  // nonlinear half nodes.
  benchjob::Top top{kN, kLnl, [](int k) {
                      const double g0 = 3.2e8, gref = 2e-5 * (1.0 + static_cast<double>(k) / kLnl);
                      std::string line = "2000.0";
                      char buf[64];
                      for (int j = 1; j <= kN + 1; ++j) {
                        const double e = gref * 0.1 * std::pow(200.0, (j - 1.0) / kN);
                        std::snprintf(buf, sizeof buf, " %.7E %.7E", e, g0 * e / (1.0 + e / gref));
                        line += buf;
                      }
                      return line;
                    }};
  benchjob::write(d, "NLB", top, 10,
                  [](double t) {
                    return 2e-4 * (std::sin(2 * M_PI * 3 * t) + 0.6 * std::sin(2 * M_PI * 7.3 * t) +
                                   0.3 * std::sin(2 * M_PI * 13 * t));
                  },
                  5000, 0.004);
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
  benchjob::time_program(st, COLSIM_EXE, "NLB", kSteps, write_job,
                         [&](const harness::TempDir& d) {
                           reversals = reversals_per_receiver(d.read("NLB_SS.DAT"));
                         });
  st.counters["reversals_per_receiver"] = reversals;
}
BENCHMARK(BM_NonlinearJobProgram)->Unit(benchmark::kMillisecond)->UseManualTime();

// Both jobs have 20000 steps; the iteration time is the two runs together.
void BM_NonlinearOverLinear(benchmark::State& st) {
  benchjob::RunTime lin, nl, sum_lin, sum_nl;
  const auto nothing = [](const harness::TempDir&) {};
  for (auto _ : st) {
    if (!benchjob::run_job(st, COLSIM_EXE, "BENCH", benchjob::write_linear, nothing, lin)) break;
    if (!benchjob::run_job(st, COLSIM_EXE, "NLB", write_job, nothing, nl)) break;
    st.SetIterationTime(lin.wall + nl.wall);
    sum_lin.wall += lin.wall;
    sum_lin.cpu += lin.cpu;
    sum_nl.wall += nl.wall;
    sum_nl.cpu += nl.cpu;
  }
  const double per_step = 1e6 / (static_cast<double>(kSteps) * st.iterations());
  st.counters["linear_us_per_step"] = sum_lin.wall * per_step;
  st.counters["nonlinear_us_per_step"] = sum_nl.wall * per_step;
  st.counters["ratio"] = sum_nl.wall / sum_lin.wall;
  st.counters["cpu_ratio"] = sum_nl.cpu / sum_lin.cpu;
}
BENCHMARK(BM_NonlinearOverLinear)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
