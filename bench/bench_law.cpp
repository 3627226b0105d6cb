// The hysteretic law per nonlinear half node and step: 200 nodes with N = 8
// hyperbolic backbones, driven by strain histories that leave the virgin
// segment and reverse every few steps, through the stress step's loop over
// the nonlinear half nodes (the law, then EPS_OLD and SIG_OLD). Each step
// first copies the nodes' strains of the step into EPS.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "colsim/nonlinear_nodes.h"

namespace {

constexpr std::int32_t kNodes = 200;
constexpr std::int32_t kN = 8;
constexpr std::int32_t kSteps = 4096;

struct Job {
  colsim::Store s;
  std::vector<float> strain;  // (node, step), node fastest
  Job() {
    s.N = kN;
    s.L_NL = kNodes;
    for (auto* t : {&s.EYP, &s.SYP, &s.EYN, &s.SYN, &s.SYC}) t->allocate(0, kN + 1, 0, kNodes - 1);
    s.SLOPE.allocate(0, kN, 0, kNodes - 1);
    s.IDIR.allocate(0, kNodes - 1);
    s.KSEG.allocate(0, kNodes - 1);
    s.VIRGIN.allocate(0, kNodes - 1);
    for (auto* a : {&s.EPS, &s.SIG, &s.EPS_OLD, &s.SIG_OLD}) a->allocate(0, kNodes);
    for (std::int32_t k = 0; k < kNodes; ++k) {
      const float g = 1.0e8f * (1.0f + 0.01f * static_cast<float>(k));
      const float eref = 1.0e-3f;
      for (std::int32_t j = 0; j <= kN + 1; ++j) {
        const float e = j == 0 ? 0.0f : 1.0e-5f * std::pow(2.0f, static_cast<float>(j));
        s.EYP(j, k) = e;
        s.SYC(j, k) = g * e / (1.0f + e / eref);
        s.SYP(j, k) = s.SYC(j, k);
        s.EYN(j, k) = -e;
        s.SYN(j, k) = -s.SYC(j, k);
      }
      for (std::int32_t j = 0; j <= kN; ++j)
        s.SLOPE(j, k) = (s.SYP(j + 1, k) - s.SYP(j, k)) / (s.EYP(j + 1, k) - s.EYP(j, k));
      s.VIRGIN[k] = true;
    }
    colsim::allocate_lines(s);
    colsim::start_lines(s);
    strain.resize(static_cast<std::size_t>(kNodes) * kSteps);
    for (std::int32_t t = 0; t < kSteps; ++t)
      for (std::int32_t k = 0; k < kNodes; ++k) {
        const double a = 2.0e-3 * (0.3 + 0.7 * k / kNodes);
        const double x = 0.05 * t;
        strain[static_cast<std::size_t>(t) * kNodes + k] =
            static_cast<float>(a * (std::sin(x + 0.01 * k) + 0.4 * std::sin(3.7 * x)));
      }
  }
  void step(std::int32_t t) {
    std::memcpy(s.EPS.at(0), strain.data() + static_cast<std::size_t>(t) * kNodes,
                kNodes * sizeof(float));
    colsim::nonlinear_stress(s);
  }
};

void BM_HysteresisPoint(benchmark::State& state) {
  Job job;
  std::int32_t t = 0;
  for (auto _ : state) {
    job.step(t);
    t = (t + 1) % kSteps;
  }
  benchmark::DoNotOptimize(job.s.SIG_OLD[0]);
  state.SetItemsProcessed(state.iterations() * kNodes);
  // Time per node and step, shown in seconds (so 8n is 8 ns).
  state.counters["per_node_step"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kNodes,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HysteresisPoint);

}  // namespace

BENCHMARK_MAIN();
