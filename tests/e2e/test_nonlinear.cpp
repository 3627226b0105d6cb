// colsim with a nonlinear upper column, end to end: a plane wave strong
// enough to drive the nonlinear half nodes far past their first backbone
// point and through many reversals. The strain-stress records of receivers
// at nonlinear half nodes are checked against the Masing rules with memory,
// evaluated independently of the branch tables: on the branch from the last
// reversal point (e_r, s_r) the stress is s_r + 2 F((e - e_r)/2), with F the
// backbone (odd, its last segment extended); when the strain passes the
// reversal point before it, the loop closes and the older branch goes on;
// before any reversal, and past the mirror of the only reversal, the stress
// is F(e).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

constexpr int kMz = 80, kTpml = 20, kLnl = 12, kLs = 60;
constexpr double kDt = 0.0005;
const int kReceivers[] = {3, 7, 11};

struct Backbone {
  std::vector<double> e, s;  // points 0..N+1, point 0 the origin
  double operator()(double x) const {
    const double a = std::fabs(x);
    std::size_t j = 0;
    while (j + 2 < e.size() && a > e[j + 1]) ++j;
    const double y = s[j] + (a - e[j]) * (s[j + 1] - s[j]) / (e[j + 1] - e[j]);
    return x < 0 ? -y : y;
  }
};

// Node k's backbone: hyperbolic, points from 0.1 to 20 reference strains in
// geometric steps, each value as the model file gives it (a float).
Backbone backbone(int n, int k) {
  const double g0 = 1.8e8 * (0.6 + 0.05 * k), gref = 1.0e-4 * (1.0 + 0.2 * k);
  Backbone b{{0.0}, {0.0}};
  for (int j = 1; j <= n + 1; ++j) {
    const double e = gref * 0.1 * std::pow(200.0, (j - 1.0) / n);
    b.e.push_back(static_cast<float>(e));
    b.s.push_back(static_cast<float>(g0 * e / (1.0 + e / gref)));
  }
  return b;
}

std::string job_files(const harness::TempDir& d, int n) {
  d.write("ORVELLO", "nl\n");
  std::ostringstream in;
  in << "&NAMES MO_FILE_NAME='nl.mod' /\n&KEYS KEY_TLSS=T /\n"
     << "&CONTROLDATA MT1=1, MT2=4000, IPAS1=1, MZ=" << kMz << ", H=1.0, DT=" << kDt
     << ", VEL=300 /\n&NONREF KTTO=-1, KTBO=0, TPML=" << kTpml << ", R=0.001 /\n"
     << "&TXT TEXT='nonlinear column' /\n&SOURCE LS=" << kLs << " /\n&NONLIN N=" << n
     << ", L_NL=" << kLnl << " /\n&REC MR=3 /\n";
  for (int r : kReceivers) in << r << " ";
  in << "\n";
  d.write("nl.IN", in.str());
  std::ostringstream mod;
  mod.precision(9);
  for (int k = 0; k < kLnl; ++k) {
    const Backbone b = backbone(n, k);
    mod << "2000";
    for (int j = 1; j <= n + 1; ++j) mod << " " << b.e[j] << " " << b.s[j];
    mod << "\n";
  }
  for (int k = kLnl; k <= kMz; ++k) mod << "2000 1.8e8\n";
  d.write("nl.mod", mod.str());
  // Two frequencies under a Hann window: large cycles with inner loops.
  std::ostringstream stf;
  stf.precision(9);
  for (int i = 0; i <= 1000; ++i) {
    const double t = 0.002 * i, w = std::sin(M_PI * t / 2.0);
    stf << t << " " << 0.02 * w * w * (std::sin(2 * M_PI * 5 * t) + 0.5 * std::sin(2 * M_PI * 13 * t))
        << "\n";
  }
  d.write("STF.DAT", stf.str());
  return "nl_SS.DAT";
}

struct Check {
  double max_strain = 0, max_stress = 0;
  double worst = 0;  // largest difference in units of what the records' digits allow
  int reversals = 0, closed_loops = 0;
};

// Runs the Masing rules with memory along one receiver's (strain, stress)
// series and records the largest difference from the stresses written. The
// records hold six significant digits (a relative error up to 5e-6), so a
// stress computed from a written strain e and a written reversal point
// (e_r, s_r) may be off by 5e-6 times SLOPE(0)*(|e| + |e_r|) + |s| + |s_r|.
Check masing(const Backbone& f, const std::vector<double>& e, const std::vector<double>& s) {
  struct Rev {
    double e, s;
  };
  Check c;
  std::vector<Rev> st;  // reversal points; empty: on the backbone
  bool virgin = true;
  int dir = 0;
  for (std::size_t t = 1; t < e.size(); ++t) {
    if (virgin && std::fabs(e[t]) > f.e[1]) {
      virgin = false;
      dir = e[t] > 0 ? 1 : -1;
    }
    const double d = e[t] - e[t - 1];
    if (!virgin && d != 0 && (d > 0 ? 1 : -1) != dir) {
      dir = -dir;
      st.push_back({e[t - 1], s[t - 1]});
      ++c.reversals;
    }
    // Past the point where the current branch began its opposite: the loop
    // closes (or, from the first reversal, the backbone is met again).
    while (!st.empty()) {
      const double limit = st.size() >= 2 ? st[st.size() - 2].e : -st.back().e;
      if (!(dir > 0 ? e[t] > limit : e[t] < limit)) break;
      st.pop_back();
      if (!st.empty()) st.pop_back();
      ++c.closed_loops;
    }
    const Rev r = st.empty() ? Rev{0, 0} : st.back();
    const double want = st.empty() ? f(e[t]) : r.s + 2.0 * f((e[t] - r.e) / 2.0);
    const double slope0 = f.s[1] / f.e[1];
    const double digits =
        5e-6 * (slope0 * (std::fabs(e[t]) + std::fabs(r.e)) + std::fabs(s[t]) + std::fabs(r.s));
    c.worst = std::max(c.worst, std::fabs(want - s[t]) / (digits + 1e-3));
    c.max_strain = std::max(c.max_strain, std::fabs(e[t]));
    c.max_stress = std::max(c.max_stress, std::fabs(s[t]));
  }
  return c;
}

TEST(Nonlinear, ReceiversTraceMasingLoopsWithMemory) {
  for (int n : {3, 8}) {
    harness::TempDir d;
    const std::string ss = job_files(d, n);
    harness::Result r = d.run(COLSIM_EXE);
    ASSERT_EQ(r.status, 0) << "N " << n << ": " << r.err << d.read("nl.LOG").substr(0, 2000);
    // Each record: the time, then strain*100 and stress*0.001 per receiver.
    std::istringstream in(d.read(ss));
    std::vector<std::vector<double>> strain(3, {0.0}), stress(3, {0.0});
    std::string line;
    int records = 0;
    while (std::getline(in, line)) {
      std::istringstream f(line);
      double t;
      f >> t;
      for (int i = 0; i < 3; ++i) {
        double a, b;
        f >> a >> b;
        strain[i].push_back(a / 100.0);
        stress[i].push_back(b / 0.001);
      }
      ASSERT_TRUE(static_cast<bool>(f)) << line;
      ++records;
    }
    ASSERT_EQ(records, 4000) << "N " << n;
    for (int i = 0; i < 3; ++i) {
      const Backbone f = backbone(n, kReceivers[i]);
      const Check c = masing(f, strain[i], stress[i]);
      const std::string where = "N " + std::to_string(n) + ", node " + std::to_string(kReceivers[i]);
      // Far past the first point, onto the upper segments, and through many
      // reversals and closed loops.
      EXPECT_GT(c.max_strain, 10 * f.e[1]) << where;
      EXPECT_GT(c.max_strain, f.e[n - 1]) << where;
      EXPECT_GT(c.reversals, 30) << where;
      EXPECT_GT(c.closed_loops, 10) << where;
      // A wrong branch is off by a good part of the stress.
      EXPECT_LT(c.worst, 1.0) << where << ": " << c.worst << " times the digits' error, "
          << c.reversals << " reversals, " << c.closed_loops << " closed loops, max strain "
          << c.max_strain;
    }
  }
}

}  // namespace
