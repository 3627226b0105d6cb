// The end-node formula shared by the grid's top and bottom ends.
#pragma once

#include <array>

namespace colsim {

// New velocity of an end node from its coefficients c[1..8], the history of
// the end and its two inner neighbours at levels n (v1) and n-1 (v2), and the
// new velocities of the neighbours at distance 1 and 2.
float end_node(const std::array<float, 9>& c, const std::array<float, 3>& v1,
               const std::array<float, 3>& v2, float new1, float new2);

}  // namespace colsim
