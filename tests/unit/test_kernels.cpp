// The update kernels on small columns: exact results of uniform and linear
// fields through every top form, the plane-wave window, the end nodes, the
// layer's end points and the rigid base.
#include <gtest/gtest.h>

#include <random>

#include "colsim/kernels.h"
#include "colsim/boundaries.h"
#include "colsim/phases.h"
#include "column.h"

using colsim::Store;

namespace {

constexpr std::int32_t kTops[] = {-1, 0, 2};

void fill_random(colsim::OffsetArray<float>& a, std::int64_t lo, std::int64_t hi, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  for (std::int64_t k = lo; k <= hi; ++k) a[k] = d(g);
}

TEST(UpdateStrain, UniformDisplacementGivesNoStrain) {
  for (std::int32_t top : kTops) {
    Store s;
    column::Job j;
    j.KTTO = top;
    j.TPML = 8;
    column::build(s, j);
    s.U.fill(0.37f);
    colsim::update_strain(s, 1);
    for (std::int32_t k = 1; k < s.NZ; ++k) EXPECT_EQ(s.EPS[k], 0.0f) << "top " << top << " k " << k;
    if (top >= 0) EXPECT_EQ(s.EPS[0], 0.0f);
    else EXPECT_NEAR(s.EPS[0], 0.0f, 4e-7f);  // the one-sided form, up to its rounded fractions
    EXPECT_EQ(s.EPS[s.NZ], 0.0f);
  }
}

TEST(UpdateStrain, LinearDisplacementGivesItsSlope) {
  const float a = 0.002f;
  for (std::int32_t top : kTops) {
    Store s;
    column::Job j;
    j.KTTO = top;
    j.TPML = 8;
    j.KTBO = 1;  // an undamped layer is the plain difference
    j.H = 0.5f;
    column::build(s, j);
    for (std::int32_t k = 0; k <= s.NZ; ++k) s.U[k] = a * static_cast<float>(k) * s.H;
    colsim::update_strain(s, 1);
    for (std::int32_t k = 1; k < s.NZ; ++k) EXPECT_NEAR(s.EPS[k], a, 2e-6f * a * k) << k;
    const float top_want = top == 0 ? (13.0f / 12.0f) * a : a;
    EXPECT_NEAR(s.EPS[0], top_want, 1e-5f * a) << "top " << top;
  }
}

TEST(UpdateVelocity, UniformStressMovesOnlyTheFreeSurfaceRows) {
  const float sig = 1500.0f;
  for (std::int32_t top : kTops) {
    Store s;
    column::Job j;
    j.KTTO = top;
    j.TPML = 8;
    j.KTBO = 1;
    column::build(s, j);
    for (std::int32_t k = 0; k < s.NZ; ++k) s.SIG[k] = sig;
    colsim::save_boundary_v(s);
    colsim::update_velocity(s, 1);
    for (std::int32_t k = 2; k < s.NZ; ++k) EXPECT_EQ(s.ACC[k], 0.0f) << "top " << top << " k " << k;
    const double r0 = s.VCOEF[0] * sig / s.DT, r1 = s.VCOEF[1] * sig / s.DT;
    if (top < 0) {
      // the stress at depth 0 counts as zero
      EXPECT_NEAR(s.ACC[0], 352.0 / 105.0 * r0, 1e-6 * r0);
      EXPECT_NEAR(s.ACC[1], -16.0 / 105.0 * r1, 1e-6 * r1);
    } else {
      EXPECT_EQ(s.ACC[1], 0.0f);
      if (top == 0) EXPECT_NEAR(s.ACC[0], (2.0 * 9 / 8 - 2.0 / 24) * r0, 1e-6 * r0);  // image: odd stress
      else EXPECT_EQ(s.ACC[0], 0.0f);  // set by the end-node formula: no increment
    }
    EXPECT_EQ(s.V[s.NZ], 0.0f);  // KTBO = 1: the end at rest
  }
}

// With every incident value zero the window's rows are the interior rows, bit
// for bit.
TEST(Window, ZeroIncidentValuesReduceToTheInteriorRows) {
  Store open, closed;
  column::Job j;
  j.KTTO = -1;
  j.TPML = 6;
  j.MZ = 30;
  j.LS = 12;
  j.NSTF = 5;
  j.gmod = [](std::int32_t k) { return 1e8f * (1.0f + 0.01f * k); };
  column::build(open, j);
  column::build(closed, j);
  fill_random(open.U, 0, open.NZ, 1);
  fill_random(closed.U, 0, closed.NZ, 1);
  colsim::update_strain(open, 5);
  colsim::update_strain(closed, 6);
  for (std::int32_t k = 0; k <= open.NZ; ++k) EXPECT_EQ(open.EPS[k], closed.EPS[k]) << k;
  for (std::int32_t k = j.LS - 4; k <= j.LS - 2; ++k) EXPECT_EQ(open.EPS2[k], open.EPS[k]) << k;
  colsim::update_stress(open);
  colsim::update_stress(closed);
  for (std::int32_t k = j.LS - 4; k <= j.LS - 2; ++k) EXPECT_EQ(open.SIG2[k], open.SIG[k]) << k;
  colsim::update_velocity(open, 5);
  colsim::update_velocity(closed, 6);
  for (std::int32_t k = 0; k <= open.NZ; ++k) {
    EXPECT_EQ(open.ACC[k], closed.ACC[k]) << k;
    EXPECT_EQ(open.V[k], closed.V[k]) << k;
  }
}

TEST(Window, LastStepOfTheSeriesStillInjects) {
  column::Job j;
  j.MZ = 30;
  j.LS = 12;
  j.NSTF = 4;
  auto run = [&](std::int32_t itile, float incident) {
    Store s;
    column::build(s, j);
    fill_random(s.U, 0, s.NZ, 2);
    for (auto* a : {&s.UINC0, &s.UINC1, &s.UINC2, &s.UINC3, &s.UINC4, &s.UINC5}) a->fill(incident);
    colsim::update_strain(s, itile);
    return s.EPS[j.LS - 4];
  };
  EXPECT_NE(run(4, 0.1f), run(4, 0.0f));  // ITILE = NSTF: the input rows
  EXPECT_EQ(run(5, 0.1f), run(5, 0.0f));  // NSTF + 1: the interior rows
  EXPECT_EQ(run(0, 0.1f), run(0, 0.0f));  // step 0 has no sample: no input
}

TEST(Grid, SmallestModelAndLayerlessBottom) {
  // MZ = 3: the strain interior is half node 1 alone, the velocity interior
  // empty; half node 2 is the layer's first point and node 2 the rigid-base
  // row (MZ = 3 leaves no room for the plane-wave rows).
  Store s;
  column::Job j;
  j.MZ = 3;
  j.TPML = 1;
  j.KTTO = -1;
  j.KEY_RIGID = true;
  j.NSTF = 1;
  column::build(s, j);
  fill_random(s.U, 0, s.NZ, 3);
  fill_random(s.V, 0, s.NZ, 4);
  const float v2 = s.V[2];
  colsim::update_strain(s, 1);
  EXPECT_EQ(s.EPS[1], s.C1 * (s.U[3] - s.U[0]) + s.C2 * (s.U[2] - s.U[1]));
  EXPECT_EQ(s.EPS[2], (s.U[3] - s.U[2]) * s.C0);
  colsim::update_stress(s);
  colsim::update_velocity(s, 1);
  EXPECT_EQ(s.V[2], v2 + s.VCOEF[2] * (s.SIG[2] - s.SIG[1]));

  // TPML = 0: one layer point at MZ-1; the mirror end sets V(MZ) = V(MZ-2).
  Store t;
  j.KEY_RIGID = false;
  j.NSTF = 0;
  j.MZ = 10;
  j.LS = 8;
  j.TPML = 0;
  j.KTBO = 0;
  column::build(t, j);
  fill_random(t.U, 0, t.NZ, 5);
  fill_random(t.V, 0, t.NZ, 6);
  colsim::update_strain(t, 1);
  EXPECT_EQ(t.EPS[9], (t.U[10] - t.U[9]) * t.C0);
  colsim::update_stress(t);
  const float v9 = t.V[9];
  colsim::update_velocity(t, 1);
  EXPECT_EQ(t.V[9], v9 + t.VCOEF[9] * (t.SIG[9] - t.SIG[8]));
  EXPECT_EQ(t.V[10], t.V[8]);
  EXPECT_EQ(t.ACC[10], 0.0f);
}

TEST(EndNodes, RestTopKeepsNodeZeroStillAndWritesNoAcceleration) {
  for (std::int32_t top : {1, 7}) {
    Store s;
    column::Job j;
    j.KTTO = top;
    j.TPML = 5;
    j.NSTF = 40;
    column::build(s, j);
    for (std::int32_t n = 1; n <= 40; ++n) s.UINC0[n] = s.UINC1[n] = 1e-3f * n;
    for (std::int32_t n = 1; n <= 40; ++n) colsim::step(s, n);
    EXPECT_EQ(s.V[0], 0.0f);
    EXPECT_EQ(s.U[0], 0.0f);
    EXPECT_EQ(s.ACC[0], 0.0f);
    EXPECT_EQ(s.ACC[s.NZ], 0.0f);
    EXPECT_NE(s.V[1], 0.0f);
    EXPECT_EQ(s.EPS[s.NZ], 0.0f);
    EXPECT_EQ(s.SIG[s.NZ], 0.0f);
  }
}

TEST(RigidBase, BaseMovesWithTheInputAndTheNodesBelowStayStill) {
  for (std::int32_t tpml : {0, 6}) {
    Store s;
    column::Job j;
    j.KEY_RIGID = true;
    j.TPML = tpml;
    j.MZ = 20;
    j.NSTF = 30;
    j.KTTO = 2;
    column::build(s, j);
    double vsum = 0.0;
    float vsumf = 0.0f;
    for (std::int32_t n = 1; n <= 30; ++n) {
      s.UINC0[n] = 0.5f * std::sin(0.3f * n);
      vsum += s.DT * s.UINC0[n];
      vsumf = vsumf + s.DT * s.UINC0[n];
    }
    for (std::int32_t n = 1; n <= 30; ++n) {
      colsim::step(s, n);
      EXPECT_EQ(s.ACC[s.MZ], s.UINC0[n]);  // undivided
    }
    EXPECT_EQ(s.V[s.MZ], vsumf);
    EXPECT_NEAR(s.V[s.MZ], vsum, 1e-9);
    EXPECT_NE(s.ACC[s.MZ - 1], 0.0f);
    for (std::int32_t k = s.MZ + 1; k <= s.NZ; ++k) {
      EXPECT_EQ(s.V[k], 0.0f);
      EXPECT_EQ(s.U[k], 0.0f);
      EXPECT_EQ(s.ACC[k], 0.0f);
    }
    for (std::int32_t i = 0; i <= tpml; ++i) EXPECT_EQ(s.PSI_V[i], 0.0f);
    colsim::step(s, 31);  // past the series: no base acceleration
    EXPECT_EQ(s.ACC[s.MZ], 0.0f);
    EXPECT_EQ(s.V[s.MZ], vsumf);
    EXPECT_EQ(s.CB, (std::array<float, 9>{}));
  }
}

}  // namespace
