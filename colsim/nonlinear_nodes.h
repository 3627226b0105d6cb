// The hysteretic law at the nonlinear half nodes of the column (its
// arithmetic is law/hysteresis.h), run by update_stress.
#pragma once

#include <cstdint>

#include "colsim/store.h"

namespace colsim {

// Allocates LINE_E, LINE_S, LINE_SLOPE and LINE_NEXT for nodes 0..L_NL-1:
// 0, or the status of the first allocation that failed.
int allocate_lines(Column& c);
// Sets every nonlinear half node's line from its tables and state.
void start_lines(Column& c);
// The law at nonlinear half node k: the new stress for the strain eps from
// the node's previous strain and stress; the node's hysteresis state is
// updated in place, its line with it.
float hysteresis_point(Column& c, std::int32_t k, float eps, float eps_old, float sig_old);
// The first step of update_stress: at each nonlinear half node k = 0..L_NL-1
// in turn, SIG(k) from the law with EPS(k), EPS_OLD(k), SIG_OLD(k), then
// EPS_OLD(k) = EPS(k) and SIG_OLD(k) = SIG(k).
void nonlinear_stress(Column& c);

}  // namespace colsim
