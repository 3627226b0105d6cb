// Phases whose work lands with the time-stepping and law code. Each definition
// here is removed when its real one arrives.
#include "colsim/phases.h"

namespace colsim {

// Until the hysteretic law lands, a job with nonlinear half nodes is refused
// at its first stress update rather than run with some other law.
float hysteresis_point(Store& s, std::int32_t, float, float, float) {
  refuse_int(s, "L_NL", s.L_NL, "0 (THE HYSTERETIC LAW IS NOT YET BUILT)");
}

}  // namespace colsim
