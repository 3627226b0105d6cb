// The source phase's spline (open_sr_file in phases.h): the natural cubic
// spline through the pairs of "STF.DAT" and its evaluation.
#pragma once

#include <cstdint>

#include "textio/channel.h"

namespace colsim {

// Natural cubic spline through (x[1..n], y[1..n]) (arrays indexed from 1:
// pass pointers to element 0); y2[1..n] receives the second derivatives.
void spline(const float* x, const float* y, std::int32_t n, float yp1, float ypn, float* y2,
            float* work);
// The spline's value at x, its interval found by bisection; an interval of
// zero width writes its message to the console and waits for a line of input.
float splint(const float* xa, const float* ya, const float* y2a, std::int32_t n, float x,
             textio::OutChannel& console);
// splint's value with its interval found by stepping from the interval
// klo..klo+1 (klo in 1..n-1) instead of by bisection; klo is updated. The
// same interval, and so the same value, whenever xa[1..n] never decreases.
float splint_from(const float* xa, const float* ya, const float* y2a, std::int32_t n, float x,
                  std::int32_t& klo, textio::OutChannel& console);

}  // namespace colsim
