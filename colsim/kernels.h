// The four update kernels of a time step. step (phases.h) runs them in this
// order, after save_boundary_v. To sweep each array fewer times,
// update_strain also forms the linear stress GMOD(k)*EPS(k) of every half
// node it computes, update_stress the law at the nonlinear half nodes and
// SIG2, and update_velocity moves every node whose velocity it makes final
// by DT*V(k); update_displacement moves the rest (the end nodes, and in
// rigid-base mode MZ-1..NZ). Each value is the one the separate passes give,
// bit for bit: only the order of independent rows changes.
#pragma once

#include <cstdint>

#include "colsim/store.h"

namespace colsim {

void update_strain(Column& c, std::int32_t itile);
void update_stress(Column& c);
void update_velocity(Column& c, std::int32_t itile);
void update_displacement(Column& c);

}  // namespace colsim
