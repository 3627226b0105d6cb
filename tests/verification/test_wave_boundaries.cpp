// What a seismologist checks first at the ends of the column and at the
// injection boundary: a plane wave doubles at a free surface on time, the
// total-field/scattered-field boundary lets no incident wave into the
// scattered region, the absorbing layer returns almost nothing, and the
// end-node formulas reflect as their kind says.
//
// Grid: H = 1, Vs = 400, DT = 0.001 (Courant 0.4); a Ricker pulse of peak
// frequency 5 Hz, so 32 nodes per wavelength at 2.5 times the peak.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "column.h"

namespace {

constexpr double kVs = 400.0, kF = 5.0, kT0 = 0.3, kAmp = 1e-3;
constexpr double kHalf = 1.3 / kF;  // the pulse's half duration (tails below 1e-5)

double pulse(double t) { return kAmp * column::ricker(t, kF, kT0); }

column::Job uniform(std::int32_t mz, std::int32_t ls, std::int32_t tpml) {
  column::Job j;
  j.MZ = mz;
  j.LS = ls;
  j.TPML = tpml;
  j.H = 1.0f;
  j.DT = 0.001f;
  j.VEL = static_cast<float>(kVs);
  j.rho = [](std::int32_t) { return 2000.0f; };
  j.gmod = [](std::int32_t) { return static_cast<float>(2000.0 * kVs * kVs); };
  j.NSTF = static_cast<std::int32_t>((kT0 + kHalf + 0.05) / 0.001);
  j.OMG = static_cast<float>(2.0 * M_PI * kF);
  return j;
}

// Largest |value| (with its sign) of rec over the times [t1, t2]; sample i
// is the time (i+1)*DT.
double peak(const std::vector<double>& rec, double dt, double t1, double t2) {
  double best = 0.0;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    const double t = (i + 1) * dt;
    if (t >= t1 && t <= t2 && std::fabs(rec[i]) > std::fabs(best)) best = rec[i];
  }
  return best;
}

TEST(FreeSurface, PlaneWaveArrivesDoubledAtTheTravelTime) {
  for (std::int32_t top : {-1, 0}) {
    colsim::Store s;
    column::Job j = uniform(500, 300, 30);
    j.KTTO = top;
    column::build(s, j);
    column::incident(s, pulse);
    const auto rec = column::run_record(s, 1200, 0);
    const auto it = std::max_element(rec.begin(), rec.end());
    const std::size_t i = static_cast<std::size_t>(it - rec.begin());
    // the time of the peak, refined through the parabola of its three samples
    const double y0 = rec[i - 1], y1 = rec[i], y2 = rec[i + 1];
    const double shift = 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2);
    const double t_peak = (i + 1 + shift) * s.DT;
    const double peak_value = y1 - 0.25 * (y0 - y2) * shift;
    EXPECT_NEAR(peak_value / (2 * kAmp), 1.0, 0.005) << "KTTO " << top;
    EXPECT_NEAR(t_peak, kT0 + s.LS * s.H / kVs, 0.5 * s.DT) << "KTTO " << top;
  }
}

TEST(TotalFieldScatteredField, NoIncidentWaveBelowTheInjection) {
  colsim::Store s;
  column::Job j = uniform(500, 300, 30);
  column::build(s, j);
  column::incident(s, pulse);
  const std::int32_t probes[] = {298, 320, 400};  // LS-2 and below: the scattered field
  const std::int32_t steps = 1800;
  std::vector<std::vector<double>> rec(3);
  for (std::int32_t n = 1; n <= steps; ++n) {
    colsim::step(s, n);
    for (int p = 0; p < 3; ++p) rec[p].push_back(s.U[probes[p]]);
  }
  for (int p = 0; p < 3; ++p) {
    // before the surface reflection reaches the probe
    const double t_reflection = kT0 + (s.LS + probes[p]) * s.H / kVs - kHalf;
    const double scattered = peak(rec[p], s.DT, 0.0, t_reflection);
    EXPECT_LT(std::fabs(scattered), 1e-4 * kAmp) << "node " << probes[p];
  }
}

TEST(AbsorbingLayer, ThirtyNodesReturnLittle) {
  colsim::Store s;
  column::Job j = uniform(400, 200, 30);
  j.R = 0.001f;
  column::build(s, j);
  column::incident(s, pulse);
  const std::int32_t probe = 350;
  const auto rec = column::run_record(s, 2700, probe);
  // the surface reflection passes the probe downwards ...
  const double t_pass = kT0 + (s.LS + probe) * s.H / kVs;
  const double down = peak(rec, s.DT, t_pass - kHalf, t_pass + kHalf);
  EXPECT_NEAR(std::fabs(down), kAmp, 0.01 * kAmp);
  // ... and what the layer returns passes it upwards, before it meets the surface again
  const double t_back = t_pass + 2.0 * (s.NZ - probe) * s.H / kVs;
  const double back = peak(rec, s.DT, t_pass + kHalf, t_back + 2 * kHalf);
  EXPECT_LT(std::fabs(back), 0.005 * std::fabs(down));
}

// Reflection of a pulse from an end of the given type: the signed ratio of
// the returning peak to the arriving peak at a probe node.
double top_reflection(std::int32_t type) {
  colsim::Store s;
  column::Job j = uniform(600, 450, 30);
  j.KTTO = type;
  column::build(s, j);
  column::incident(s, pulse);
  const std::int32_t probe = 150;  // in the total field, above the injection
  const auto rec = column::run_record(s, 2100, probe);
  const double t_up = kT0 + (s.LS - probe) * s.H / kVs;
  const double t_down = kT0 + (s.LS + probe) * s.H / kVs;
  return peak(rec, s.DT, t_down - kHalf, t_down + kHalf) /
         peak(rec, s.DT, t_up - kHalf, t_up + kHalf);
}

double bottom_reflection(std::int32_t type) {
  colsim::Store s;
  column::Job j = uniform(600, 300, 0);  // TPML = 0: node MZ is the end node
  j.KTBO = type;
  column::build(s, j);
  column::incident(s, pulse);
  const std::int32_t probe = 450;
  const auto rec = column::run_record(s, 3200, probe);
  const double t_down = kT0 + (s.LS + probe) * s.H / kVs;
  const double t_up = kT0 + (s.LS + s.NZ + (s.NZ - probe)) * s.H / kVs;
  return peak(rec, s.DT, t_up - kHalf, t_up + kHalf) /
         peak(rec, s.DT, t_down - kHalf, t_down + kHalf);
}

TEST(EndNodes, NormalIncidence) {
  for (std::int32_t type = 2; type <= 6; ++type) {
    EXPECT_LT(std::fabs(top_reflection(type)), 0.01) << "top type " << type;
    EXPECT_LT(std::fabs(bottom_reflection(type)), 0.01) << "bottom type " << type;
  }
  for (std::int32_t type : {1, 7}) EXPECT_NEAR(top_reflection(type), -1.0, 0.01) << "top " << type;
  for (std::int32_t type : {1, 7, -2})
    EXPECT_NEAR(bottom_reflection(type), -1.0, 0.01) << "bottom type " << type;
  EXPECT_NEAR(bottom_reflection(0), 1.0, 0.01);  // the mirror end
}

}  // namespace
