#include "colsim/phases.h"
#include "textio/error.h"
#include "textio/platform.h"

namespace colsim {

void colsim_run(Store&) {}

int colsim_main() {
  textio::set_flush_to_zero();
  return textio::run_program("colsim", [] {
    Store s;
    colsim_run(s);
  });
}

}  // namespace colsim
