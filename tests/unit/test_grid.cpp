// aux1: the last grid node and the difference coefficients; alloc_wavefield:
// the nine arrays with their bounds, all at rest.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "colsim/phases.h"

namespace {

using colsim::Store;

struct Coefficients {
  float h;
  // C0, C1 and C2 are 1, -1/24 and 9/8, each rounded to float and then divided by H.
  float c0, c1, c2;
  float naive_c1;  // -1/(24 H): the value C1 must not take when it differs
};

TEST(Aux1, CoefficientsAreSinglePrecisionQuotientsOfTheRoundedConstants) {
  const Coefficients cases[] = {
      {1.0f, 1.0f, -0.041666668f, 1.125f, -0.041666668f},
      {0.1f, 10.0f, -0.416666687f, 11.25f, -0.416666657f},
      {0.2f, 5.0f, -0.208333343f, 5.625f, -0.208333328f},
  };
  for (const Coefficients& c : cases) {
    Store s;
    s.MZ = 100;
    s.TPML = 20;
    s.H = c.h;
    colsim::aux1(s);
    // Comparing bits pins the exact rounding: at H = 0.1 and 0.2 the wanted C1 is one float step
    // away from the naive form.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.C0), std::bit_cast<std::uint32_t>(c.c0)) << c.h;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.C1), std::bit_cast<std::uint32_t>(c.c1)) << c.h;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.C2), std::bit_cast<std::uint32_t>(c.c2)) << c.h;
    // This checks the table rather than aux1: naive_c1 really is what the single division gives.
    EXPECT_EQ(-1.0f / (24.0f * c.h), c.naive_c1) << c.h;
    EXPECT_EQ(s.NZ, 120);
  }
}

TEST(AllocWavefield, NodeArraysSpanTheGridAndInputPointsFollowLs) {
  struct Case {
    std::int32_t mz, tpml, ls;
  };
  // The second case has no layer and LS = 0, so EPS2 and SIG2 run from -4 to -2 and negative
  // bounds are covered.
  for (Case c : {Case{100, 20, 50}, Case{10, 0, 0}}) {
    Store s;
    s.MZ = c.mz;
    s.TPML = c.tpml;
    s.LS = c.ls;
    s.H = 1.0f;
    // aux1 comes first because it sets NZ = MZ + TPML, the last node the arrays must reach.
    colsim::aux1(s);
    colsim::alloc_wavefield(s);
    for (const auto* a : {&s.U, &s.V, &s.EPS, &s.SIG, &s.ACC, &s.EPS_OLD, &s.SIG_OLD}) {
      EXPECT_EQ(a->lo(), 0);
      EXPECT_EQ(a->hi(), c.mz + c.tpml);
      for (std::int64_t k = a->lo(); k <= a->hi(); ++k) ASSERT_EQ((*a)[k], 0.0f);
    }
    for (const auto* a : {&s.EPS2, &s.SIG2}) {
      EXPECT_EQ(a->lo(), c.ls - 4);
      EXPECT_EQ(a->hi(), c.ls - 2);
      for (std::int64_t k = a->lo(); k <= a->hi(); ++k) ASSERT_EQ((*a)[k], 0.0f);
    }
  }
}

}  // namespace
