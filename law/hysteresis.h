// The arithmetic of the multilinear hysteretic (Masing) law, shared by
// colsim (one state per nonlinear half node) and strainpath (one point).
//
// A branch is a pair of tables E (strains) and S (stresses) of points
// 0..N+1; segment j runs from point j to point j+1 with the backbone slope
// SLOPE(j). The loading branch is EYP, SYP (IDIR = +1), the unloading branch
// EYN, SYN (IDIR = -1). Everything here is single precision, evaluated in the
// grouping written, with strict comparisons; nothing here reads or writes a
// file. The two programs differ only in how a reversal sets the stresses of
// the rebuilt points, which each writes out at its own call site.
#pragma once

#include <cstdint>

namespace law {

// Virgin test: +1 when the strain leaves the first segment upwards
// (eps > EYP(1)), -1 when it leaves downwards (eps < EYN(1)), 0 while it is
// still in the virgin range (a strain equal to EYP(1) or EYN(1) included).
inline std::int32_t virgin_departure(float eps, float eyp1, float eyn1) {
  if (eps > eyp1) return 1;
  if (eps < eyn1) return -1;
  return 0;
}

// The stress while the point is virgin: the line of segment 0 through the
// origin.
inline float virgin_stress(float eps, const float* slope) { return slope[0] * eps; }

// Rebuilds the strains of points 0..K of a branch whose stresses S(0..K) are
// already set: E(0) = erev, then E(i) = E(i-1) + (S(i) - S(i-1))/SLOPE(i-1)
// with the quotient formed first. Points K+1.. keep their values.
inline void rebuild_strains(const float* S, float* E, const float* slope, std::int32_t kseg,
                            float erev) {
  E[0] = erev;
  for (std::int32_t i = 0; i < kseg; ++i) E[i + 1] = E[i] + (S[i + 1] - S[i]) / slope[i];
}

// Forward-only segment search on the active branch, capped at segment n: on
// the loading branch past every point with eps > EYP(KSEG+1), on the
// unloading branch past every point with eps < EYN(KSEG+1). Never compares
// with point n+1.
inline std::int32_t search_loading(float eps, const float* eyp, std::int32_t kseg,
                                   std::int32_t n) {
  while (kseg < n && eps > eyp[kseg + 1]) ++kseg;
  return kseg;
}
inline std::int32_t search_unloading(float eps, const float* eyn, std::int32_t kseg,
                                     std::int32_t n) {
  while (kseg < n && eps < eyn[kseg + 1]) ++kseg;
  return kseg;
}

// The stress line of segment k of a branch: (eps - E(k))*SLOPE(k) + S(k).
inline float branch_stress(float eps, const float* E, const float* S, const float* slope,
                           std::int32_t k) {
  return (eps - E[k]) * slope[k] + S[k];
}

}  // namespace law
