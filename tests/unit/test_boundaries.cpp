// End-node coefficient sets, the type-3 and type-6 designs, the boundary
// history and the refusals of ends that have no valid coefficients.
#include <gtest/gtest.h>

#include <numeric>

#include "colsim/boundaries.h"
#include "colsim/phases.h"
#include "column.h"
#include "textio/error.h"

using colsim::Store;

namespace {

// One row of the table: a boundary type, the Courant number a and the eight expected coefficients,
// want[0] being c1 and want[7] c8.
struct CoefCase {
  std::int32_t type;
  float a;
  std::array<double, 8> want;
};

// Type 3 has no row here because it also needs a positive OMG, which this test never sets. Codes
// outside 0..6 must give eight zeros, as type 1 does.
TEST(NrCoef, TypesAtCourantHalfAndOne) {
  const CoefCase cases[] = {
      {2, 0.5f, {0, 0, 0.5, 1.5, 0, 0, -0.5, -0.5}},
      {4, 0.5f, {-1.0 / 3, 0, 4.0 / 3, 4.0 / 3, 0, -1.0 / 3, -1, 0}},
      {5, 0.5f, {-1.0 / 3, 0, 1.0 / 3, 1, 0, 0, 0, 0}},
      {6, 0.5f, {-1.0 / 9, 0, 17.0 / 18, 11.0 / 9, 1.0 / 18, -2.0 / 9, -5.0 / 9, -1.0 / 3}},
      {2, 1.0f, {0, 0, 0, 2, 0, 0, 0, -1}},
      {4, 1.0f, {0, 0, 1, 1, 0, 0, -1, 0}},
      {5, 1.0f, {0, 0, 0, 1, 0, 0, 0, 0}},
      {6, 1.0f, {1.0 / 6, 0, 1.0 / 6, 5.0 / 3, -1.0 / 6, 0, -1.0 / 6, -2.0 / 3}},
      {0, 0.5f, {0, 1, 0, 0, 0, 0, 0, 0}},
      {1, 0.5f, {0, 0, 0, 0, 0, 0, 0, 0}},
      {7, 0.5f, {0, 0, 0, 0, 0, 0, 0, 0}},
      {-3, 0.5f, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Store s;
    // The Courant number is v * DT / h, so with both others at 1 the time step is a itself.
    s.DT = c.a;  // h = 1, v = 1
    // Type 6 depends on WB. At 0.4 and a = 0.5 its c8 is -0.5 * 0.4 / 0.6 = -1/3, as in the table.
    s.WB = 0.4f;
    const auto got = colsim::nr_coef(s, 1.0f, c.type, 1.0f);
    for (int k = 0; k < 8; ++k)
      EXPECT_NEAR(got[k], c.want[k], 2e-7) << "type " << c.type << " a " << c.a << " c" << k + 1;
  }
}

TEST(NrCoef, SetsReproduceAUniformVelocity) {
  // Types 0 and 2..6 sum to 1, so a still uniform motion stays; 1 and the
  // codes out of range sum to 0.
  Store s;
  s.DT = 0.0013f;
  // Type 3 needs OMG above zero and type 6 needs WB other than 1, so both are set before the loop
  // reaches those types.
  s.OMG = 60.0f;
  s.WB = 0.4f;
  // The range runs one code past each end of 0..6 to cover the unknown types too.
  for (std::int32_t type = -1; type <= 7; ++type) {
    const auto c = colsim::nr_coef(s, 1.5f, type, 430.0f);
    const double sum = std::accumulate(c.begin(), c.end(), 0.0);
    const double want = (type == 0 || (type >= 2 && type <= 6)) ? 1.0 : 0.0;
    EXPECT_NEAR(sum, want, 1e-6) << "type " << type;
  }
}

TEST(NrCoefOmg, WorkedExampleAndSymmetries) {
  const auto c = colsim::nr_coef_omg(0, 0, 0.3, 0.7);
  const double want[8] = {0.00718077, -0.416493, 1.14850, 0.521621,
                          1.14850,    -0.416493, 0.00718077, -1};
  // The tolerance is relative, since the expected values are rounded to six digits and differ in
  // size by more than a hundredfold; fabs keeps it positive for the negative ones.
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(c[k], want[k], 5e-6 * std::fabs(want[k])) << k;
  const double inputs[][4] = {{0, 0, 0.3, 0.7}, {0.4, 1.1, 0.05, 0.2}, {1.2, 0.3, 1.7, 2.9}};
  // The set mirrors about c4, and c8 is exactly -1, so the other seven must add up to 2 for the
  // total to be 1.
  for (const auto& in : inputs) {
    const auto d = colsim::nr_coef_omg(in[0], in[1], in[2], in[3]);
    EXPECT_EQ(d[0], d[6]);
    EXPECT_EQ(d[1], d[5]);
    EXPECT_EQ(d[2], d[4]);
    EXPECT_EQ(d[7], -1.0);
    EXPECT_NEAR(std::accumulate(d.begin(), d.end(), 0.0), 1.0, 1e-12);
  }
}

TEST(NrCoefWb, WorkedExampleInDoublePrecision) {
  const auto c = colsim::nr_coef_wb(0.4f, 1.0f, 0.5f, 1.0f);
  // w = 0.4f widened, so the values follow from that float, not from 0.4.
  const double w = static_cast<double>(0.4f), a = 0.5;
  // With w near 0.4 and a = 0.5, W is 0.4 / 0.6 = 2/3 and M is 0.4 / 0.9 = 4/9, so c6 is about
  // -2/9 and c8 about -1/3. The exact comparisons below hold only if the same operations are done
  // in double.
  const double W = w / (1 - w), M = (1 - (1 + a) * w) / ((1 + a) * (1 - w));
  EXPECT_EQ(c[5], -(1 - a) * M);
  EXPECT_EQ(c[7], -a * W);
  EXPECT_NEAR(c[0], -1.0 / 9, 1e-7);
}

// Coefficients are numbered from 1, so c[0] stays zero and takes no part.
TEST(EndNode, EightProductsInTheOrderWritten) {
  std::array<float, 9> c{};
  for (int k = 1; k <= 8; ++k) c[k] = 1.0f;
  // Summed left to right: c3..c8 over the history, then c1, c2 over the new
  // values; 1e8 + 1 - 1e8 ... shows the order.
  const std::array<float, 3> v1 = {1e8f, 1.0f, -1e8f};
  const std::array<float, 3> v2 = {1.0f, 0.0f, 0.0f};
  // Near 1e8 floats are 8 apart, so 1e8 + 1 stays 1e8 and adding -1e8 leaves 0. Then v2 gives 1
  // and the new values 0.75, hence 1.75. Adding the new values first would lose them.
  EXPECT_EQ(colsim::end_node(c, v1, v2, 0.5f, 0.25f), 1.75f);
}

TEST(SaveBoundaryV, KeepsTwoLevelsOfBothEnds) {
  Store s;
  s.NZ = 6;
  s.V.allocate(0, 6);
  for (int k = 0; k <= 6; ++k) s.V[k] = static_cast<float>(k + 1);
  colsim::alloc_nr(s);
  colsim::save_boundary_v(s);
  for (int k = 0; k <= 6; ++k) s.V[k] = static_cast<float>(10 * (k + 1));
  // The second save must move the first levels into VT2 and VB2 before it overwrites VT1 and VB1.
  colsim::save_boundary_v(s);
  EXPECT_EQ(s.VT1, (std::array<float, 3>{10, 20, 30}));
  EXPECT_EQ(s.VT2, (std::array<float, 3>{1, 2, 3}));
  // The bottom arrays count inward from the last node, so index 0 is V[NZ].
  EXPECT_EQ(s.VB1, (std::array<float, 3>{70, 60, 50}));
  EXPECT_EQ(s.VB2, (std::array<float, 3>{7, 6, 5}));
}

TEST(PreNrCoef1, SpeedsFromTheEndMaterials) {
  Store s;
  column::Job j;
  j.KTTO = 5;
  j.KTBO = 2;
  j.MZ = 10;
  j.rho = [](std::int32_t k) { return k == 0 ? 1800.0f : 2200.0f; };
  // The moduli are density times speed squared, giving 200 at the top node and 600 below it.
  j.gmod = [](std::int32_t k) { return k == 0 ? 1800.0f * 200.0f * 200.0f : 2200.0f * 600.0f * 600.0f; };
  column::build(s, j);
  // Top: linear node 0 takes GMOD(0) with the density of node 0.
  const float vtop = std::sqrt(s.GMOD[0] * s.H * s.VCOEF[0] / s.DT);
  const auto ct = colsim::nr_coef(s, s.H, 5, vtop);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(s.CT[k + 1], ct[k]);
  EXPECT_NEAR(vtop, 200.0f, 0.01f);
  // The bottom end pairs the last modulus, at MZ - 1, with the density factor of node MZ. The
  // formula must match the set-up's float arithmetic, as the coefficients are compared exactly.
  const float vbot = std::sqrt(s.GMOD[s.MZ - 1] * s.H * s.VCOEF[s.MZ] / s.DT);
  const auto cb = colsim::nr_coef(s, s.H, 2, vbot);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(s.CB[k + 1], cb[k]);

  Store r;
  // A rigid base leaves the bottom set all zero, even though KTBO is still 2.
  j.KEY_RIGID = true;
  column::build(r, j);
  EXPECT_EQ(r.CB, (std::array<float, 9>{}));
}

TEST(PreNrCoef1, RefusesEndsWithoutValidCoefficients) {
  struct Case {
    const char* what;
    std::function<void(column::Job&)> set;
  };
  const Case cases[] = {
      {"type 3 top with OMG = 0", [](column::Job& j) { j.KTTO = 3; }},
      {"type 3 bottom with OMG = 0", [](column::Job& j) { j.KTBO = 3; }},
      {"type 6 with WB = 1", [](column::Job& j) { j.KTBO = 6; j.WB = 1.0f; }},
      {"negative modulus under the top root",
       [](column::Job& j) { j.KTTO = 2; j.gmod = [](std::int32_t) { return -1.0f; }; }},
      {"zero speed for type 4",
       [](column::Job& j) { j.KTBO = 4; j.gmod = [](std::int32_t) { return 0.0f; }; }},
      {"zero speed for type 3",
       [](column::Job& j) { j.KTTO = 3; j.OMG = 50.0f; j.gmod = [](std::int32_t) { return 0.0f; }; }},
      {"damped layer with R = 0", [](column::Job& j) { j.TPML = 10; j.R = 0.0f; }},
  };
  // Each case starts from a fresh Store and Job, so one refusal can't affect the next.
  for (const auto& c : cases) {
    Store s;
    s.log.open(colsim::kUnitLog, "/dev/null", textio::OpenStatus::replace);  // the refusal's record
    column::Job j;
    c.set(j);
    try {
      column::build(s, j);
      // Reached only when build returns; an exception other than RunEnd isn't caught here and
      // fails the test.
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const textio::RunEnd& e) {
      EXPECT_EQ(e.status, 1) << c.what;
    }
  }
  // The same values where nothing uses them run: type 3 with a positive OMG,
  // a zero speed for type 2, R = 0 under an undamped layer.
  const std::function<void(column::Job&)> fine[] = {
      [](column::Job& j) { j.KTTO = 3; j.OMG = 50.0f; },
      [](column::Job& j) { j.KTTO = 2; j.gmod = [](std::int32_t) { return 0.0f; }; },
      [](column::Job& j) { j.TPML = 10; j.R = 0.0f; j.KTBO = 1; },
      [](column::Job& j) { j.KTTO = 1; j.WB = 1.0f; j.gmod = [](std::int32_t) { return -1.0f; }; },
  };
  // No log is opened, as none of these jobs should write a refusal record.
  for (const auto& f : fine) {
    Store s;
    column::Job j;
    f(j);
    EXPECT_NO_THROW(column::build(s, j));
  }
}

}  // namespace
