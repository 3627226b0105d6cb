// open_sr_file: the source signal "STF.DAT" on channel 10, its natural cubic
// spline, and the incident series UINC0..UINC5 sampled once per time step.
#include "colsim/source.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "colsim/checks.h"
#include "colsim/phases.h"
#include "textio/error.h"
#include "textio/freefmt.h"

namespace colsim {

namespace {

// The phase's own arrays have no status result: a failure ends the run with
// the standard error report.
void obtain(OffsetArray<float>& a, std::int64_t lo, std::int64_t hi) {
  if (a.allocate(lo, hi) != 0) throw std::bad_alloc();
}

// After "bad xa iNput iN spliNt": wait for a line on standard input; at the
// end of standard input, go on.
void wait_for_line() {
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

}  // namespace

void spline(const float* x, const float* y, std::int32_t n, float yp1, float ypn, float* y2,
            float* work) {
  // Only the natural end condition exists here (the only caller asks for it
  // with end slopes above 9.9e29).
  static_cast<void>(yp1);
  static_cast<void>(ypn);
  float* u = work;
  y2[1] = 0.0f;
  u[1] = 0.0f;
  for (std::int32_t i = 2; i <= n - 1; ++i) {
    const float sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
    const float p = sig * y2[i - 1] + 2.0f;
    y2[i] = (sig - 1.0f) / p;
    u[i] = (6.0f * ((y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1])) /
                (x[i + 1] - x[i - 1]) -
            sig * u[i - 1]) /
           p;
  }
  y2[n] = 0.0f;
  for (std::int32_t k = n - 1; k >= 1; --k) y2[k] = y2[k] * y2[k + 1] + u[k];
}

namespace {

// The cubic of the interval klo..khi at x, with the spline's message when
// the interval has zero width.
float cubic(const float* xa, const float* ya, const float* y2a, std::int32_t klo, std::int32_t khi,
            float x, textio::OutChannel& console) {
  const float h = xa[khi] - xa[klo];
  if (h == 0.0f) {
    console.put("bad xa iNput iN spliNt");
    console.end_record();
    console.flush();
    wait_for_line();
  }
  const float a = (xa[khi] - x) / h;
  const float b = (x - xa[klo]) / h;
  return a * ya[klo] + b * ya[khi] +
         ((a * a * a - a) * y2a[klo] + (b * b * b - b) * y2a[khi]) * (h * h) / 6.0f;
}

// The interval that the bisection of splint finds, reached by stepping from
// the interval of a nearby abscissa; valid when xa[1..n] never decreases.
// The bisection keeps klo at 1 or at an i with !(xa[i] > x), and khi at n
// or at an i with xa[i] > x. Over a table that never decreases these tests
// change once along the table, so the interval it ends on is the one found
// here: klo the last i in 1..n-1 with !(xa[i] > x), or 1 when there is none.
std::int32_t step_to(const float* xa, std::int32_t n, float x, std::int32_t klo) {
  if (!(xa[klo] > x)) {
    while (klo < n - 1 && !(xa[klo + 1] > x)) ++klo;
  } else {
    while (klo > 1 && xa[klo] > x) --klo;
  }
  return klo;
}

}  // namespace

float splint(const float* xa, const float* ya, const float* y2a, std::int32_t n, float x,
             textio::OutChannel& console) {
  std::int32_t klo = 1, khi = n;
  while (khi - klo > 1) {
    const std::int32_t k = (khi + klo) / 2;
    if (xa[k] > x) {
      khi = k;
    } else {
      klo = k;
    }
  }
  return cubic(xa, ya, y2a, klo, khi, x, console);
}

float splint_from(const float* xa, const float* ya, const float* y2a, std::int32_t n, float x,
                  std::int32_t& klo, textio::OutChannel& console) {
  klo = step_to(xa, n, x, klo);
  return cubic(xa, ya, y2a, klo, klo + 1, x, console);
}

void open_sr_file(Store& s) {
  textio::InChannel src;
  src.open(kUnitSource, "STF.DAT", textio::OpenStatus::unknown);

  // Counting pass: every read that does not report the end of the file
  // counts as a pair, a read that fails otherwise included.
  std::int64_t pairs = 0;
  {
    float scratch[2] = {0.0f, 0.0f};
    const textio::Item pair[] = {textio::items(scratch, 2)};
    while (textio::try_read_free(src, pair) != textio::kIostatEnd) ++pairs;
  }
  // The spline needs two pairs; its work array holds kSplWork entries, one
  // fewer than the pairs.
  if (pairs < 2 || pairs > kSplWork + 1) {
    const auto shown = static_cast<std::int32_t>(
        std::min<std::int64_t>(pairs, std::numeric_limits<std::int32_t>::max()));
    refuse_int(s, "STF.DAT PAIRS", shown, "2 TO " + std::to_string(kSplWork + 1));
  }
  const auto ntf = static_cast<std::int32_t>(pairs);

  OffsetArray<float> tf, ff, y2f;
  obtain(tf, 1, ntf);
  obtain(ff, 1, ntf);
  obtain(y2f, 1, ntf);
  src.rewind();
  float* const t = tf.at(0);  // t[1..ntf]
  float* const f = ff.at(0);
  for (std::int32_t j = 1; j <= ntf; ++j) {
    textio::read_free(src, {textio::item(t[j]), textio::item(f[j])});
  }
  src.close();
  // The times increase strictly: the spline divides by the width of every
  // interval, as the run's arithmetic forms it (a width that flushes to
  // zero counts as none).
  for (std::int32_t j = 1; j < ntf; ++j) {
    if (!(t[j + 1] - t[j] > 0.0f)) {
      refuse_real(s, "STF.DAT TIME " + std::to_string(j + 1), t[j + 1],
                  "> TIME " + std::to_string(j));
    }
  }

  // NSTF: the floor of the single-precision quotient. A quotient beyond the
  // 32-bit range asks for more samples than can be held; one below it gives
  // no samples.
  const float q = t[ntf] / s.DT;
  if (!(q < 2147483648.0f)) throw std::bad_alloc();
  s.NSTF = q < -2147483648.0f ? std::numeric_limits<std::int32_t>::min()
                              : static_cast<std::int32_t>(std::floor(q));

  if (s.KEY_RIGID && s.NSTF < s.MT2) {
    textio::FreeRecord(s.log).text(" Input signal is shorter then required MT2").end();
    textio::FreeRecord(s.log).text(" MT2 is changed to value").integer(s.NSTF).end();
    s.MT2 = s.NSTF;
  }
  // The steps MT1..MT2 read sample ITILE of the series in rigid-base mode,
  // and in plane-wave mode up to step NSTF; the series begin at sample 1.
  const std::int32_t last_read = s.KEY_RIGID ? s.MT2 : std::min(s.MT2, s.NSTF);
  if (s.MT1 < 1 && s.MT1 <= last_read) {
    refuse_int(s, "MT1", s.MT1,
               s.KEY_RIGID ? "1 OR MORE IN RIGID-BASE MODE"
                           : "1 OR MORE WHEN MT1 <= NSTF = " + std::to_string(s.NSTF));
  }

  spline(t, f, ntf, 1.0e30f, 1.0e30f, y2f.at(0), s.SPL_WORK.data());

  const std::int32_t samples = std::max(s.NSTF, 0);
  OffsetArray<float>* const series[] = {&s.UINC0, &s.UINC1, &s.UINC2, &s.UINC3, &s.UINC4, &s.UINC5};
  for (OffsetArray<float>* u : series) obtain(*u, 1, samples);

  // Each evaluation is splint's. Over the increasing times, the interval of
  // each sample is found by stepping from that of the sample before (the
  // same interval as the bisection, in a few steps).
  const float* const y2 = y2f.at(0);
  std::int32_t near[6] = {1, 1, 1, 1, 1, 1};
  const auto value = [&](float x, std::int32_t k) {
    return splint_from(t, f, y2, ntf, x, near[k], s.console);
  };
  const float travel = s.KEY_RIGID ? 0.0f : s.H / s.VEL;
  for (std::int32_t j = 1; j <= s.NSTF; ++j) {
    float tk = static_cast<float>(j - 1) * s.DT;
    s.UINC0[j] = value(tk, 0);
    for (std::int32_t k = 1; k <= 5; ++k) {
      if (s.KEY_RIGID) {
        (*series[k])[j] = 0.0f;
      } else {
        // The delayed time by repeated subtraction, not t0 - k*H/VEL.
        tk = tk - travel;
        (*series[k])[j] = value(tk, k);
      }
    }
  }
  if (s.KEY_RIGID) s.NSTF = -1;
  // tf, ff and y2f are freed as the phase ends.
}

}  // namespace colsim
