// Phases whose work lands with the time-stepping and law code. Each definition
// here is removed when its real one arrives.
#include "colsim/phases.h"

namespace colsim {

float hysteresis_point(Store&, std::int32_t, float, float, float) { return 0.0f; }

}  // namespace colsim
