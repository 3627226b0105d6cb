// The natural cubic spline, its evaluation outside the table, and the
// incident series of open_sr_file: NSTF, the delayed times, rigid-base mode.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include "colsim/phases.h"
#include "colsim/source.h"
#include "harness.h"

namespace {

using colsim::Store;

// Arrays indexed from 1, as spline and splint take them.
struct Table {
  std::vector<float> x, y, y2, work;
  explicit Table(std::vector<float> xs, std::vector<float> ys) {
    x.push_back(0.0f);
    x.insert(x.end(), xs.begin(), xs.end());
    y.push_back(0.0f);
    y.insert(y.end(), ys.begin(), ys.end());
    y2.assign(x.size(), -7.0f);
    work.assign(x.size(), -7.0f);
    colsim::spline(x.data(), y.data(), n(), 1.0e30f, 1.0e30f, y2.data(), work.data());
  }
  std::int32_t n() const { return static_cast<std::int32_t>(x.size() - 1); }
  float at(float t, textio::OutChannel& console) const {
    return colsim::splint(x.data(), y.data(), y2.data(), n(), t, console);
  }
};

TEST(Spline, TwoPairsGiveTheStraightLineExtendedBeyondBothEnds) {
  textio::OutChannel console;
  Table t({1.0f, 3.0f}, {2.0f, 6.0f});
  EXPECT_EQ(t.y2[1], 0.0f);
  EXPECT_EQ(t.y2[2], 0.0f);
  EXPECT_EQ(t.at(0.0f, console), 0.0f);
  EXPECT_EQ(t.at(2.0f, console), 4.0f);
  EXPECT_EQ(t.at(5.0f, console), 10.0f);
}

TEST(Spline, BeforeTheFirstTimeTheFirstIntervalsCubicIsExtended) {
  textio::OutChannel console;
  // Through (0,0), (1,1), (2,0) the natural spline has second derivatives
  // 0, -3, 0; on the first interval it is 1.5 x - 0.5 x^3.
  Table t({0.0f, 1.0f, 2.0f}, {0.0f, 1.0f, 0.0f});
  EXPECT_EQ(t.y2[1], 0.0f);
  EXPECT_EQ(t.y2[2], -3.0f);
  EXPECT_EQ(t.y2[3], 0.0f);
  EXPECT_EQ(t.at(-1.0f, console), -1.0f);
  EXPECT_EQ(t.at(-2.0f, console), 1.0f);
  EXPECT_EQ(t.at(0.5f, console), 0.6875f);
  // Past the last time: the last interval's cubic, 1.5 (2-x) - 0.5 (2-x)^3.
  EXPECT_EQ(t.at(3.0f, console), -1.0f);
}

TEST(Spline, SteppingToTheIntervalGivesTheBisectionsValue) {
  textio::OutChannel console;
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> step(0.0f, 1.0f), value(-5.0f, 5.0f);
  for (int table = 0; table < 20; ++table) {
    // Times that never decrease, with repeated times inside the table, and
    // arbitrary finite second derivatives (a spline through repeated times
    // has none).
    std::vector<float> x{0.0f, 0.0f}, y{0.0f, value(gen)}, y2{0.0f, value(gen)};
    for (int i = 2; i <= 60; ++i) {
      x.push_back(x.back() + (i > 2 && i < 59 && step(gen) < 0.2f ? 0.0f : step(gen) + 0.01f));
      y.push_back(value(gen));
      y2.push_back(value(gen));
    }
    const std::int32_t n = 60;
    std::int32_t klo = 1;
    for (int q = 0; q < 400; ++q) {
      // Abscissae in and around the table, the times themselves included.
      const float at = q % 3 == 0 ? x[static_cast<std::size_t>(1 + (q / 3) % n)]
                                  : x.back() * (step(gen) * 1.4f - 0.2f);
      const float b = colsim::splint(x.data(), y.data(), y2.data(), n, at, console);
      const float s = colsim::splint_from(x.data(), y.data(), y2.data(), n, at, klo, console);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(b), std::bit_cast<std::uint32_t>(s)) << at;
    }
  }
}

// open_sr_file on a "STF.DAT" of its own in a fresh working directory.
class OpenSrFile : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    s_.log.open(colsim::kUnitLog, "test.LOG", textio::OpenStatus::replace);
    s_.console.open(6, "console.txt", textio::OpenStatus::replace);
  }
  void TearDown() override {
    s_.log.close();
    s_.console.close();
    std::filesystem::current_path(old_);
  }
  void job(float dt, float h, float vel, std::int32_t mt1, std::int32_t mt2, bool rigid = false) {
    s_.DT = dt;
    s_.H = h;
    s_.VEL = vel;
    s_.MT1 = mt1;
    s_.MT2 = mt2;
    s_.KEY_RIGID = rigid;
  }
  void run(const std::string& stf) {
    dir_.write("STF.DAT", stf);
    colsim::open_sr_file(s_);
  }
  harness::TempDir dir_;
  std::filesystem::path old_;
  Store s_;
};

TEST_F(OpenSrFile, NstfIsTheFloorOfTheSinglePrecisionQuotient) {
  struct Case {
    const char* stf;
    float dt;
    std::int32_t nstf;
  };
  const Case cases[] = {
      {"0 0\n1.0 1\n", 0.1f, 10},      // 1.0/0.1 is 10.0 exactly in single precision
      {"0 0\n0.999 1\n", 0.1f, 9},     // 9.99
      {"-2 0\n-0.5 1\n", 0.1f, -5},    // a negative last time: no samples
      {"0 0\n1 1 7 7\n", 0.25f, 4},    // numbers after the second are ignored
      {"0 0\n\n1\n  2\n", 0.5f, 2},    // blank records passed over, a pair across records
  };
  for (const Case& c : cases) {
    job(c.dt, 1.0f, 10.0f, 1, 0);
    run(c.stf);
    EXPECT_EQ(s_.NSTF, c.nstf) << c.stf;
    for (const auto* u : {&s_.UINC0, &s_.UINC1, &s_.UINC2, &s_.UINC3, &s_.UINC4, &s_.UINC5}) {
      EXPECT_EQ(u->lo(), 1);
      EXPECT_EQ(u->size(), c.nstf > 0 ? c.nstf : 0) << c.stf;
    }
    EXPECT_EQ(s_.MT2, 0);
  }
}

TEST_F(OpenSrFile, DelayedTimesAccumulateByRepeatedSubtraction) {
  // Along the line through (0,0) and (2,2) each sample is its own time.
  job(0.5f, 1.0f, 10.0f, 1, 0);
  run("0 0\n2 2\n");
  ASSERT_EQ(s_.NSTF, 4);
  EXPECT_EQ(s_.UINC0[3], 1.0f);
  // The fifth delayed time of sample 3 is three units in the last place
  // below 0.5.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(s_.UINC5[3]),
            std::bit_cast<std::uint32_t>(0.5f) - 3u);
  EXPECT_EQ(s_.UINC5[3], 0.49999991f);
  // Sample 1 at time 0: the delayed samples lie before the first time and
  // come from the line extended backwards, not zeros.
  EXPECT_EQ(s_.UINC1[1], -0.1f);
  EXPECT_LT(s_.UINC5[1], -0.49f);
}

TEST_F(OpenSrFile, RigidBaseLowersMt2AndLeavesTheDelayedSeriesZero) {
  job(1.0f, 1.0f, 0.0f, 1000, 1000, true);
  run("0 0\n800 8\n");
  EXPECT_EQ(s_.MT2, 800);
  EXPECT_EQ(s_.NSTF, -1);
  ASSERT_EQ(s_.UINC0.size(), 800);
  EXPECT_EQ(s_.UINC0[800], 7.99f);
  for (const auto* u : {&s_.UINC1, &s_.UINC2, &s_.UINC3, &s_.UINC4, &s_.UINC5}) {
    ASSERT_EQ(u->size(), 800);
    for (std::int64_t j = 1; j <= 800; ++j) ASSERT_EQ((*u)[j], 0.0f);
  }
}

}  // namespace
