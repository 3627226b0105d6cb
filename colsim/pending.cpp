// Phases whose work lands with the time-stepping and law code. Each definition
// here is removed when its real one arrives.
#include "colsim/phases.h"

namespace colsim {

void alloc_nr(Store& s) {
  s.VT1 = {};
  s.VB1 = {};
}
void pre_nr_coef1(Store&) {}
void ppml(Store&) {}
void time_loop(Store&) {}

}  // namespace colsim
