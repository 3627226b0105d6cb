#include "strainpath/strainpath.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "law/hysteresis.h"
#include "textio/channel.h"
#include "textio/error.h"
#include "textio/freefmt.h"
#include "textio/namelist.h"
#include "textio/platform.h"

namespace strainpath {

void calc_slopes(Point& p) {
  for (std::int32_t j = 0; j <= p.NLAST; ++j)
    p.SLOPE[j] = (p.SY[j + 1] - p.SY[j]) / (p.EY[j + 1] - p.EY[j]);
}

void set_up_point(Point& p) {
  p.IDIR = 1;
  p.VIRGIN = true;
  p.KSEG = 0;
  for (std::int32_t j = 0; j <= p.NLAST + 1; ++j) {
    p.EYP[j] = p.EY[j];
    p.EYN[j] = -p.EY[j];
    p.SYP[j] = p.SY[j];
    p.SYN[j] = -p.SY[j];
  }
  calc_slopes(p);
}

void step_loop(Point& p, const float* eps, float* sig, std::int64_t nrec) {
  // The law as stated, with the point's state in registers for the whole
  // history. Entry j - 1 is the reversal point of step j; the rebuild treats
  // point 0 like the others: the new branch starts at the previous stress
  // shifted by twice SY(0), the curve's own point-0 stress.
  const law::Tables t{p.EYP.data(), p.SYP.data(), p.EYN.data(),
                      p.SYN.data(), p.SLOPE.data(), p.SY.data()};
  law::State st{p.KSEG, p.IDIR, p.VIRGIN};
  const std::int32_t n = p.NLAST;
  for (std::int64_t j = 1; j <= nrec; ++j)
    sig[j] = law::full_step<law::Point0::like_points_1_to_k>(t, st, n, eps[j], eps[j - 1],
                                                             sig[j - 1]);
  p.KSEG = st.kseg;
  p.IDIR = st.idir;
  p.VIRGIN = st.virgin;
}

namespace {

constexpr int kUnitCurve = 1;
constexpr int kUnitHistory = 2;
constexpr int kUnitOutput = 3;

// An element of EY or SY that the group leaves unassigned keeps this bit
// pattern, a NaN that no number read from the file produces.
constexpr std::uint32_t kUnassigned = 0x7FA11A55u;

bool unassigned(float v) { return std::bit_cast<std::uint32_t>(v) == kUnassigned; }

std::string show(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string element(const char* name, std::int32_t j) {
  return std::string(name) + "(" + std::to_string(j) + ")";
}

// An own check ends the run: every record written so far handed over, then
// one line on standard error, exit 1.
[[noreturn]] void stop(const std::string& line) {
  textio::OutChannel::flush_all();
  std::fprintf(stderr, "strainpath: %s\n", line.c_str());
  std::fflush(stderr);
  throw textio::RunEnd{1};
}

// Refuses a curve the law cannot follow.
[[noreturn]] void refuse(const std::string& why) { stop("invalid curve in \"input.txt\": " + why); }

// Every point assigned and finite, consecutive strains distinct, the slopes
// finite and, but for the last segment, non-zero: the rebuild divides by them.
void check_points(const Point& p) {
  for (std::int32_t j = 0; j <= p.NLAST + 1; ++j)
    for (const auto& [name, v] : {std::pair{"EY", p.EY[j]}, std::pair{"SY", p.SY[j]}}) {
      if (unassigned(v)) refuse(element(name, j) + " is not assigned in group PARAMETRE");
      if (!std::isfinite(v)) refuse(element(name, j) + " = " + show(v) + " is not finite");
    }
}
void check_slopes(const Point& p) {
  for (std::int32_t j = 0; j <= p.NLAST; ++j) {
    if (p.EY[j + 1] == p.EY[j])
      refuse(element("EY", j) + " = " + element("EY", j + 1) + " = " + show(p.EY[j]) +
             ": consecutive strains must differ");
    if (!std::isfinite(p.SLOPE[j]))
      refuse("the slope of segment " + std::to_string(j) + " (" + element("EY", j) + " to " +
             element("EY", j + 1) + ") is not finite");
    if (j < p.NLAST && p.SLOPE[j] == 0.0f)
      refuse("segment " + std::to_string(j) + " has zero slope (" + element("SY", j) + " = " +
             element("SY", j + 1) + " = " + show(p.SY[j]) +
             "); only the last segment may be flat");
  }
}

// Elements 0..n-1 of an array of 32-bit values; as an allocation with a
// status result, a size in bytes beyond 32 bits is refused like exhausted
// memory.
template <class T>
void allocate(std::vector<T>& v, std::int64_t n, T fill = T{}) {
  if (n < 0) n = 0;
  if (n > INT64_C(0xFFFFFFFF) / static_cast<std::int64_t>(sizeof(T))) throw std::bad_alloc();
  v.assign(static_cast<std::size_t>(n), fill);
}

void run() {
  textio::open_standard_descriptors();
  textio::InChannel curve, history;
  textio::OutChannel output, console;
  curve.open(kUnitCurve, "input.txt", textio::OpenStatus::unknown);
  history.open(kUnitHistory, "deformacia.txt", textio::OpenStatus::unknown);
  output.open(kUnitOutput, "output.txt", textio::OpenStatus::unknown, textio::FileRole::result);
  console.open_stdout();

  Point p;
  textio::read_free(curve, {textio::item(p.NLAST)});
  if (p.NLAST < 1)
    refuse("NLAST = " + std::to_string(p.NLAST) + ", needs NLAST >= 1 (at least two segments)");
  const std::int64_t points = static_cast<std::int64_t>(p.NLAST) + 2;
  // The group assigns 2 (NLAST + 2) values, each at least one character and
  // a separator: an NLAST that the rest of the file cannot hold is refused
  // before its arrays are allocated.
  const std::size_t group = textio::find_namelist_group(curve, "PARAMETRE");
  const auto room = static_cast<std::int64_t>(curve.bytes().size() - group);
  if (2 * (2 * points) > room)
    refuse("NLAST = " + std::to_string(p.NLAST) + ", needs " + std::to_string(2 * points) +
           " values in group PARAMETRE (EY and SY, 0 to NLAST + 1), more than the " +
           std::to_string(room) + " bytes after its name can hold");
  const float none = std::bit_cast<float>(kUnassigned);
  allocate(p.SY, points, none);
  allocate(p.EY, points, none);
  allocate(p.SLOPE, points - 1);
  allocate(p.SYP, points);
  allocate(p.SYN, points);
  allocate(p.EYP, points);
  allocate(p.EYN, points);
  const std::int32_t n = static_cast<std::int32_t>(points);
  const textio::NmlVar vars[] = {
      {"EY", textio::items(p.EY.data(), n), 0},
      {"SY", textio::items(p.SY.data(), n), 0},
  };
  textio::read_namelist(curve, {"PARAMETRE", vars});
  // The slopes are computed here once for the check; the set-up of the point
  // computes them again, to the same values.
  check_points(p);
  calc_slopes(p);
  check_slopes(p);

  std::int64_t nrec = -1;
  for (float v = 0.0f;;) {
    if (textio::try_read_free(history, {textio::item(v)}) == textio::kIostatEnd) break;
    ++nrec;
  }
  std::vector<float> eps, sig;
  allocate(eps, nrec + 1);
  allocate(sig, nrec + 1);
  if (nrec >= 0) {
    history.rewind();
    textio::read_free(history, {textio::items(eps.data(), static_cast<std::int32_t>(nrec + 1))});
  }

  const float start = textio::processor_time();
  if (nrec >= 0) {
    eps[0] = 0.0f;
    sig[0] = 0.0f;
  }
  set_up_point(p);
  step_loop(p, eps.data(), sig.data(), nrec);
  // The records up to the first stress that is not finite: that one ends
  // the run (every strain, as read, is finite).
  for (std::int64_t j = 0; j <= nrec; ++j) {
    if (!std::isfinite(sig[j])) {
      stop("stress not finite at EPS(" + std::to_string(j) + ") = " + show(eps[j]) + ", value " +
           std::to_string(j + 1) + " of \"deformacia.txt\"");
    }
    textio::FreeRecord(output).real(eps[j]).real(sig[j]).end();
  }
  output.close();
  const float end = textio::processor_time();
  textio::FreeRecord(console).text("Cas programu:").real(end - start).text("sekund").end();
  console.flush();
}

}  // namespace

int strainpath_main() {
  textio::set_flush_to_zero();
  return textio::run_program("strainpath", run);
}

}  // namespace strainpath
