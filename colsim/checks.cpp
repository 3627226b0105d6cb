// The own checks of colsim: a log record, then the run ends with exit status
// 1. check_job refuses, before any array is sized from them, the job values
// with which a later phase would read or write outside an array, divide an
// integer by zero, or compute only non-finite numbers.
#include "colsim/checks.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "textio/error.h"
#include "textio/freefmt.h"

namespace colsim {

namespace {

std::string subject(std::string_view name) {
  return "INVALID JOB: " + std::string(name) + " =";
}
std::string needs_text(std::string_view needs) { return "NEEDS " + std::string(needs); }

std::string range(std::int64_t lo, std::int64_t hi) {
  return std::to_string(lo) + " TO " + std::to_string(hi);
}

void require_positive(Files& s, std::string_view name, float v) {
  if (!(v > 0.0f) || !std::isfinite(v)) refuse_real(s, name, v, "A FINITE VALUE > 0");
}

}  // namespace

void end_run(Files&) { throw textio::RunEnd{1}; }

void refuse_int(Files& s, std::string_view name, std::int32_t value, std::string_view needs) {
  textio::FreeRecord(s.log).text(subject(name)).integer(value).text(needs_text(needs)).end();
  end_run(s);
}

void refuse_real(Files& s, std::string_view name, float value, std::string_view needs) {
  textio::FreeRecord(s.log).text(subject(name)).real(value).text(needs_text(needs)).end();
  end_run(s);
}

void refuse_result(Files& s, std::int32_t itile, const textio::OutChannel& file,
                   std::int32_t node) {
  textio::FreeRecord(s.log)
      .text("RESULT NOT FINITE: STEP " + std::to_string(itile) + ", " + file.name() + ", NODE " +
            std::to_string(node))
      .end();
  end_run(s);
}

void check_job(Store& s) {
  const bool plane_wave = !s.KEY_RIGID;

  // CONTROLDATA. Receiver records are written on the steps that are
  // multiples of IPAS1.
  if (s.IPAS1 == 0) refuse_int(s, "IPAS1", s.IPAS1, "A NONZERO VALUE");
  // With MZ < 3 the first layer node or the rigid base would fall on node 1,
  // which the top rows update.
  if (s.MZ < 3) refuse_int(s, "MZ", s.MZ, "3 OR MORE");
  require_positive(s, "H", s.H);
  require_positive(s, "DT", s.DT);
  // The delays of the incident series divide by VEL.
  if (plane_wave) require_positive(s, "VEL", s.VEL);

  // NONREF. NZ = MZ + TPML must be a 32-bit integer.
  const std::int32_t tpml_max = std::numeric_limits<std::int32_t>::max() - s.MZ;
  if (s.TPML < 0 || s.TPML > tpml_max) refuse_int(s, "TPML", s.TPML, range(0, tpml_max));
  const std::int32_t nz = s.MZ + s.TPML;
  // The one-sided top rows of the free surface read U(4) and SIG(3).
  if (s.KTTO < 0 && nz < 4) refuse_int(s, "NZ = MZ + TPML", nz, "4 OR MORE WHEN KTTO < 0");

  // SOURCE. The input rows read U(LS-5) and lie above the absorbing layer,
  // which begins at node MZ-1.
  if (plane_wave && (s.LS < 5 || s.LS > s.MZ - 1)) {
    refuse_int(s, "LS", s.LS, range(5, s.MZ - 1) + " (MZ - 1)");
  }

  // NONLIN. The top speed reads segment 1 of node 0's backbone.
  if (s.L_NL >= 1 && s.N < 1) refuse_int(s, "N", s.N, "1 OR MORE WHEN L_NL >= 1");
  // The largest L_NL that every phase serves. Plane-wave mode: the input
  // stresses read GMOD at LS-4 in every step, and the bottom speed reads
  // GMOD(MZ-1); LS <= MZ-1 makes LS-4 the smaller bound. Rigid-base mode:
  // the layer copies GMOD(MZ) when TPML > 0, and the kernels take the
  // nonlinear half nodes from 0..NZ = MZ when TPML = 0.
  const std::int32_t l_nl_max = plane_wave ? s.LS - 4 : s.MZ;
  if (s.L_NL < 0 || s.L_NL > l_nl_max) {
    refuse_int(s, "L_NL", s.L_NL, range(0, l_nl_max) + (plane_wave ? " (LS - 4)" : " (MZ)"));
  }

  // REC: every receiver is a grid node.
  for (std::int32_t i = 1; i <= s.MR; ++i) {
    const std::int32_t node = s.IREC[i];
    if (node < 0 || node > nz) {
      refuse_int(s, "IREC(" + std::to_string(i) + ")", node, range(0, nz) + " (NZ)");
    }
  }
}

}  // namespace colsim
