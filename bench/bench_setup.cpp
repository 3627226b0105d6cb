// The set-up of a large job: a model file of 10^6 nodes read by
// read_model_par, and a "STF.DAT" of 700,001 pairs turned into the incident
// series by open_sr_file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "colsim/phases.h"
#include "harness.h"

namespace {

constexpr std::int32_t kModelNodes = 1'000'000;
constexpr std::int32_t kPairs = 700'001;

// The two input files, written once into a fresh directory that is removed
// when the benchmark ends.
std::filesystem::path work_dir() {
  static const harness::TempDir scratch;
  static const std::filesystem::path dir = [] {
    const std::filesystem::path& d = scratch.path();
    // 100 nonlinear nodes with five backbone points, the rest linear.
    std::ofstream m(d / "model.dat", std::ios::binary);
    char line[128];
    for (std::int32_t k = 0; k < kModelNodes; ++k) {
      if (k < 100) {
        m << "2000.5 1.0E-4 4500.25 5.0E-4 18000.5 1.0E-3 27000.75 5.0E-3 45000.5 1.0E-2 50000.125\n";
      } else {
        std::snprintf(line, sizeof line, "%.4f %.6E\n", 1800.0 + (k % 977) * 0.37,
                      1.8e8 + (k % 1013) * 12345.678);
        m << line;
      }
    }
    // A signal sampled every 0.001 time units: times 0 to 700.
    std::ofstream f(d / "STF.DAT", std::ios::binary);
    for (std::int32_t j = 0; j < kPairs; ++j) {
      std::snprintf(line, sizeof line, "%.3f %.7E\n", j * 0.001, std::sin(j * 0.0123) * 0.01);
      f << line;
    }
    return d;
  }();
  return dir;
}

void BM_ReadModelPar(benchmark::State& state) {
  const auto dir = work_dir();
  for (auto _ : state) {
    colsim::Store s;
    s.log.open(colsim::kUnitLog, "/dev/null", textio::OpenStatus::replace);
    s.MZ = kModelNodes - 1;
    s.TPML = 100;
    s.L_NL = 100;
    s.N = 4;
    s.LS = 200;
    s.H = 1.0f;
    s.DT = 0.001f;
    s.model.open(colsim::kUnitModel, (dir / "model.dat").string(), textio::OpenStatus::old_file);
    colsim::aux1(s);
    colsim::alloc_wavefield(s);
    colsim::read_model_par(s);
    benchmark::DoNotOptimize(s.VCOEF[s.NZ]);
  }
}
BENCHMARK(BM_ReadModelPar)->Unit(benchmark::kMillisecond);

// Plane-wave mode: 700,000 samples of six series, a bisection each.
void BM_OpenSrFile(benchmark::State& state) {
  const auto dir = work_dir();
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  for (auto _ : state) {
    colsim::Store s;
    s.log.open(colsim::kUnitLog, "/dev/null", textio::OpenStatus::replace);
    s.DT = static_cast<float>(state.range(0)) * 0.001f;
    s.H = 1.0f;
    s.VEL = 500.0f;
    s.MT1 = 1;
    s.MT2 = 1000;
    colsim::open_sr_file(s);
    benchmark::DoNotOptimize(s.UINC5.data());
  }
  std::filesystem::current_path(old);
}
// Argument: DT in steps of 0.001; 1 gives 700,000 samples, 1000000 none
// (the reading and the spline alone).
BENCHMARK(BM_OpenSrFile)->Arg(1)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
