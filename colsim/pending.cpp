// Phases whose work lands with the time-stepping and law code. Each definition
// here is removed when its real one arrives.
#include "colsim/phases.h"
#include "textio/error.h"

namespace colsim {

float hysteresis_point(Store&, std::int32_t, float, float, float) { return 0.0f; }

// Until the job checks land: a refusal ends the run with status 1.
void refuse_int(Store&, std::string_view, std::int32_t, std::string_view) {
  throw textio::RunEnd{1};
}
void refuse_real(Store&, std::string_view, float, std::string_view) { throw textio::RunEnd{1}; }

}  // namespace colsim
