// The progress report of one time step (the time loop itself is a phase,
// phases.h).
#pragma once

#include <cstdint>

#include "colsim/store.h"

namespace colsim {

// The wall-clock reading of a step: local date and time, and the offset of
// local time from UTC in minutes.
struct WallReading {
  std::int32_t year = 0, month = 0, day = 0, offset = 0, hour = 0, minute = 0, second = 0,
               millisecond = 0;
};

// The three console lines and the log line of step itile, with cpu = T2 - T1.
void report_step(Files& f, std::int32_t itile, float cpu, const WallReading& w);

}  // namespace colsim
