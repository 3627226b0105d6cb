// The hysteretic law applied over the nonlinear half nodes' tables: the
// node's (point, node) columns of the store's branch, slope and backbone
// tables and its KSEG, IDIR and VIRGIN entries, handed to the law of
// law/hysteresis.h.
#include "colsim/nonlinear_nodes.h"

#include <algorithm>
#include <cassert>

#include "law/hysteresis.h"

namespace colsim {

namespace {

constexpr law::Point0 kPoint0 = law::Point0::reversal_point;

law::Tables tables(Column& s, std::int32_t k) {
  return {s.EYP.column(k), s.SYP.column(k), s.EYN.column(k),
          s.SYN.column(k), s.SLOPE.column(k), s.SYC.column(k)};
}

// What the stress loop hands to the law in full: node 0's columns, the
// column lengths, N and the per-node state arrays. Set once per step.
struct Nodes {
  law::Tables t0;
  std::int64_t points, segments;
  std::int32_t n;
  std::int32_t* kseg;
  std::int32_t* idir;
  bool* virgin;
};

// The steps the stress loop leaves (a departure from the virgin range, a
// reversal from segment K >= 1): the law in full at node k. Out of line,
// so that the loop keeps its registers for the common step.
[[gnu::noinline]] float full_step_at(const Nodes& c, std::int64_t k, float eps, float eps_old,
                                     float sig_old) {
  const std::int64_t p = k * c.points, q = k * c.segments;
  const law::Tables t{c.t0.eyp + p,     c.t0.syp + p,   c.t0.eyn + p,
                      c.t0.syn + p,     c.t0.slope + q, c.t0.syc + p};
  law::State st{c.kseg[k], c.idir[k], c.virgin[k]};
  const float sig = law::full_step<kPoint0>(t, st, c.n, eps, eps_old, sig_old);
  c.kseg[k] = st.kseg;
  c.idir[k] = st.idir;
  c.virgin[k] = st.virgin;
  return sig;
}

}  // namespace

float hysteresis_point(Column& s, std::int32_t k, float eps, float eps_old,
                                         float sig_old) {
  law::State st{s.KSEG[k], s.IDIR[k], s.VIRGIN[k]};
  const float sig = law::step<kPoint0>(tables(s, k), st, s.N, eps, eps_old, sig_old);
  s.KSEG[k] = st.kseg;
  s.IDIR[k] = st.idir;
  s.VIRGIN[k] = st.virgin;
  return sig;
}

void nonlinear_stress(Column& s) {
  const std::int32_t nodes = s.L_NL, n = s.N;
  if (nodes <= 0) return;
  // The columns of node k + 1 follow those of node k: N+2 points in each
  // branch and backbone table, N+1 segments in SLOPE. Every address is
  // formed here once and then stepped, so that no store access is left in
  // the loop.
  const std::int64_t points = std::int64_t{n} + 2, segments = std::int64_t{n} + 1;
  law::Tables t = tables(s, 0);
  assert(s.EYP.column(1) - t.eyp == points && s.SYP.column(1) - t.syp == points &&
         s.EYN.column(1) - t.eyn == points && s.SYN.column(1) - t.syn == points &&
         s.SYC.column(1) - t.syc == points && s.SLOPE.column(1) - t.slope == segments);
  const float* eps = s.EPS.at(0);
  float* sig = s.SIG.at(0);
  float* eps_old = s.EPS_OLD.at(0);
  float* sig_old = s.SIG_OLD.at(0);
  std::int32_t* kseg = s.KSEG.at(0);
  std::int32_t* idir = s.IDIR.at(0);
  bool* virgin = s.VIRGIN.at(0);
  const Nodes c{t, points, segments, n, kseg, idir, virgin};
  for (std::int32_t k = 0; k < nodes; ++k) {
    const float e = eps[k];
    float sg;
    if (virgin[k] ? law::virgin_step(t, e, sg)
                  : law::common_step<kPoint0>(t, kseg[k], idir[k], n, e, eps_old[k], sig_old[k],
                                              sg)) {
      sig[k] = sg;
    } else {
      sig[k] = full_step_at(c, k, e, eps_old[k], sig_old[k]);
    }
    t.eyp += points;
    t.syp += points;
    t.eyn += points;
    t.syn += points;
    t.syc += points;
    t.slope += segments;
  }
  // The memory of this step, for the next: no node reads another's.
  std::copy_n(eps, nodes, eps_old);
  std::copy_n(sig, nodes, sig_old);
}

}  // namespace colsim
