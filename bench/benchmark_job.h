// The files of the benchmark job for the program: 2000 model nodes over a
// 40-node layer, plane-wave input at node 1000, free surface, receivers at
// every receiver_step-th node from 0 (20 of them), all four files, IPAS1 = 1,
// 20000 steps. The nonlinear top (N, L_NL and the model line of each
// nonlinear node) and the input signal are the caller's; the linear nodes
// have density 2000 and shear modulus 3.2e8 (400 m/s).
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "column.h"
#include "harness.h"

namespace benchjob {

struct Top {
  int n = 0, l_nl = 0;
  std::function<std::string(int)> node;  // density and backbone of node k
};

// The signal at times i*dt, i = 0..last, into "STF.DAT".
inline void write(const harness::TempDir& d, const std::string& job, const Top& top,
                  int receiver_step, const std::function<double(double)>& signal, int last,
                  double dt) {
  d.write("ORVELLO", job + "\n");
  std::string in =
      "&NAMES MO_FILE_NAME = '" + job + ".MOD' /\n"
      "&KEYS KEY_TLA = T, KEY_TLV = T, KEY_TLD = T, KEY_TLSS = T /\n"
      "&CONTROLDATA MT1 = 1, MT2 = 20000, IPAS1 = 1, MZ = 2000, H = 1.0, DT = 0.001,"
      " VEL = 400.0 /\n"
      "&NONREF KTTO = -1, KTBO = 0, TPML = 40 /\n&TXT /\n&SOURCE LS = 1000 /\n"
      "&NONLIN N = " + std::to_string(top.n) + ", L_NL = " + std::to_string(top.l_nl) +
      " /\n&REC MR = 20 /\n";
  for (int j = 0; j < 20; ++j) in += std::to_string(receiver_step * j) + (j == 19 ? "\n" : " ");
  d.write(job + ".IN", in);
  std::string model;
  for (int k = 0; k < top.l_nl; ++k) model += top.node(k) + "\n";
  for (int k = top.l_nl; k <= 2000; ++k) model += "2000.0 3.2E+08\n";
  d.write(job + ".MOD", model);
  std::string stf;
  char line[64];
  for (int i = 0; i <= last; ++i) {
    const double t = i * dt;
    std::snprintf(line, sizeof line, "%.3f %.7E\n", t, signal(t));
    stf += line;
  }
  d.write("STF.DAT", stf);
}

// The linear benchmark job: no nonlinear top, a 5 Hz Ricker pulse of 1e-3
// centred at 0.3 s, receivers at every 100th node.
inline void write_linear(const harness::TempDir& d) {
  write(d, "BENCH", {}, 100, [](double t) { return 1e-3 * column::ricker(t, 5.0, 0.3); }, 500,
        0.002);
}

// The times of one run of the program: the wall clock, and the processor
// time of the program itself (user and system), which waits for no other
// process on a busy machine.
struct RunTime {
  double wall = 0, cpu = 0;
};

// One run of the program on a job that write(d) lays out in a fresh
// directory; after(d) then sees the run's files. Only the run is timed.
// A run that fails or leaves "<job>_V.DAT" empty marks the benchmark as
// failed and returns false.
template <class Write, class After>
bool run_job(benchmark::State& st, const char* exe, const std::string& job, Write write,
             After after, RunTime& t) {
  harness::TempDir d;
  write(d);
  const auto cpu = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
  };
  const double cpu0 = cpu();
  const auto wall0 = std::chrono::steady_clock::now();
  const harness::Result r = d.run(exe);
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  t.cpu = cpu() - cpu0;
  if (r.status != 0 || d.read(job + "_V.DAT").empty()) {
    st.SkipWithError(("the program did not run the job " + job).c_str());
    return false;
  }
  after(d);
  return true;
}

// Times one run of the program per iteration (register with
// UseManualTime()). Sets the us_per_step counter for `steps` steps.
template <class Write, class After>
void time_program(benchmark::State& st, const char* exe, const std::string& job, int steps,
                  Write write, After after) {
  for (auto _ : st) {
    RunTime t;
    if (!run_job(st, exe, job, write, after, t)) break;
    st.SetIterationTime(t.wall);
  }
  st.counters["us_per_step"] = benchmark::Counter(
      static_cast<double>(steps) * st.iterations() * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace benchjob
