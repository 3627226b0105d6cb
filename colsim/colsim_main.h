// The whole colsim run.
#pragma once

namespace colsim {

// The floating-point mode, the job name from the control file "ORVELLO",
// set_up, the time loop; returns the exit status.
int colsim_main();

}  // namespace colsim
