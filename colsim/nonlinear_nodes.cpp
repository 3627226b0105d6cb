// The hysteretic law applied over the nonlinear half nodes' tables: the
// node's (point, node) columns of the store's branch, slope and backbone
// tables and its KSEG, IDIR and VIRGIN entries, handed to the law of
// law/hysteresis.h.
#include <cassert>

#include "colsim/phases.h"
#include "law/hysteresis.h"

namespace colsim {

namespace {

constexpr law::Point0 kPoint0 = law::Point0::reversal_point;

law::Tables tables(Store& s, std::int32_t k) {
  return {s.EYP.column(k), s.SYP.column(k), s.EYN.column(k),
          s.SYN.column(k), s.SLOPE.column(k), s.SYC.column(k)};
}

}  // namespace

// Out of line: the stress loop calls it for the steps it leaves, and keeps
// its registers for the common step.
[[gnu::noinline]] float hysteresis_point(Store& s, std::int32_t k, float eps, float eps_old,
                                         float sig_old) {
  law::State st{s.KSEG[k], s.IDIR[k], s.VIRGIN[k]};
  const float sig = law::step<kPoint0>(tables(s, k), st, s.N, eps, eps_old, sig_old);
  s.KSEG[k] = st.kseg;
  s.IDIR[k] = st.idir;
  s.VIRGIN[k] = st.virgin;
  return sig;
}

void nonlinear_stress(Store& s) {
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
  for (std::int32_t k = 0; k < nodes; ++k) {
    const float e = eps[k];
    float sg;
    if (virgin[k] ? law::virgin_step(t, e, sg)
                  : law::common_step<kPoint0>(t, kseg[k], idir[k], n, e, eps_old[k], sig_old[k],
                                              sg)) {
      sig[k] = sg;
    } else {
      sig[k] = hysteresis_point(s, k, e, eps_old[k], sig_old[k]);
    }
    t.eyp += points;
    t.syp += points;
    t.eyn += points;
    t.syn += points;
    t.syc += points;
    t.slope += segments;
  }
  // The memory of this step, for the next: no node reads another's.
  for (std::int32_t k = 0; k < nodes; ++k) {
    eps_old[k] = eps[k];
    sig_old[k] = sig[k];
  }
}

}  // namespace colsim
