// Speed of the time loop: the kernels per node and step, the fixed cost of a
// step (progress lines, clocks, log line), the receiver records per field,
// and the benchmark job (2000 model nodes over a 40-node layer, linear,
// plane-wave input, free surface, 20 receivers, all four files, IPAS1 = 1,
// 20000 steps), in process and as the program with its set-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "column.h"
#include "benchmark_job.h"
#include "colsim/phases.h"
#include "colsim/receivers.h"

namespace {

column::Job job(std::int32_t mz, std::int32_t tpml) {
  column::Job j;
  j.MZ = mz;
  j.TPML = tpml;
  j.LS = mz / 2;
  j.H = 1.0f;
  j.DT = 0.001f;
  j.VEL = 400.0f;
  j.gmod = [](std::int32_t) { return 2000.0f * 400.0f * 400.0f; };
  j.NSTF = 600;
  return j;
}

void BM_Kernels(benchmark::State& st) {
  colsim::Store s;
  column::build(s, job(static_cast<std::int32_t>(st.range(0)), 40));
  column::incident(s, [](double t) { return 1e-3 * column::ricker(t, 5.0, 0.3); });
  std::int32_t n = 1000;  // past the window: the interior passes whole
  for (auto _ : st) {
    colsim::step(s, n++);
    benchmark::ClobberMemory();
  }
  st.counters["ns_per_node_step"] = benchmark::Counter(
      static_cast<double>(s.NZ + 1) * st.iterations() * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Kernels)->Arg(2000)->Arg(10000)->Arg(1000000);

// The memory floor of a kernel step: the same arrays read and written in the
// same two passes as the strain pass (U and GMOD in, EPS and SIG out) and the
// velocity pass (SIG, VCOEF, V, U in; ACC, V, U out), with one addition per
// value in place of the stencils and the division, vectorised like the
// kernels. A kernel step near this time is bound by the memory traffic, not
// by its arithmetic.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define FLOOR_PASS __attribute__((target_clones("avx2", "default"), optimize("vect-cost-model=dynamic")))
#else
#define FLOOR_PASS
#endif
FLOOR_PASS void floor_passes(std::size_t n, float* __restrict u, const float* __restrict g,
                             float* __restrict eps, float* __restrict sig,
                             const float* __restrict vcoef, float* __restrict v,
                             float* __restrict acc) {
  for (std::size_t k = 0; k < n; ++k) {
    eps[k] = u[k] + 1.0f;
    sig[k] = g[k] + u[k];
  }
  for (std::size_t k = 0; k < n; ++k) {
    acc[k] = sig[k] + vcoef[k];
    v[k] = v[k] + sig[k];
    u[k] = u[k] + v[k];
  }
}

void BM_KernelsMemoryFloor(benchmark::State& st) {
  const auto n = static_cast<std::size_t>(st.range(0)) + 1;
  std::vector<float> u(n, 1.0f), g(n, 2.0f), eps(n), sig(n), vcoef(n, 3.0f), v(n), acc(n);
  for (auto _ : st) {
    floor_passes(n, u.data(), g.data(), eps.data(), sig.data(), vcoef.data(), v.data(), acc.data());
    benchmark::ClobberMemory();
  }
  st.counters["ns_per_node_step"] = benchmark::Counter(
      static_cast<double>(n) * st.iterations() * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KernelsMemoryFloor)->Arg(10000)->Arg(1000000);

void BM_StepFixedCost(benchmark::State& st) {
  harness::TempDir d;
  colsim::Store s;
  column::Job j = job(10, 0);
  j.LS = 6;
  column::build(s, j);
  column::open_channels(s, d);
  s.MR = 0;
  s.IPAS1 = 1;
  const std::int32_t steps = 100000;
  for (auto _ : st) {
    s.MT1 = 1000;
    s.MT2 = 1000 + steps - 1;
    colsim::time_loop(s);
  }
  st.counters["us_per_step"] = benchmark::Counter(
      static_cast<double>(steps) * st.iterations() * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StepFixedCost)->Unit(benchmark::kMillisecond);

// Arg 0: the receiver file in a directory of the file system, as in a run;
// arg 1: on /dev/null, the record alone without the file system's copy of it.
void BM_ReceiverRecord(benchmark::State& st) {
  harness::TempDir d;
  colsim::Store s;
  column::build(s, job(1000, 0));
  column::open_channels(s, d);
  if (st.range(0) == 1) s.out_v.open(22, "/dev/null", textio::OpenStatus::replace);
  s.MR = 1000;
  s.IREC.allocate(1, s.MR);
  for (std::int32_t j = 1; j <= s.MR; ++j) s.IREC[j] = j - 1;
  for (std::int32_t k = 0; k <= s.NZ; ++k) s.V[k] = std::sin(0.37f * k) * 1e-3f;
  std::int32_t n = 0;
  for (auto _ : st) colsim::write_tlv(s, s.out_v, n++);
  st.counters["ns_per_field"] = benchmark::Counter(
      static_cast<double>(s.MR + 1) * st.iterations() * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReceiverRecord)->Arg(0)->Arg(1);

constexpr std::int32_t kJobSteps = 20000;

void BM_BenchmarkJobInProcess(benchmark::State& st) {
  for (auto _ : st) {
    harness::TempDir d;
    colsim::Store s;
    column::build(s, job(2000, 40));
    column::incident(s, [](double t) { return 1e-3 * column::ricker(t, 5.0, 0.3); });
    column::open_channels(s, d);
    s.MR = 20;
    s.IREC.allocate(1, s.MR);
    for (std::int32_t j = 1; j <= s.MR; ++j) s.IREC[j] = 100 * (j - 1);
    s.KEY_TLA = s.KEY_TLV = s.KEY_TLD = s.KEY_TLSS = true;
    s.IPAS1 = 1;
    s.MT1 = 1;
    s.MT2 = kJobSteps;
    colsim::time_loop(s);
  }
  st.counters["us_per_step"] = benchmark::Counter(
      static_cast<double>(kJobSteps) * st.iterations() * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BenchmarkJobInProcess)->Unit(benchmark::kMillisecond);

void BM_BenchmarkJobProgram(benchmark::State& st) {
  benchjob::time_program(st, COLSIM_EXE, "BENCH", kJobSteps, benchjob::write_linear,
                         [](const harness::TempDir&) {});
}
BENCHMARK(BM_BenchmarkJobProgram)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
