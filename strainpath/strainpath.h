// The strain-path tool: the hysteretic law driven at one point through a
// strain history read from "deformacia.txt", with the backbone curve of
// "input.txt"; strain and stress go to "output.txt".
#pragma once

#include <cstdint>
#include <vector>

namespace strainpath {

// The one point: its backbone curve as read (EY, SY, points 0..NLAST+1), the
// segment slopes (0..NLAST) and its hysteresis state.
struct Point {
  std::int32_t NLAST = 0;
  std::vector<float> EY, SY, SLOPE, EYP, SYP, EYN, SYN;
  std::int32_t KSEG = 0;
  std::int32_t IDIR = 1;
  bool VIRGIN = true;
};

// SLOPE(j) = (SY(j+1) - SY(j)) / (EY(j+1) - EY(j)), j = 0..NLAST.
void calc_slopes(Point& p);

// The initial state of the point (VIRGIN, KSEG 0, IDIR +1, the branches
// from the curve) and its slopes. EY and SY must hold NLAST+2 points.
void set_up_point(Point& p);
// The step loop: for j = 1..nrec, SIG(j) from EPS(j), EPS(j-1), SIG(j-1).
void step_loop(Point& p, const float* eps, float* sig, std::int64_t nrec);

// The whole run; returns the exit status.
int strainpath_main();

}  // namespace strainpath
