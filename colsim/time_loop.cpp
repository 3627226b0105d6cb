// The time loop: per step the progress report (three console lines, one log
// line), one step (the boundary history and the four kernels), and the
// receiver records on the steps that are multiples of IPAS1.
#include "colsim/time_loop.h"

#include <time.h>

#include "colsim/boundaries.h"
#include "colsim/kernels.h"
#include "colsim/phases.h"
#include "colsim/receivers.h"
#include "textio/formatted.h"
#include "textio/freefmt.h"
#include "textio/platform.h"

namespace colsim {

namespace {

// Parsed once, when the program starts.
const textio::EditList kClockLine("(\"CurreNt time: \",I2,\":\",I2,\":\",F6.3)");
const textio::EditList kStepLine("(I6,1X,F10.2,1X,I4,I3,I3,I5,3I3,I4)");

// The local date and time of day. The calendar fields and the offset from UTC
// are worked out again only when the second changes.
class WallClock {
 public:
  const WallReading& read() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (ts.tv_sec != second_read_) {
      second_read_ = ts.tv_sec;
      tm t{};
      localtime_r(&ts.tv_sec, &t);
      w_.year = t.tm_year + 1900;
      w_.month = t.tm_mon + 1;
      w_.day = t.tm_mday;
      w_.offset = static_cast<std::int32_t>(t.tm_gmtoff / 60);
      w_.hour = t.tm_hour;
      w_.minute = t.tm_min;
      w_.second = t.tm_sec;
    }
    w_.millisecond = static_cast<std::int32_t>(ts.tv_nsec / 1000000);
    return w_;
  }

 private:
  WallReading w_;
  time_t second_read_ = -1;
};

}  // namespace

void report_step(Files& f, std::int32_t itile, float cpu, const WallReading& w) {
  textio::FreeRecord(f.console).text("CPU time: ").real(cpu).text(" seconds").end();
  const float sec = static_cast<float>(w.second) + static_cast<float>(w.millisecond) / 1000.0f;
  textio::FormattedRecord(f.console, kClockLine).i(w.hour).i(w.minute).r(sec).end();
  textio::FreeRecord(f.console).text("ITILE=").integer(itile).end();
  textio::FormattedRecord(f.log, kStepLine)
      .i(itile)
      .r(cpu)
      .i(w.year)
      .i(w.month)
      .i(w.day)
      .i(w.offset)
      .i(w.hour)
      .i(w.minute)
      .i(w.second)
      .i(w.millisecond)
      .end();
}

void step(Column& c, std::int32_t itile) {
  save_boundary_v(c);
  update_strain(c, itile);
  update_stress(c);
  update_velocity(c, itile);
  update_displacement(c);
}

void time_loop(Store& s) {
  s.T1 = textio::processor_time();
  const std::int64_t first = s.MT1, last = s.MT2;
  // A negative IPAS1 selects like its absolute value; 0 selects no step.
  const std::int64_t every = s.IPAS1 < 0 ? -static_cast<std::int64_t>(s.IPAS1) : s.IPAS1;
  WallClock clock;
  for (std::int64_t n = first; n <= last; ++n) {
    const auto itile = static_cast<std::int32_t>(n);
    s.T2 = textio::processor_time();
    report_step(s, itile, s.T2 - s.T1, clock.read());

    step(s, itile);

    if (every != 0 && n % every == 0) {
      check_receivers(s, itile);
      if (s.KEY_TLA) write_tla(s, s.out_a, itile);
      if (s.KEY_TLV) write_tlv(s, s.out_v, itile);
      if (s.KEY_TLD) write_tld(s, s.out_d, itile);
      if (s.KEY_TLSS) write_tlss(s, s.out_ss, itile);
    }
  }
}

}  // namespace colsim
