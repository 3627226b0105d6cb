// A column set up in memory for tests and benchmarks that drive the kernels
// directly: the job's values, then the set-up phases in their order, with the
// two that read files (read_model_par, open_sr_file) replaced by a uniform or
// layered linear material and incident series of zeros. The steps are
// colsim::step, the program's own.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "colsim/phases.h"
#include "harness.h"

namespace column {

struct Job {
  std::int32_t MZ = 40, TPML = 0, KTTO = -1, KTBO = 0, LS = 20, NSTF = 0;
  float H = 1.0f, DT = 0.001f, VEL = 500.0f;
  float R = 0.001f, TAU = 1.5f, POW = 2.0f, SF = 0.0f, WC = 0.0f, OMG = 0.0f, WB = 0.4f;
  bool KEY_RIGID = false;
  // Density and shear modulus of node / half node k (uniform by default).
  std::function<float(std::int32_t)> rho = [](std::int32_t) { return 2000.0f; };
  std::function<float(std::int32_t)> gmod = [](std::int32_t) { return 2000.0f * 500.0f * 500.0f; };
};

// Fills s for job j with L_NL = 0 and a zero wavefield; the incident series
// get NSTF samples of zero (fill them afterwards).
inline void build(colsim::Store& s, const Job& j) {
  s.MZ = j.MZ;
  s.TPML = j.TPML;
  s.KTTO = j.KTTO;
  s.KTBO = j.KTBO;
  s.LS = j.LS;
  s.H = j.H;
  s.DT = j.DT;
  s.VEL = j.VEL;
  s.R = j.R;
  s.TAU = j.TAU;
  s.POW = j.POW;
  s.SF = j.SF;
  s.WC = j.WC;
  s.OMG = j.OMG;
  s.WB = j.WB;
  s.KEY_RIGID = j.KEY_RIGID;
  s.L_NL = 0;
  colsim::aux1(s);
  colsim::alloc_nr(s);
  colsim::alloc_wavefield(s);
  // in place of read_model_par
  s.VCOEF.allocate(0, s.NZ);
  s.GMOD.allocate(0, s.NZ);
  for (std::int32_t k = 0; k <= s.NZ; ++k) {
    s.VCOEF[k] = s.DT / (s.H * j.rho(k));
    s.GMOD[k] = j.gmod(k);
  }
  // in place of open_sr_file
  s.NSTF = j.KEY_RIGID ? -1 : j.NSTF;
  for (auto* a : {&s.UINC0, &s.UINC1, &s.UINC2, &s.UINC3, &s.UINC4, &s.UINC5})
    a->allocate(1, j.NSTF);
  colsim::pre_nr_coef1(s);
  colsim::ppml(s);
}

// A Ricker wavelet of peak frequency f centred at t0.
inline double ricker(double t, double f, double t0) {
  const double a = M_PI * f * (t - t0);
  return (1.0 - 2.0 * a * a) * std::exp(-a * a);
}

}  // namespace column

namespace column {

// Fills the incident series of a plane wave with displacement g(t) at node
// LS: sample n of UINCj, read in step n, is g((n-1)*DT - j*H/VEL), the wave
// at node LS-j.
inline void incident(colsim::Store& s, const std::function<double(double)>& g) {
  colsim::OffsetArray<float>* series[] = {&s.UINC0, &s.UINC1, &s.UINC2,
                                          &s.UINC3, &s.UINC4, &s.UINC5};
  const double delay = static_cast<double>(s.H) / s.VEL;
  for (std::int32_t j = 0; j < 6; ++j)
    for (std::int64_t n = 1; n <= series[j]->hi(); ++n)
      (*series[j])[n] = static_cast<float>(g((n - 1) * static_cast<double>(s.DT) - j * delay));
}

// Runs steps 1..steps and gives, after each step n, the displacement (or
// velocity) at node k. Step n reads U at the time (n-1)*DT and leaves it at
// n*DT, so sample i of the record is the time (i+1)*DT.
inline std::vector<double> run_record(colsim::Store& s, std::int32_t steps, std::int32_t k,
                                      bool velocity = false) {
  std::vector<double> rec;
  rec.reserve(steps);
  for (std::int32_t n = 1; n <= steps; ++n) {
    colsim::step(s, n);
    rec.push_back(velocity ? s.V[k] : s.U[k]);
  }
  return rec;
}

}  // namespace column

namespace column {

// The run's channels opened on files of a temporary directory: "console",
// "log", "a", "v", "d" and "ss".
inline void open_channels(colsim::Store& s, const harness::TempDir& d) {
  s.console.open(6, d.file("console"), textio::OpenStatus::replace);
  s.log.open(11, d.file("log"), textio::OpenStatus::replace);
  s.out_a.open(32, d.file("a"), textio::OpenStatus::replace);
  s.out_v.open(22, d.file("v"), textio::OpenStatus::replace);
  s.out_d.open(21, d.file("d"), textio::OpenStatus::replace);
  s.out_ss.open(25, d.file("ss"), textio::OpenStatus::replace);
}

}  // namespace column
