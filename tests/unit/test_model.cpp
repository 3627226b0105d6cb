// read_model_par: the model read node by node, the initial hysteresis state,
// the absorbing layer's copy of node MZ and VCOEF = (DT/H)/rho.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "colsim/phases.h"
#include "textio/error.h"

namespace {

using colsim::Store;

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

void set_grid(Store& s, std::int32_t mz, std::int32_t tpml, std::int32_t l_nl, std::int32_t n) {
  s.MZ = mz;
  s.TPML = tpml;
  s.L_NL = l_nl;
  s.N = n;
  s.H = 2.0f;
  s.DT = 0.5f;
  colsim::aux1(s);
}

TEST(ReadModelPar, NodesRunAcrossLinesAndEachNodeBeginsOnANewLine) {
  Store s;
  set_grid(s, 4, 3, 2, 1);
  // Node 0 over three lines; node 1 on one line with a trailing comment-like
  // rest; node 2's line also holds node 3's values, which are not taken;
  // lines after node MZ are not read. The moduli and slopes keep the job
  // within the Courant limit that the phase checks last.
  s.model.open_memory(colsim::kUnitModel, "model.dat",
                      "0.25\n1, 2\n 4 5\n"
                      "0.5 2 3 3 4 junk\n"
                      "0.25 2.5 0.5 2000\n"
                      "1.0 3\n"
                      "0.3 3.5\n"
                      "7.0 0.1\n"
                      "not read\n");
  colsim::read_model_par(s);
  // DT/H = 0.25; a density of 0.25 gives 1.0 exactly.
  EXPECT_EQ(s.VCOEF[0], 1.0f);
  EXPECT_EQ(s.VCOEF[1], 0.5f);
  EXPECT_EQ(s.VCOEF[2], 1.0f);
  EXPECT_EQ(s.GMOD[2], 2.5f);
  EXPECT_EQ(s.VCOEF[3], 0.25f);  // node 3 is the line "1.0 3", not "0.5 2000"
  EXPECT_EQ(s.GMOD[3], 3.0f);
  EXPECT_EQ(s.GMOD.lo(), 2);
  // The layer nodes 5..7 take node 4's values bit for bit.
  for (std::int32_t k = 5; k <= 7; ++k) {
    EXPECT_EQ(bits(s.VCOEF[k]), bits(s.VCOEF[4]));
    EXPECT_EQ(bits(s.GMOD[k]), bits(s.GMOD[4]));
  }
  EXPECT_EQ(s.VCOEF[4], 0.25f / 0.3f);
  EXPECT_EQ(s.GMOD[4], 3.5f);

  // Backbone of node 0: point 0 the origin, then (1, 2), (4, 5).
  EXPECT_EQ(s.EYP(0, 0), 0.0f);
  EXPECT_EQ(s.EYP(2, 0), 4.0f);
  EXPECT_EQ(s.SYC(1, 0), 2.0f);
  EXPECT_EQ(s.SYP(2, 0), 5.0f);
  EXPECT_EQ(s.SYN(2, 0), -5.0f);
  EXPECT_EQ(s.EYN(1, 0), -1.0f);
  EXPECT_EQ(s.SLOPE(0, 0), 2.0f / 1.0f);
  EXPECT_EQ(s.SLOPE(1, 0), (5.0f - 2.0f) / (4.0f - 1.0f));
  EXPECT_EQ(s.SLOPE(1, 1), (4.0f - 3.0f) / (3.0f - 2.0f));
  for (std::int32_t k = 0; k < 2; ++k) {
    EXPECT_TRUE(s.VIRGIN[k]);
    EXPECT_EQ(s.IDIR[k], 0);
    EXPECT_EQ(s.KSEG[k], 0);
  }
}

TEST(ReadModelPar, AllNodesNonlinearWithoutLayerAndAShortFile) {
  Store s;
  s.log.open(colsim::kUnitLog, "/dev/null", textio::OpenStatus::replace);
  set_grid(s, 3, 0, 4, 1);
  s.model.open_memory(colsim::kUnitModel, "model.dat",
                      "1 1 1 2 1.5\n1 1 1 2 1.5\n"
                      "1 1 1 2 1.5\n1 1 1 2 1.5\n");
  colsim::read_model_par(s);
  EXPECT_EQ(s.GMOD.size(), 0);
  EXPECT_EQ(s.SLOPE(1, 3), (1.5f - 1.0f) / (2.0f - 1.0f));

  // One value short: the end-of-file report names channel 14 and the file.
  Store t;
  set_grid(t, 3, 0, 0, 0);
  t.model.open_memory(colsim::kUnitModel, "short.dat", "1 2\n1 2\n1 2\n1\n");
  try {
    colsim::read_model_par(t);
    FAIL() << "a short model file was read";
  } catch (const textio::IoError& e) {
    EXPECT_EQ(e.kind(), textio::ErrorKind::end_of_file);
    EXPECT_EQ(e.unit(), 14);
    EXPECT_EQ(e.file(), "short.dat");
  }
}

}  // namespace
