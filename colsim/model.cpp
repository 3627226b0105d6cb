// read_model_par / read_model_file: the material arrays of the column, the
// hysteresis tables of the nonlinear nodes with their initial state, the
// model read node by node from channel 14, the absorbing layer's copy of
// node MZ, and the densities turned into VCOEF = (DT/H)/rho.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "colsim/checks.h"
#include "colsim/nonlinear_nodes.h"
#include "colsim/phases.h"
#include "textio/freefmt.h"

namespace colsim {

namespace {

// The model file's records, node by node, into the material arrays and the
// hysteresis tables.
void read_model_file(Store& s);

std::string node_value(std::int32_t k, const char* what, std::int64_t j = -1) {
  // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict, falsely) on a
  // literal prefixed to a temporary string.
  std::string s = "NODE ";
  s += std::to_string(k);
  s += ' ';
  s += what;
  if (j >= 0) {
    s += ' ';
    s += std::to_string(j);
  }
  return s;
}

// Values of the model with which the later phases would compute only
// non-finite numbers or motion that grows without bound: a density that is
// not positive, two equal consecutive backbone strains (a slope without a
// value), a zero slope among segments 0..N-1.
void check_model(Store& s) {
  for (std::int32_t k = 0; k <= s.MZ; ++k) {
    if (!(s.VCOEF[k] > 0.0f)) refuse_real(s, node_value(k, "DENSITY"), s.VCOEF[k], "A VALUE > 0");
    if (k >= s.L_NL) continue;
    for (std::int64_t j = 0; j <= std::int64_t{s.N}; ++j) {
      if (s.EYP(j + 1, k) == s.EYP(j, k)) {
        refuse_real(s, node_value(k, "STRAIN", j + 1), s.EYP(j + 1, k),
                    "/= STRAIN " + std::to_string(j));
      }
    }
    for (std::int64_t j = 0; j < std::int64_t{s.N}; ++j) {
      if (s.SLOPE(j, k) == 0.0f) {
        refuse_real(s, node_value(k, "SLOPE", j), s.SLOPE(j, k), "A NONZERO VALUE");
      }
    }
  }
}

// The interior scheme (fourth order in space, leapfrog in time) is stable
// while the Courant number, wave speed times DT/H, is at most 6/7 at every
// node. The speed of node k is that of its density and of the modulus the
// kernels apply at half node k: GMOD(k), or at a nonlinear node the largest
// backbone slope, since every branch the law builds has the backbone's
// slopes and any of them can be the active one. Its square is formed from
// the values the kernels use, VCOEF(k) = (DT/H)/rho(k):
//   (speed*DT/H)^2 = (DT/H) * VCOEF(k) * modulus.
// The layer's nodes copy node MZ. In rigid-base mode node MZ moves with the
// input and neither its density nor its modulus enters a row.
void check_courant(Store& s, float q) {
  const std::int32_t last = s.KEY_RIGID ? s.MZ - 1 : s.MZ;
  double worst = 0.0;
  std::int32_t worst_node = -1;
  for (std::int32_t k = 0; k <= last; ++k) {
    float modulus;
    if (k < s.L_NL) {
      const float* slope = s.SLOPE.column(k);
      modulus = *std::max_element(slope, slope + std::int64_t{s.N} + 1);
    } else {
      modulus = s.GMOD[k];
    }
    const double square = double{q} * double{s.VCOEF[k]} * double{modulus};
    if (square > worst) {
      worst = square;
      worst_node = k;
    }
  }
  if (worst > 36.0 / 49.0) {
    refuse_real(s, node_value(worst_node, "COURANT NUMBER"), static_cast<float>(std::sqrt(worst)),
                "6/7 OR LESS");
  }
}

}  // namespace

void read_model_par(Store& s) {
  const std::int64_t nl = s.L_NL, n = s.N;
  // Fifteen allocations, one status: the first failure ends the step.
  int st = s.VCOEF.allocate(0, s.NZ);
  if (st == 0) st = s.GMOD.allocate(nl, s.NZ);
  for (Table2<float>* t : {&s.SYP, &s.SYN, &s.EYP, &s.EYN}) {
    if (st == 0) st = t->allocate(0, n + 1, 0, nl - 1);
  }
  if (st == 0) st = s.SLOPE.allocate(0, n, 0, nl - 1);
  if (st == 0) st = s.SYC.allocate(0, n + 1, 0, nl - 1);
  if (st == 0) st = s.IDIR.allocate(0, nl - 1);
  if (st == 0) st = s.KSEG.allocate(0, nl - 1);
  if (st == 0) st = s.VIRGIN.allocate(0, nl - 1);
  if (st == 0) st = allocate_lines(s);
  if (st != 0) {
    textio::FreeRecord(s.log).text("  ALLOCATION ERROR R_M_PAR_01, STAT= ").integer(st).end();
    end_run(s);
  }
  // The tables, IDIR, KSEG and GMOD come zeroed from the allocation; every
  // nonlinear node starts on its virgin segment.
  s.VIRGIN.fill(true);

  read_model_file(s);
  check_model(s);
  start_lines(s);

  const float q = s.DT / s.H;
  for (std::int32_t k = 0; k <= s.NZ; ++k) s.VCOEF[k] = q / s.VCOEF[k];
  check_courant(s, q);
}

namespace {

void read_model_file(Store& s) {
  const std::int32_t n = s.N;
  // Nonlinear nodes: one read of the density and the N+1 points (strain,
  // stress) of the backbone; point 0 is the origin. The values are taken
  // into a scratch row, zero before each read like the elements it fills,
  // so that an empty value leaves its element at 0.
  if (s.L_NL > 0) {
    std::vector<float> row(2 * static_cast<std::size_t>(n) + 3);
    for (std::int32_t k = 0; k < s.L_NL; ++k) {
      std::fill(row.begin(), row.end(), 0.0f);
      textio::read_free(s.model, {textio::items(row.data(), static_cast<std::int32_t>(row.size()))});
      s.VCOEF[k] = row[0];
      float* eyp = s.EYP.column(k);
      float* syc = s.SYC.column(k);
      float* syp = s.SYP.column(k);
      float* syn = s.SYN.column(k);
      float* eyn = s.EYN.column(k);
      float* slope = s.SLOPE.column(k);
      for (std::int64_t j = 1; j <= std::int64_t{n} + 1; ++j) {
        eyp[j] = row[static_cast<std::size_t>(2 * j - 1)];
        syc[j] = row[static_cast<std::size_t>(2 * j)];
      }
      for (std::int64_t j = 0; j <= std::int64_t{n} + 1; ++j) {
        syp[j] = syc[j];
        syn[j] = -syc[j];
        eyn[j] = -eyp[j];
      }
      for (std::int64_t j = 0; j <= n; ++j) slope[j] = (syp[j + 1] - syp[j]) / (eyp[j + 1] - eyp[j]);
    }
  }
  // Linear nodes: density and shear modulus.
  for (std::int32_t k = std::max(s.L_NL, 0); k <= s.MZ; ++k) {
    textio::read_free(s.model, {textio::item(s.VCOEF[k]), textio::item(s.GMOD[k])});
  }
  // The absorbing layer takes node MZ's density and modulus.
  for (std::int32_t k = s.MZ + 1; k <= s.NZ; ++k) {
    s.VCOEF[k] = s.VCOEF[s.MZ];
    s.GMOD[k] = s.GMOD[s.MZ];
  }
}


}  // namespace

}  // namespace colsim
