// The multilinear hysteretic (Masing) law, shared by colsim (one point per
// nonlinear half node) and strainpath (one point).
//
// A branch is a pair of tables E (strains) and S (stresses) of points
// 0..N+1; segment j runs from point j to point j+1 with the backbone slope
// SLOPE(j). The loading branch is EYP, SYP (IDIR = +1), the unloading branch
// EYN, SYN (IDIR = -1). Everything here is single precision, evaluated in the
// grouping written, with strict comparisons; nothing here reads or writes a
// file. The two programs differ only in how a reversal sets the stress of
// point 0 of the rebuilt branches (Point0 below).
//
// full_step is one step of the law as stated; strainpath's step loop calls
// it. colsim's stress loop runs a step per nonlinear node and time step. It
// takes most of them from the line of the node's active segment (Line,
// line_step, eight nodes at once with eight_line_steps), a step past a point
// through pass_step, and the rest through step: common_step, the same law
// for the steps that rebuild no point but point 0, written for the
// processor, and full_step for the others. All of them evaluate the same
// operations on the same operands; only the jumps and what is read differ.
#pragma once

#include <cstdint>
#include <limits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LAW_EIGHT_LINES 1
#endif

namespace law {

// The tables of one point: both branches (points 0..N+1), the backbone
// slopes (segments 0..N) and the backbone stresses from which a reversal
// rebuilds the branches (SYC in colsim, the curve's SY in strainpath). The
// law changes only the branches.
struct Tables {
  float* eyp;
  float* syp;
  float* eyn;
  float* syn;
  const float* slope;
  const float* syc;
};

// The rest of the point's state: the active segment KSEG, the active branch
// IDIR (+1 loading, -1 unloading, 0 before the first departure) and VIRGIN,
// true until the strain first leaves the first segment.
struct State {
  std::int32_t kseg;
  std::int32_t idir;
  bool virgin;
};

// Point 0 of the branches at a reversal. colsim's curve starts at the
// origin, and both branches get the reversal point itself. strainpath treats
// point 0 like points 1..K: the new branch gets the reversal stress shifted by
// twice the curve's point-0 stress. With SY(0) = 0 the two give the same bits.
enum class Point0 { reversal_point, like_points_1_to_k };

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

// The rebuild at a reversal from the branch idir on segment K = kseg, at the
// reversal point (eps_old, sig_old). Points 0..K of the branch being left
// take the reversal stress, those of the new branch the backbone stress
// doubled and moved to the reversal stress (point 0 as P0 says); then the
// strains of points 0..K of both branches follow from their stresses, the
// loading branch first.
template <Point0 P0>
inline void rebuild(const Tables& t, std::int32_t idir, std::int32_t kseg, float eps_old,
                    float sig_old) {
  std::int32_t i = 0;
  if constexpr (P0 == Point0::reversal_point) {
    t.syp[0] = sig_old;
    t.syn[0] = sig_old;
    i = 1;
  }
  if (idir == 1) {
    for (; i <= kseg; ++i) {
      t.syp[i] = sig_old;
      t.syn[i] = sig_old - 2.0f * t.syc[i];
    }
  } else {
    for (; i <= kseg; ++i) {
      t.syn[i] = sig_old;
      t.syp[i] = sig_old + 2.0f * t.syc[i];
    }
  }
  rebuild_strains(t.syp, t.eyp, t.slope, kseg, eps_old);
  rebuild_strains(t.syn, t.eyn, t.slope, kseg, eps_old);
}

// The stress line of segment k of a branch: (eps - E(k))*SLOPE(k) + S(k).
inline float branch_stress(float eps, const float* E, const float* S, const float* slope,
                           std::int32_t k) {
  return (eps - E[k]) * slope[k] + S[k];
}

// One step of the law at a point with N = n, in full: the new stress for the
// strain eps from the previous strain and stress (eps_old, sig_old), with the
// state and the branches updated in place. In this order:
// 1. The virgin test (while VIRGIN): the stress of segment 0, or the
//    departure onto segment 1 of the branch in its direction.
// 2. The increment d = eps - eps_old and the reversal tests: d < 0 on the
//    loading branch rebuilds for unloading, d > 0 on the unloading branch
//    for loading; the new branch starts on segment 0. d = 0 keeps both.
// 3. The search on the active branch, forward only and capped at segment n:
//    past every point KSEG+1 that the strain lies strictly beyond (eps >
//    EYP(KSEG+1) loading, eps < EYN(KSEG+1) unloading); never point n+1.
// 4. The stress line of segment KSEG of the active branch.
template <Point0 P0>
inline float full_step(const Tables& t, State& st, std::int32_t n, float eps, float eps_old,
                       float sig_old) {
  if (st.virgin) {
    const std::int32_t dir = virgin_departure(eps, t.eyp[1], t.eyn[1]);
    if (dir == 0) return virgin_stress(eps, t.slope);
    st.virgin = false;
    st.idir = dir;
    st.kseg = 1;
  }
  const float d = eps - eps_old;
  if ((d < 0.0f && st.idir == 1) || (d > 0.0f && st.idir == -1)) {
    rebuild<P0>(t, st.idir, st.kseg, eps_old, sig_old);
    st.idir = -st.idir;
    st.kseg = 0;
  }
  const bool loading = st.idir == 1;
  const float* E = loading ? t.eyp : t.eyn;
  const float* S = loading ? t.syp : t.syn;
  std::int32_t k = st.kseg;
  if (loading) {
    while (k < n && eps > E[k + 1]) ++k;
  } else {
    while (k < n && eps < E[k + 1]) ++k;
  }
  st.kseg = k;
  return branch_stress(eps, E, S, t.slope, k);
}

// a where mask is all ones, b where it is zero: a choice made by arithmetic,
// which the compiler keeps as such (a jump would be mispredicted as often as
// not).
[[gnu::always_inline]] inline float* pick(std::uintptr_t mask, float* a, float* b) {
  const auto ia = reinterpret_cast<std::uintptr_t>(a), ib = reinterpret_cast<std::uintptr_t>(b);
  return reinterpret_cast<float*>(ib ^ ((ia ^ ib) & mask));
}

// The common step of a point off its virgin segment (VIRGIN false, IDIR +1
// or -1), the same as full_step gives: every step but a reversal from a
// segment K >= 1, which rebuilds points 1..K. Returns false, having changed
// nothing, for such a reversal, which full_step then takes (a few steps in a
// hundred). On true, sig is the stress and kseg, idir the point's new
// segment and branch; sig_old is read and idir written only at a reversal.
//
// It is written for the processor. The branch's tables are selected by
// arithmetic on IDIR, whose sign bit marks the unloading branch; the
// unloading tests (eps < E, d > 0) are the loading ones (eps > E, d < 0) on
// the values multiplied by IDIR = -1, which is exact (the product by +1 or -1
// is the value or its negation, and a NaN compares false either way); the
// product stays in the floating-point registers. Whether a step passes a
// point follows no order a predictor learns: the search's first test is
// added to KSEG without a jump, and the loop after it, for a step that
// passes two points or more, almost never goes round.
template <Point0 P0>
[[gnu::always_inline]] inline bool common_step(const Tables& t, std::int32_t& kseg,
                                               std::int32_t& idir, std::int32_t n, float eps,
                                               float eps_old, const float& sig_old,
                                               float& sig) {
  std::int32_t k = kseg, dir = idir;
  // A reversal: d < 0 loading, d > 0 unloading.
  if ((eps - eps_old) * static_cast<float>(dir) < 0.0f) {
    if (k != 0) return false;
    rebuild<P0>(t, dir, 0, eps_old, sig_old);  // point 0 of the four tables
    dir = -dir;
    idir = dir;
  }
  const float sign = static_cast<float>(dir);
  const auto unloading = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(dir >> 31));
  const float* E = pick(unloading, t.eyn, t.eyp);
  const float* S = pick(unloading, t.syn, t.syp);
  const float x = eps * sign;
  // 1 below the cap, 0 at it (point n+1 is read, its answer not used)
  const std::int32_t below = static_cast<std::int32_t>(static_cast<std::uint32_t>(k - n) >> 31);
  k += below & static_cast<std::int32_t>(x > E[k + 1] * sign);
  while (k < n && x > E[k + 1] * sign) ++k;
  kseg = k;
  sig = branch_stress(eps, E, S, t.slope, k);
  return true;
}

// One step of the law, as full_step, with the common step first.
template <Point0 P0>
[[gnu::always_inline]] inline float step(const Tables& t, State& st, std::int32_t n, float eps,
                                         float eps_old, float sig_old) {
  float sig;
  if (!st.virgin && common_step<P0>(t, st.kseg, st.idir, n, eps, eps_old, sig_old, sig))
    return sig;
  return full_step<P0>(t, st, n, eps, eps_old, sig_old);
}

// The line a point's next step most likely stays on, taken from its tables
// and state after each step that may change it, so that such a step reads no
// table. Off the virgin segment: the active segment's stress line, E(KSEG),
// S(KSEG) and SLOPE(KSEG) of the active branch, and the point past which the
// search would go, E(KSEG+1)*IDIR (the value the search compares the strain
// times IDIR with), +infinity at KSEG = N where the search stops. On the
// virgin segment: the range EYN(1) (in e) to EYP(1) (in next) and SLOPE(0).
struct Line {
  float e;
  float s;
  float slope;
  float next;
};

inline Line active_line(const Tables& t, const State& st, std::int32_t n) {
  if (st.virgin) return {t.eyn[1], 0.0f, t.slope[0], t.eyp[1]};
  const bool loading = st.idir == 1;
  const float* E = loading ? t.eyp : t.eyn;
  const float* S = loading ? t.syp : t.syn;
  const std::int32_t k = st.kseg;
  const float next =
      k < n ? E[k + 1] * static_cast<float>(st.idir) : std::numeric_limits<float>::infinity();
  return {E[k], S[k], t.slope[k], next};
}

// The step of a point that stays on its line: a virgin point whose strain
// stays in the virgin range (full_step's stress SLOPE(0)*eps), or a point
// off it that neither reverses nor passes point KSEG+1 (common_step's stress
// (eps - E(KSEG))*SLOPE(KSEG) + S(KSEG)). Returns false, having changed
// nothing, for any other step; the state does not change on true.
inline bool line_step(const Line& l, bool virgin, std::int32_t idir, float eps, float eps_old,
                      float& sig) {
  if (virgin) {
    if (eps > l.next || eps < l.e) return false;
    sig = l.slope * eps;
    return true;
  }
  const float sign = static_cast<float>(idir);
  if ((eps - eps_old) * sign < 0.0f || eps * sign > l.next) return false;
  sig = (eps - l.e) * l.slope + l.s;
  return true;
}

// The step of a point off its virgin segment that does not reverse and
// passes point KSEG+1 (eps*IDIR > E(KSEG+1)*IDIR below the cap), the same as
// common_step gives for it: the search from segment KSEG+1 on, and the
// stress line of the segment it ends on.
inline float pass_step(const Tables& t, State& st, std::int32_t n, float eps) {
  const float sign = static_cast<float>(st.idir);
  const auto unloading = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(st.idir >> 31));
  const float* E = pick(unloading, t.eyn, t.eyp);
  const float* S = pick(unloading, t.syn, t.syp);
  const float x = eps * sign;
  std::int32_t k = st.kseg + 1;
  while (k < n && x > E[k + 1] * sign) ++k;
  st.kseg = k;
  return branch_stress(eps, E, S, t.slope, k);
}

#if defined(LAW_EIGHT_LINES)
// line_step for eight consecutive points at once, each lane the same single
// operations on the same operands as line_step for its point, in the
// processor's vector registers (a product is never fused with a sum: the
// function allows the AVX2 set, which holds no fused multiply-add, and the
// build contracts nothing). The lines are given as four arrays, one value
// per point. Stores sig for all eight lanes; returns the lanes whose step
// left the line (bit l for lane l), whose sig the caller replaces: in bits
// 0..7 those that pass_step takes (off the virgin segment, no reversal, past
// point KSEG+1), in bits 8..15 the others.
[[gnu::target("avx2"), gnu::always_inline]] inline unsigned eight_line_steps(
    const float* line_e, const float* line_s, const float* line_slope, const float* line_next,
    const bool* virgin, const std::int32_t* idir, const float* eps, const float* eps_old,
    float* sig) {
  const __m256 e = _mm256_loadu_ps(eps);
  const __m256 le = _mm256_loadu_ps(line_e);
  const __m256 slope = _mm256_loadu_ps(line_slope);
  const __m256 next = _mm256_loadu_ps(line_next);
  const __m256 sign =
      _mm256_cvtepi32_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(idir)));
  std::int64_t bytes;
  __builtin_memcpy(&bytes, virgin, sizeof bytes);
  const __m256 v = _mm256_castsi256_ps(_mm256_cmpgt_epi32(
      _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(bytes)), _mm256_setzero_si256()));
  // virgin: eps > EYP(1) or eps < EYN(1) leaves the range
  const __m256 leaves_range =
      _mm256_or_ps(_mm256_cmp_ps(e, next, _CMP_GT_OQ), _mm256_cmp_ps(e, le, _CMP_LT_OQ));
  // off it: a reversal, (eps - eps_old)*IDIR < 0, or eps*IDIR > E(KSEG+1)*IDIR
  const __m256 reverses = _mm256_cmp_ps(_mm256_mul_ps(_mm256_sub_ps(e, _mm256_loadu_ps(eps_old)), sign),
                                        _mm256_setzero_ps(), _CMP_LT_OQ);
  const __m256 passes = _mm256_cmp_ps(_mm256_mul_ps(e, sign), next, _CMP_GT_OQ);
  const __m256 only_passes = _mm256_andnot_ps(_mm256_or_ps(reverses, v), passes);
  const __m256 others = _mm256_blendv_ps(reverses, leaves_range, v);
  const __m256 on_line =
      _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(e, le), slope), _mm256_loadu_ps(line_s));
  _mm256_storeu_ps(sig, _mm256_blendv_ps(on_line, _mm256_mul_ps(slope, e), v));
  return static_cast<unsigned>(_mm256_movemask_ps(only_passes)) |
         static_cast<unsigned>(_mm256_movemask_ps(others)) << 8;
}
#endif

}  // namespace law
