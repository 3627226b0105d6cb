// The absorbing layer's profiles.
#include <gtest/gtest.h>

#include "colsim/phases.h"
#include "column.h"

using colsim::Store;

namespace {

// Every test shares one fixed set of parameters and varies only the four arguments. The damping D
// at full depth agrees with TAU * VEL * ln(1/R) / (TPML * H), here 1.5 * 500 * 6.9078 / 10 =
// 518.08, or 0.51808 once multiplied by DT.
void layer(Store& s, float sf, float wc, std::int32_t tpml = 10, std::int32_t ktbo = 0) {
  column::Job j;
  j.TPML = tpml;
  j.KTBO = ktbo;
  j.R = 0.001f;
  j.TAU = 1.5f;
  j.POW = 2.0f;
  j.VEL = 500.0f;
  j.H = 1.0f;
  j.DT = 0.001f;
  j.SF = sf;
  j.WC = wc;
  column::build(s, j);
}

TEST(Ppml, WorkedExampleWithoutStretching) {
  Store s;
  layer(s, 0.0f, 0.0f);
  // With K = 1 and no shift, DECAY is exp(-0.51808), B is (1 + DECAY)/2 and COEF is DECAY - 1.
  EXPECT_NEAR(s.PE_DECAY[10], 0.59566, 1e-5);
  EXPECT_NEAR(s.PE_B[10], 0.79783, 1e-5);
  EXPECT_NEAR(s.PE_COEF[10], -0.40434, 1e-5);
  EXPECT_NEAR(s.PE_A[10], 1.0, 1e-6);
  // D grows with the square of depth, as POW is 2: one cell of ten gives 0.51808/100.
  EXPECT_NEAR(s.PE_DECAY[1], 0.99483, 1e-5);
  // The PV entries lie half a cell shallower than the PE ones, so entry 10 is at x = 9.5 and has
  // 0.95^2 * 0.51808 = 0.46757.
  EXPECT_NEAR(s.PV_DECAY[10], 0.62652, 1e-5);
  EXPECT_NEAR(s.PV_B[10], 0.81326, 1e-5);
  EXPECT_NEAR(s.PV_COEF[10], -0.37348, 1e-5);
  // D itself: -ln(DECAY) with K = 1 and w = 0.
  EXPECT_NEAR(-std::log(s.PE_DECAY[10]), 0.51808, 2e-5);
  EXPECT_NEAR(-std::log(s.PV_DECAY[10]), 0.46757, 2e-5);
  EXPECT_NEAR(-std::log(s.PE_DECAY[1]), 0.0051808, 2e-7);
  // The unread end entry x = TPML + 1/2 is filled by the same rule.
  EXPECT_LT(s.PV_DECAY[11], s.PV_DECAY[10]);
}

TEST(Ppml, WorkedExampleWithStretchingAndShift) {
  Store s;
  layer(s, 1.0f, 10.0f);
  // The exponent is now 0.51808/1.04270 + 10 * 0.001 = 0.50686, and COEF is DECAY - 1 scaled by
  // 518.08/(518.08 + 1.04270 * 10) = 0.98027.
  EXPECT_NEAR(s.PE_DECAY[10], 0.60238, 1e-5);
  EXPECT_NEAR(s.PE_B[10], 0.76838, 1e-5);
  EXPECT_NEAR(s.PE_COEF[10], -0.38977, 1e-5);
  EXPECT_NEAR(s.PE_A[10], 1.00490, 1e-5);
  // K from B: B = ((1 + E)*0.5)/K.
  EXPECT_NEAR((1.0 + s.PE_DECAY[10]) * 0.5 / s.PE_B[10], 1.04270, 1e-5);
}

TEST(Ppml, NeutralEntriesAndUndampedLayers) {
  for (bool zero_thickness : {false, true}) {
    Store s;
    if (zero_thickness) layer(s, 1.0f, 10.0f, 0, 0);
    else layer(s, 1.0f, 10.0f, 10, 7);  // any KTBO other than 0 switches damping off
    const std::int32_t t = s.TPML;
    EXPECT_EQ(s.PE_B[0], 1.0f);
    EXPECT_EQ(s.PE_A[0], 1.0f);
    EXPECT_EQ(s.PE_DECAY[0], 1.0f);
    EXPECT_EQ(s.PE_COEF[0], 0.0f);
    EXPECT_EQ(s.PV_A[0], 1.0f);
    // The shift alone still makes DECAY less than 1, but A and B are then reciprocals and COEF is
    // 0, so its effect cancels.
    const float e = std::exp(-(10.0f * 0.001f));
    // Running to t + 1 means that entry 1 is checked even when the thickness is zero.
    for (std::int32_t m = 1; m <= t + 1; ++m) {
      EXPECT_EQ(s.PV_DECAY[m], e);
      EXPECT_EQ(s.PV_B[m], (1.0f + e) * 0.5f);
      EXPECT_EQ(s.PV_COEF[m], 0.0f);
      EXPECT_EQ(s.PV_A[m], 2.0f / (1.0f + e));
    }
    for (std::int32_t m = 1; m <= t; ++m) EXPECT_EQ(s.PE_COEF[m], 0.0f);
    EXPECT_EQ(s.PV_B.size(), t + 2);
    EXPECT_EQ(s.PSI_V.size(), t + 1);
  }
  // Without a shift, an undamped layer is exactly neutral.
  Store n;
  layer(n, 1.0f, 0.0f, 10, 1);
  for (std::int32_t m = 0; m <= 11; ++m) {
    EXPECT_EQ(n.PV_B[m], 1.0f);
    EXPECT_EQ(n.PV_A[m], 1.0f);
    EXPECT_EQ(n.PV_DECAY[m], 1.0f);
  }
}

}  // namespace
