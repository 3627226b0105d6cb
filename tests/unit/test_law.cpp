// The hysteretic law at a nonlinear half node: the worked backbone with
// N = 2 and points (0,0), (1,4), (3,6), (7,7) (slopes 4, 1, 0.25), call by
// call, and the edges of the virgin test, the reversal and the search.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "colsim/nonlinear_nodes.h"
#include "law/hysteresis.h"
#include "strainpath/strainpath.h"

namespace {

struct Pt {
  float e, s;
};

// A store with L_NL nodes of N = n, every node at the initial state of its
// backbone: EYP = backbone strains, SYP = SYC, EYN = -EYP, SYN = -SYC.
struct LawStore {
  colsim::Store s;
  LawStore(std::int32_t n, std::int32_t nodes) {
    s.N = n;
    s.L_NL = nodes;
    for (auto* t : {&s.EYP, &s.SYP, &s.EYN, &s.SYN, &s.SYC}) EXPECT_EQ(t->allocate(0, n + 1, 0, nodes - 1), 0);
    EXPECT_EQ(s.SLOPE.allocate(0, n, 0, nodes - 1), 0);
    EXPECT_EQ(s.IDIR.allocate(0, nodes - 1), 0);
    EXPECT_EQ(s.KSEG.allocate(0, nodes - 1), 0);
    EXPECT_EQ(s.VIRGIN.allocate(0, nodes - 1), 0);
    EXPECT_EQ(colsim::allocate_lines(s), 0);
  }
  void backbone(std::int32_t k, const std::vector<Pt>& pts) {
    for (std::int32_t j = 0; j <= s.N + 1; ++j) {
      s.EYP(j, k) = pts[j].e;
      s.SYC(j, k) = pts[j].s;
      s.SYP(j, k) = pts[j].s;
      s.EYN(j, k) = -pts[j].e;
      s.SYN(j, k) = -pts[j].s;
    }
    for (std::int32_t j = 0; j <= s.N; ++j)
      s.SLOPE(j, k) = (s.SYP(j + 1, k) - s.SYP(j, k)) / (s.EYP(j + 1, k) - s.EYP(j, k));
    s.VIRGIN[k] = true;
    s.IDIR[k] = 0;
    s.KSEG[k] = 0;
    colsim::start_lines(s);
  }
  // One call with the caller's bookkeeping of the previous strain and stress.
  float call(std::int32_t k, float eps) {
    float sig = colsim::hysteresis_point(s, k, eps, eps_old[k], sig_old[k]);
    eps_old[k] = eps;
    sig_old[k] = sig;
    return sig;
  }
  std::vector<Pt> loading(std::int32_t k) const { return branch(s.EYP, s.SYP, k); }
  std::vector<Pt> unloading(std::int32_t k) const { return branch(s.EYN, s.SYN, k); }
  std::vector<Pt> branch(const colsim::Table2<float>& e, const colsim::Table2<float>& t,
                         std::int32_t k) const {
    std::vector<Pt> out;
    for (std::int32_t j = 0; j <= s.N + 1; ++j) out.push_back({e(j, k), t(j, k)});
    return out;
  }
  std::array<float, 4> eps_old{}, sig_old{};
};

const std::vector<Pt> kWorked = {{0, 0}, {1, 4}, {3, 6}, {7, 7}};
const std::vector<Pt> kOther = {{0, 0}, {0.5f, 1}, {2, 2.5f}, {4, 3}};

void expect_branch(const std::vector<Pt>& got, const std::vector<Pt>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t j = 0; j < want.size(); ++j) {
    EXPECT_EQ(got[j].e, want[j].e) << what << " point " << j;
    EXPECT_EQ(got[j].s, want[j].s) << what << " point " << j;
  }
}

TEST(HysteresisPoint, WorkedExampleCallByCall) {
  // The worked backbone on node 1; node 0 carries another backbone and must
  // not be touched by node 1's calls.
  LawStore ls(2, 2);
  ls.backbone(0, kOther);
  ls.backbone(1, kWorked);
  struct Row {
    float eps;
    std::int32_t idir, kseg;
    float sig;
  };
  const Row rows[] = {
      {0.5f, 0, 0, 2.0f},   {2, 1, 1, 5},  {5, 1, 2, 6.5f}, {4, -1, 0, 2.5f},
      {2, -1, 1, -2.5f},    {3, 1, 0, 1.5f}, {6, 1, 2, 6.75f}, {9, 1, 2, 7.5f},
  };
  int call = 0;
  for (const Row& r : rows) {
    ++call;
    EXPECT_EQ(ls.call(1, r.eps), r.sig) << "call " << call;
    EXPECT_EQ(ls.s.IDIR[1], r.idir) << "call " << call;
    EXPECT_EQ(ls.s.KSEG[1], r.kseg) << "call " << call;
    EXPECT_EQ(ls.s.VIRGIN[1], call == 1) << "call " << call;
    if (call == 4) {
      expect_branch(ls.loading(1), {{5, 6.5f}, {5, 6.5f}, {5, 6.5f}, {7, 7}}, "loading after 4");
      expect_branch(ls.unloading(1), {{5, 6.5f}, {3, -1.5f}, {-1, -5.5f}, {-7, -7}},
                    "unloading after 4");
    }
    if (call == 6) {
      expect_branch(ls.loading(1), {{2, -2.5f}, {4, 5.5f}, {5, 6.5f}, {7, 7}}, "loading after 6");
      expect_branch(ls.unloading(1), {{2, -2.5f}, {2, -2.5f}, {-1, -5.5f}, {-7, -7}},
                    "unloading after 6");
    }
  }
  LawStore fresh(2, 1);
  fresh.backbone(0, kOther);
  expect_branch(ls.loading(0), fresh.loading(0), "node 0 loading");
  expect_branch(ls.unloading(0), fresh.unloading(0), "node 0 unloading");
  EXPECT_TRUE(ls.s.VIRGIN[0]);
  // The backbone stresses and slopes are never changed by the law.
  for (std::int32_t j = 0; j <= 3; ++j) EXPECT_EQ(ls.s.SYC(j, 1), kWorked[j].s);
  EXPECT_EQ(ls.s.SLOPE(0, 1), 4.0f);
  EXPECT_EQ(ls.s.SLOPE(1, 1), 1.0f);
  EXPECT_EQ(ls.s.SLOPE(2, 1), 0.25f);
}

TEST(HysteresisPoint, FirstCallFromInitialState) {
  // eps, then VIRGIN, IDIR, KSEG, sig after one call from the initial state.
  struct Case {
    float eps;
    bool virgin;
    std::int32_t idir, kseg;
    float sig;
  };
  const Case cases[] = {
      {1, true, 0, 0, 4},        // equal to EYP(1): still virgin, stress of point 1
      {-1, true, 0, 0, -4},      // equal to EYN(1)
      {0, true, 0, 0, 0},
      {-2, false, -1, 1, -5},    // leaves downward onto segment 1
      {5, false, 1, 2, 6.5f},    // jumps past point 2 in the same call
      {-12, false, -1, 2, -8.25f},  // past point 3 too: segment 2 has no end
  };
  for (const Case& c : cases) {
    LawStore ls(2, 1);
    ls.backbone(0, kWorked);
    EXPECT_EQ(ls.call(0, c.eps), c.sig) << "eps " << c.eps;
    EXPECT_EQ(ls.s.VIRGIN[0], c.virgin) << "eps " << c.eps;
    EXPECT_EQ(ls.s.IDIR[0], c.idir) << "eps " << c.eps;
    EXPECT_EQ(ls.s.KSEG[0], c.kseg) << "eps " << c.eps;
    // A departure is not a reversal: no table changes.
    expect_branch(ls.loading(0), kWorked, "loading");
  }
}

TEST(HysteresisPoint, JumpFromVirginRangePassesSeveralPoints) {
  // N = 4: a single call from the virgin range to beyond point 4 starts on
  // segment 1 and passes points 2, 3 and 4.
  LawStore ls(4, 1);
  ls.backbone(0, {{0, 0}, {1, 2}, {2, 3}, {4, 4}, {8, 5}, {16, 5.5f}});
  EXPECT_EQ(ls.call(0, 10), (10.0f - 8.0f) * 0.0625f + 5.0f);
  EXPECT_EQ(ls.s.KSEG[0], 4);
  EXPECT_EQ(ls.call(0, 20), (20.0f - 8.0f) * 0.0625f + 5.0f);  // capped at N
  EXPECT_EQ(ls.s.KSEG[0], 4);
}

TEST(HysteresisPoint, RepeatedStrainChangesNothing) {
  for (float eps : {5.0f, 2.0f}) {  // on the loading branch, then on the unloading one
    LawStore ls(2, 1);
    ls.backbone(0, kWorked);
    for (float e : {0.5f, 2.0f, 5.0f}) ls.call(0, e);
    if (eps == 2.0f) ls.call(0, 2.0f);  // unloading on segment 1
    const float sig = ls.sig_old[0];
    const auto lp = ls.loading(0), un = ls.unloading(0);
    const std::int32_t idir = ls.s.IDIR[0], kseg = ls.s.KSEG[0];
    EXPECT_EQ(ls.call(0, eps), sig);
    EXPECT_EQ(ls.s.IDIR[0], idir);
    EXPECT_EQ(ls.s.KSEG[0], kseg);
    expect_branch(ls.loading(0), lp, "loading");
    expect_branch(ls.unloading(0), un, "unloading");
  }
}

TEST(HysteresisPoint, ReversalOnSegmentZeroRewritesOnlyPointZero) {
  LawStore ls(2, 1);
  ls.backbone(0, kWorked);
  for (float e : {0.5f, 2.0f, 5.0f, 4.0f}) ls.call(0, e);  // unloading, KSEG 0 at (4, 2.5)
  const auto lp = ls.loading(0), un = ls.unloading(0);
  // Straight back up: a reversal to loading with K = 0 at (4, 2.5).
  EXPECT_EQ(ls.call(0, 4.5f), 4.5f);
  EXPECT_EQ(ls.s.IDIR[0], 1);
  EXPECT_EQ(ls.s.KSEG[0], 0);
  auto want_lp = lp, want_un = un;
  want_lp[0] = {4, 2.5f};
  want_un[0] = {4, 2.5f};
  expect_branch(ls.loading(0), want_lp, "loading");
  expect_branch(ls.unloading(0), want_un, "unloading");
  // And down again at once: point 0 moves to (4.5, 4.5), nothing else.
  EXPECT_EQ(ls.call(0, 4.25f), 3.5f);
  EXPECT_EQ(ls.s.IDIR[0], -1);
  want_lp[0] = {4.5f, 4.5f};
  want_un[0] = {4.5f, 4.5f};
  expect_branch(ls.loading(0), want_lp, "loading");
  expect_branch(ls.unloading(0), want_un, "unloading");
}

TEST(HysteresisPoint, SameStressesAsStrainpathForCurveThroughOrigin) {
  // With SY(0) = 0 the single-point driver of strainpath and the law at a
  // half node give the same bits along any path: here random walks with
  // many reversals, small steps and jumps past several points, on curves
  // with N = 1..8.
  std::mt19937 rng(12345);
  for (std::int32_t n = 1; n <= 8; ++n) {
    std::vector<Pt> curve = {{0, 0}};
    for (std::int32_t j = 1; j <= n + 1; ++j) {
      const float e = 1.0e-4f * static_cast<float>(j * j) * (1.0f + 0.1f * static_cast<float>(n));
      curve.push_back({e, 3.0e7f * e / (1.0f + e / 4.0e-4f)});
    }
    LawStore ls(n, 1);
    ls.backbone(0, curve);
    strainpath::Point p;
    p.NLAST = n;
    for (const Pt& c : curve) {
      p.EY.push_back(c.e);
      p.SY.push_back(c.s);
    }
    p.SLOPE.resize(static_cast<std::size_t>(n) + 1);
    p.EYP = p.SYP = p.EYN = p.SYN = std::vector<float>(static_cast<std::size_t>(n) + 2);
    strainpath::set_up_point(p);

    const std::int64_t steps = 20000;
    std::vector<float> eps(steps + 1), sig(steps + 1);
    const float top = curve.back().e * 1.5f;
    std::uniform_real_distribution<float> small(-0.05f * top, 0.05f * top);
    std::uniform_real_distribution<float> jump(-top, top);
    eps[0] = 0.0f;
    for (std::int64_t j = 1; j <= steps; ++j)
      eps[j] = j % 97 == 0 ? jump(rng) : j % 13 == 0 ? eps[j - 1] : eps[j - 1] + small(rng);
    strainpath::step_loop(p, eps.data(), sig.data(), steps);

    int reversals = 0;
    for (std::int64_t j = 1; j <= steps; ++j) {
      const std::int32_t before = ls.s.IDIR[0];
      const float got = ls.call(0, eps[j]);
      if (before != 0 && ls.s.IDIR[0] != before) ++reversals;
      ASSERT_EQ(std::memcmp(&got, &sig[j], sizeof got), 0)
          << "N " << n << " step " << j << ": " << got << " vs " << sig[j];
    }
    EXPECT_GT(reversals, 1000) << "N " << n;
    EXPECT_EQ(ls.s.KSEG[0], p.KSEG);
    EXPECT_EQ(ls.s.IDIR[0], p.IDIR);
    for (std::int32_t j = 0; j <= n + 1; ++j) {
      EXPECT_EQ(ls.s.EYP(j, 0), p.EYP[j]);
      EXPECT_EQ(ls.s.SYP(j, 0), p.SYP[j]);
      EXPECT_EQ(ls.s.EYN(j, 0), p.EYN[j]);
      EXPECT_EQ(ls.s.SYN(j, 0), p.SYN[j]);
    }
  }
}

}  // namespace

namespace {

// Random walks through many reversals, small steps, repeated strains and
// jumps past several points, on curves with N = 1..8.
std::vector<float> random_walk(std::mt19937& rng, float top, std::int64_t steps) {
  std::uniform_real_distribution<float> small(-0.05f * top, 0.05f * top), jump(-top, top);
  std::vector<float> eps(static_cast<std::size_t>(steps) + 1);
  eps[0] = 0.0f;
  for (std::int64_t j = 1; j <= steps; ++j)
    eps[j] = j % 97 == 0 ? jump(rng) : j % 13 == 0 ? eps[j - 1] : eps[j - 1] + small(rng);
  return eps;
}

struct PointTables {
  std::vector<float> eyp, syp, eyn, syn, slope, syc;
  law::Tables t() { return {eyp.data(), syp.data(), eyn.data(), syn.data(), slope.data(), syc.data()}; }
  bool operator==(const PointTables&) const = default;
};

PointTables curve(std::int32_t n, float e0, float s0) {
  PointTables p;
  for (std::int32_t j = 0; j <= n + 1; ++j) {
    const float e = j == 0 ? e0 : 1.0e-4f * static_cast<float>(j * j) * (1.0f + 0.1f * n);
    const float s = j == 0 ? s0 : 3.0e7f * e / (1.0f + e / 4.0e-4f);
    p.eyp.push_back(e);
    p.syp.push_back(s);
    p.eyn.push_back(-e);
    p.syn.push_back(-s);
    p.syc.push_back(s);
  }
  for (std::int32_t j = 0; j <= n; ++j)
    p.slope.push_back((p.syp[j + 1] - p.syp[j]) / (p.eyp[j + 1] - p.eyp[j]));
  return p;
}

template <law::Point0 P0>
void expect_step_as_full_step(float e0, float s0) {
  std::mt19937 rng(777);
  for (std::int32_t n = 1; n <= 8; ++n) {
    PointTables ref = curve(n, e0, s0), got = ref;
    law::State st_ref{0, 0, true}, st_got{0, 0, true};
    const std::vector<float> eps = random_walk(rng, ref.eyp.back() * 1.5f, 20000);
    float sig_ref = 0.0f, sig_got = 0.0f;
    int rebuilt_k0 = 0, rebuilt_k = 0;
    for (std::size_t j = 1; j < eps.size(); ++j) {
      const law::State before = st_ref;
      const float r = law::full_step<P0>(ref.t(), st_ref, n, eps[j], eps[j - 1], sig_ref);
      const float g = law::step<P0>(got.t(), st_got, n, eps[j], eps[j - 1], sig_got);
      if (!before.virgin && st_ref.idir != before.idir) ++(before.kseg == 0 ? rebuilt_k0 : rebuilt_k);
      ASSERT_EQ(std::memcmp(&r, &g, sizeof r), 0) << "N " << n << " step " << j;
      ASSERT_EQ(st_got.kseg, st_ref.kseg) << "N " << n << " step " << j;
      ASSERT_EQ(st_got.idir, st_ref.idir) << "N " << n << " step " << j;
      ASSERT_EQ(st_got.virgin, st_ref.virgin) << "N " << n << " step " << j;
      ASSERT_TRUE(got == ref) << "N " << n << " step " << j;
      sig_ref = r;
      sig_got = g;
    }
    EXPECT_GT(rebuilt_k0, 100) << "N " << n;
    EXPECT_GT(rebuilt_k, 100) << "N " << n;
  }
}

TEST(HysteresisLaw, StepGivesTheBitsOfTheFullStep) {
  // The common step (reversals on segment 0, passing one point or several,
  // the cap at N) against the law as stated, tables and state after every
  // step; for colsim's point 0 and for strainpath's, with a curve off the
  // origin.
  expect_step_as_full_step<law::Point0::reversal_point>(0.0f, 0.0f);
  expect_step_as_full_step<law::Point0::like_points_1_to_k>(0.0f, 0.0f);
  expect_step_as_full_step<law::Point0::like_points_1_to_k>(-2.0e-5f, -300.0f);
}

// nonlinear_stress over kNodes nodes of different backbones (N = 3) against
// the law applied to each node alone: each node's own columns and line are
// reached, whether its step is taken eight nodes at once or alone, in the
// first block of nodes or a later one, and EPS_OLD and SIG_OLD follow.
void expect_stress_loop_as_law(std::int32_t kNodes) {
  constexpr std::int32_t kN = 3;
  LawStore loop(kN, kNodes);
  for (auto* a : {&loop.s.EPS, &loop.s.SIG, &loop.s.EPS_OLD, &loop.s.SIG_OLD})
    ASSERT_EQ(a->allocate(0, kNodes), 0);
  std::vector<PointTables> alone;
  std::vector<law::State> st(kNodes, law::State{0, 0, true});
  std::vector<float> eo(kNodes, 0.0f), so(kNodes, 0.0f);
  for (std::int32_t k = 0; k < kNodes; ++k) {
    PointTables p = curve(kN, 0.0f, 0.0f);
    for (float& v : p.syp) v *= 1.0f + 0.03f * k;
    for (float& v : p.syn) v *= 1.0f + 0.03f * k;
    for (float& v : p.syc) v *= 1.0f + 0.03f * k;
    for (std::int32_t j = 0; j <= kN; ++j)
      p.slope[j] = (p.syp[j + 1] - p.syp[j]) / (p.eyp[j + 1] - p.eyp[j]);
    std::vector<Pt> pts;
    for (std::int32_t j = 0; j <= kN + 1; ++j) pts.push_back({p.eyp[j], p.syp[j]});
    loop.backbone(k, pts);
    alone.push_back(p);
  }
  std::mt19937 rng(4242);
  std::vector<std::vector<float>> walks;
  for (std::int32_t k = 0; k < kNodes; ++k) walks.push_back(random_walk(rng, 2.4e-3f, 3000));
  for (std::size_t j = 1; j <= 3000; ++j) {
    for (std::int32_t k = 0; k < kNodes; ++k) loop.s.EPS[k] = walks[k][j];
    colsim::nonlinear_stress(loop.s);
    for (std::int32_t k = 0; k < kNodes; ++k) {
      const float e = walks[k][j];
      const float r = law::full_step<law::Point0::reversal_point>(alone[k].t(), st[k], kN, e,
                                                                  eo[k], so[k]);
      eo[k] = e;
      so[k] = r;
      ASSERT_EQ(std::memcmp(&r, &loop.s.SIG[k], sizeof r), 0)
          << kNodes << " nodes: node " << k << " step " << j;
      ASSERT_EQ(loop.s.EPS_OLD[k], e);
      ASSERT_EQ(std::memcmp(&r, &loop.s.SIG_OLD[k], sizeof r), 0);
      ASSERT_EQ(loop.s.KSEG[k], st[k].kseg);
      ASSERT_EQ(loop.s.IDIR[k], st[k].idir);
      ASSERT_EQ(loop.s.VIRGIN[k], st[k].virgin);
      for (std::int32_t p = 0; p <= kN + 1; ++p) {
        ASSERT_EQ(loop.s.EYP(p, k), alone[k].eyp[p]);
        ASSERT_EQ(loop.s.SYP(p, k), alone[k].syp[p]);
        ASSERT_EQ(loop.s.EYN(p, k), alone[k].eyn[p]);
        ASSERT_EQ(loop.s.SYN(p, k), alone[k].syn[p]);
      }
    }
  }
}

TEST(HysteresisLaw, StressLoopGivesTheBitsOfTheLawNodeByNode) {
  // 37 nodes: four groups of eight and five alone; 300: a second block of
  // five groups and four alone.
  for (std::int32_t nodes : {37, 300}) expect_stress_loop_as_law(nodes);
}

#if defined(LAW_EIGHT_LINES)
[[gnu::target("avx2")]] unsigned eight_lanes(const float* le, const float* ls, const float* lsl,
                                             const float* ln, const bool* virgin,
                                             const std::int32_t* idir, const float* eps,
                                             const float* eps_old, float* sig) {
  return law::eight_line_steps(le, ls, lsl, ln, virgin, idir, eps, eps_old, sig);
}

TEST(HysteresisLaw, EightLineStepsGiveTheBitsOfTheOneNodeStepInEveryLane) {
  // Lines, strains and previous strains drawn from values that meet at the
  // tests' edges (equal to the line's ends, signed zeros, a step of zero,
  // infinities, NaN) and from ordinary ones: in each lane the same stress
  // bits where the one-node step stays on the line, and the step counted
  // as leaving it (as a pass without reversal off the virgin segment, or
  // otherwise) exactly where the one-node step leaves it.
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "the processor offers no AVX2";
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f, -0.0f, 1.0e-4f, -1.0e-4f, 2.5e-4f, -2.5e-4f, 3.0e-4f,
                          7.0e-5f, inf, -inf, nan, 1.0e8f, -3.0e6f};
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(values)) - 1), coin(0, 3);
  std::uniform_real_distribution<float> any(-4.0e-4f, 4.0e-4f);
  const auto draw = [&] { return coin(rng) == 0 ? any(rng) : values[pick(rng)]; };
  for (int group = 0; group < 20000; ++group) {
    float le[8], ls[8], lsl[8], ln[8], eps[8], eo[8], sig[8];
    bool virgin[8];
    std::int32_t idir[8];
    for (int l = 0; l < 8; ++l) {
      virgin[l] = coin(rng) == 0;
      idir[l] = virgin[l] ? 0 : (coin(rng) < 2 ? 1 : -1);
      le[l] = draw();
      ls[l] = draw() * 1.0e7f;
      lsl[l] = coin(rng) == 0 ? values[pick(rng)] : 1.0e8f + any(rng) * 1.0e11f;
      ln[l] = coin(rng) == 0 ? inf : draw();
      // the strain often at an end of the line or at the previous strain
      const int at = coin(rng);
      eo[l] = draw();
      eps[l] = at == 0 ? ln[l] : at == 1 ? le[l] : at == 2 ? eo[l] : draw();
      if (coin(rng) == 0) eps[l] = -eps[l];
    }
    const unsigned m = eight_lanes(le, ls, lsl, ln, virgin, idir, eps, eo, sig);
    for (int l = 0; l < 8; ++l) {
      float want = 0.0f;
      const bool stays = law::line_step({le[l], ls[l], lsl[l], ln[l]}, virgin[l], idir[l], eps[l],
                                        eo[l], want);
      const bool passes = !virgin[l] && !((eps[l] - eo[l]) * static_cast<float>(idir[l]) < 0.0f) &&
                          eps[l] * static_cast<float>(idir[l]) > ln[l];
      const unsigned as_pass = (m >> l) & 1u, as_other = (m >> (l + 8)) & 1u;
      ASSERT_EQ(as_pass | as_other, stays ? 0u : 1u) << "group " << group << " lane " << l;
      if (stays) {
        // A sum or product of two NaNs keeps one of them, which one depends on
        // the operand order the compiler chose; any NaN prints as NaN and
        // compares false, so NaN-ness is the result there.
        const bool same = std::memcmp(&want, &sig[l], sizeof want) == 0 ||
                          (std::isnan(want) && std::isnan(sig[l]));
        ASSERT_TRUE(same) << "group " << group << " lane " << l << ": " << want << " " << sig[l];
      } else {
        ASSERT_EQ(as_pass, passes ? 1u : 0u) << "group " << group << " lane " << l;
      }
    }
  }
}
#endif

}  // namespace
