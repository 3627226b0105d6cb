// The hysteretic law at one nonlinear half node: the virgin test, the
// reversal tests with the Masing rebuild of the branches, the forward-only
// segment search and the stress line. The node's state lives in the store's
// (point, node) tables and its KSEG, IDIR and VIRGIN entries.
#include "colsim/phases.h"
#include "law/hysteresis.h"

namespace colsim {

float hysteresis_point(Store& s, std::int32_t k, float eps, float eps_old, float sig_old) {
  float* eyp = s.EYP.column(k);
  float* eyn = s.EYN.column(k);
  const float* slope = s.SLOPE.column(k);
  if (s.VIRGIN[k]) {
    const std::int32_t dir = law::virgin_departure(eps, eyp[1], eyn[1]);
    if (dir == 0) return law::virgin_stress(eps, slope);
    s.VIRGIN[k] = false;
    s.IDIR[k] = dir;
    s.KSEG[k] = 1;
  }
  float* syp = s.SYP.column(k);
  float* syn = s.SYN.column(k);
  const float d = eps - eps_old;
  std::int32_t idir = s.IDIR[k];
  std::int32_t kseg = s.KSEG[k];
  if ((d < 0.0f && idir == 1) || (d > 0.0f && idir == -1)) {
    // Reversal at (eps_old, sig_old) on segment K = kseg. Point 0 of both
    // branches becomes the reversal point itself; at points 1..K the branch
    // being left takes the reversal stress, the new branch the backbone
    // stress doubled and moved to the reversal stress.
    const float* syc = s.SYC.column(k);
    syp[0] = sig_old;
    syn[0] = sig_old;
    if (idir == 1) {
      for (std::int32_t i = 1; i <= kseg; ++i) {
        syp[i] = sig_old;
        syn[i] = sig_old - 2.0f * syc[i];
      }
    } else {
      for (std::int32_t i = 1; i <= kseg; ++i) {
        syn[i] = sig_old;
        syp[i] = sig_old + 2.0f * syc[i];
      }
    }
    law::rebuild_strains(syp, eyp, slope, kseg, eps_old);
    law::rebuild_strains(syn, eyn, slope, kseg, eps_old);
    idir = -idir;
    kseg = 0;
    s.IDIR[k] = idir;
  }
  float sig;
  if (idir == 1) {
    kseg = law::search_loading(eps, eyp, kseg, s.N);
    sig = law::branch_stress(eps, eyp, syp, slope, kseg);
  } else {
    kseg = law::search_unloading(eps, eyn, kseg, s.N);
    sig = law::branch_stress(eps, eyn, syn, slope, kseg);
  }
  s.KSEG[k] = kseg;
  return sig;
}

}  // namespace colsim
