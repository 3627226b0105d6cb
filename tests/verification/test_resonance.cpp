// Resonances of a soil layer, against the formulas: a uniform layer on a
// rigid base peaks at (2n - 1)*Vs/(4*thickness); a layer on a stiffer
// halfspace, under a vertically incident plane wave, has the transfer
// function 1/sqrt(cos^2(kH) + alpha^2*sin^2(kH)), alpha = rho1*Vs1/(rho2*Vs2),
// with its peaks at Vs1/(4*thickness) and three times that, of height 1/alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

#include "column.h"

namespace {

using Spectrum = std::function<double(double)>;

// |sum w(t_n) x_n exp(-2 pi i f t_n)| over samples x_n at t_n = t_first + n*dt.
double dft_abs(const std::vector<double>& x, double dt, double t_first, double f, bool hann) {
  const std::complex<double> rot = std::polar(1.0, -2.0 * M_PI * f * dt);
  std::complex<double> z = std::polar(1.0, -2.0 * M_PI * f * t_first), sum = 0.0;
  const double n = static_cast<double>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double w = hann ? 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1)) : 1.0;
    sum += w * x[i] * z;
    z *= rot;
  }
  return std::abs(sum);
}

// The frequency of the largest value of a unimodal spectrum on [lo, hi].
double peak_frequency(const Spectrum& a, double lo, double hi) {
  for (int it = 0; it < 80; ++it) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (a(m1) < a(m2)) lo = m1;
    else hi = m2;
  }
  return 0.5 * (lo + hi);
}

TEST(RigidBase, UniformLayerPeaksAtOddQuarterWaveFrequencies) {
  // 200 nodes of Vs = 400 on the base: f_n = 0.5, 1.5, 2.5 Hz; at 2.5 Hz 160
  // nodes per wavelength, Courant 0.4.
  const double vs = 400.0;
  const std::int32_t steps = 200000;
  colsim::Store s;
  column::Job j;
  j.MZ = 200;
  j.TPML = 5;
  j.KTTO = -1;
  j.KEY_RIGID = true;
  j.H = 1.0f;
  j.DT = 0.001f;
  j.VEL = static_cast<float>(vs);
  j.gmod = [vs](std::int32_t) { return static_cast<float>(2000.0 * vs * vs); };
  j.NSTF = steps;
  column::build(s, j);
  for (std::int32_t n = 1; n <= steps; ++n)
    s.UINC0[n] = static_cast<float>(column::ricker((n - 1) * 0.001, 1.5, 1.0));
  // the surface acceleration after the input has ended, every tenth step
  std::vector<double> acc0;
  for (std::int32_t n = 1; n <= steps; ++n) {
    colsim::step(s, n);
    if (n > 3000 && n % 10 == 0) acc0.push_back(s.ACC[0]);
  }
  const double thickness = s.MZ * s.H;
  const Spectrum a = [&](double f) { return dft_abs(acc0, 0.01, 3.01, f, true); };
  for (int mode = 1; mode <= 3; ++mode) {
    const double want = (2 * mode - 1) * vs / (4 * thickness);
    const double got = peak_frequency(a, 0.99 * want, 1.01 * want);
    EXPECT_NEAR(got / want, 1.0, 0.001) << "mode " << mode;
  }
}

TEST(LayerOnHalfspace, TransferFunctionPeaks) {
  // 100 nodes of Vs1 = 200, rho1 = 2000 over Vs2 = 500, rho2 = 3200:
  // alpha = 0.25, peaks 4 at 0.5 Hz and 1.5 Hz. Courant 0.2 in the layer, 0.5
  // below; 80 nodes per wavelength at 2.5 Hz.
  const double vs1 = 200.0, vs2 = 500.0, rho1 = 2000.0, rho2 = 3200.0;
  const std::int32_t layer = 100, steps = 60000;
  colsim::Store s;
  column::Job j;
  j.MZ = 400;
  j.LS = 300;
  j.TPML = 30;
  j.KTTO = -1;
  j.H = 1.0f;
  j.DT = 0.001f;
  j.VEL = static_cast<float>(vs2);
  // the node on the interface carries half a cell of each material
  j.rho = [=](std::int32_t k) {
    return static_cast<float>(k < layer ? rho1 : k > layer ? rho2 : 0.5 * (rho1 + rho2));
  };
  j.gmod = [=](std::int32_t k) {
    return static_cast<float>(k < layer ? rho1 * vs1 * vs1 : rho2 * vs2 * vs2);
  };
  const auto g = [](double t) { return 1e-3 * column::ricker(t, 1.0, 1.5); };
  j.NSTF = 3500;
  column::build(s, j);
  column::incident(s, g);
  const auto u0 = column::run_record(s, steps, 0);
  std::vector<double> inc(steps);
  for (std::int32_t n = 0; n < steps; ++n) inc[n] = g(n * 0.001);
  const Spectrum tf = [&](double f) {
    return dft_abs(u0, 0.001, 0.001, f, false) / (2.0 * dft_abs(inc, 0.001, 0.0, f, false));
  };
  const double alpha = (rho1 * vs1) / (rho2 * vs2);
  for (int mode = 1; mode <= 2; ++mode) {
    const double want = (2 * mode - 1) * vs1 / (4 * layer * s.H);
    const double got = peak_frequency(tf, 0.9 * want, 1.1 * want);
    EXPECT_NEAR(got / want, 1.0, 0.001) << "mode " << mode;
    EXPECT_NEAR(tf(got) * alpha, 1.0, 0.01) << "mode " << mode;
  }
}

}  // namespace
