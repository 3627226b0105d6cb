// The end nodes of the grid (alloc_nr and pre_nr_coef1 in phases.h): the
// coefficient sets of each end-node type, the boundary history and the
// end-node formula shared by the top and the bottom.
#pragma once

#include <array>
#include <cstdint>

#include "colsim/store.h"

namespace colsim {

// The coefficients c1..c8 of end-node type `type` at wave speed v and grid
// spacing h (reads DT, OMG and WB).
std::array<float, 8> nr_coef(const Column& c, float h, std::int32_t type, float v);
// Type 3 in double precision: exact for the sampled waves of phase step phi
// and phase per cell kappa*cos(theta) for theta = theta1 and theta2.
std::array<double, 8> nr_coef_omg(double theta1, double theta2, double phi, double kappa);
// Type 6 in double precision: weight w, speed v, time step dt, spacing h.
std::array<double, 8> nr_coef_wb(float w, float v, float dt, float h);

// The first part of a time step: VT2/VB2 take VT1/VB1, which take V of the
// three nodes at each end.
void save_boundary_v(Column& c);

// New velocity of an end node from its coefficients c[1..8], the history of
// the end and its two inner neighbours at levels n (v1) and n-1 (v2), and the
// new velocities of the neighbours at distance 1 and 2.
float end_node(const std::array<float, 9>& c, const std::array<float, 3>& v1,
               const std::array<float, 3>& v2, float new1, float new2);

}  // namespace colsim
