// The absorbing layer's steps (its profiles are built by ppml, phases.h):
// the kernels run them over the layer points i = 0..TPML, half node and node
// k = MZ-1+i.
#pragma once

#include "colsim/store.h"

namespace colsim {

// The strain of the layer's half nodes from U: the last part of
// update_strain.
void pml_strain(Column& c);
// The velocity of the layer's nodes from SIG, with ACC the increment divided
// by DT and the node moved by DT*V: inside update_velocity, before the
// bottom end node.
void pml_velocity(Column& c);

}  // namespace colsim
