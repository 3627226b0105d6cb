// aux1: the last grid node and the strain update's difference coefficients.
// alloc_wavefield: the nine wavefield arrays, all at rest.
#include <cstdint>

#include "colsim/checks.h"
#include "colsim/phases.h"
#include "textio/freefmt.h"

namespace colsim {

namespace {

// 32-bit integer sums that wrap instead of overflowing: aux1 checks nothing.
std::int32_t add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

void aux1(Column& s) {
  s.NZ = add32(s.MZ, s.TPML);
  // -1/24 rounded to single precision first, then divided by H: not always
  // the same value as -1/(24*H).
  s.C1 = -0.041666668f / s.H;
  s.C2 = 1.125f / s.H;
  s.C0 = 1.0f / s.H;
}

void alloc_wavefield(Store& s) {
  // One request: the arrays in this order; the first that cannot be obtained
  // ends it, and those after it are not requested.
  OffsetArray<float>* const nodes[] = {&s.U, &s.V, &s.EPS, &s.SIG, &s.ACC, &s.EPS_OLD, &s.SIG_OLD};
  const std::int64_t ls = s.LS;
  int st = 0;
  for (OffsetArray<float>* a : nodes) {
    if ((st = a->allocate(0, s.NZ)) != 0) break;
  }
  if (st == 0) st = s.EPS2.allocate(ls - 4, ls - 2);
  if (st == 0) st = s.SIG2.allocate(ls - 4, ls - 2);
  if (st != 0) {
    textio::FreeRecord(s.log).text(" ALLOCATION ERROR ALLOC_WAVEFIELD, STAT= ").integer(st).end();
    end_run(s);
  }
  // OffsetArray::allocate gives zeroed elements: the column starts at rest.
}

}  // namespace colsim
