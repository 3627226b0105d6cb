// End-node formulas of the grid's two ends: their coefficient sets CT (top)
// and CB (bottom), the boundary history VT1, VT2, VB1, VB2, and the formulas
// themselves, which the velocity kernel runs at node 0 (KTTO > 0) and at node
// NZ (unless KEY_RIGID).
#include "colsim/boundaries.h"

#include <cmath>

#include "colsim/checks.h"
#include "colsim/phases.h"

namespace colsim {

void alloc_nr(Column& s) {
  s.VT1 = {};
  s.VB1 = {};
}

namespace {

// The quantities of type 3 up to its determinant, kept apart so that set-up
// can refuse a determinant of zero before any coefficient is formed. Making
// the end-node formula exact for the sampled wave gives two real equations in
// two free coefficients (x1, x2): the matrix [[A, -E], [D, B]] with the
// determinant delta = A*B + E*D, the right-hand side (G, F) for the set
// CF_BETA and (0, 1 - c) for the set CF_ALPHA (c = cos(phi)); Cramer's rule
// then gives beta1, beta2 and alpha1, alpha2 in nr_coef_omg.
struct OmgTerms {
  double c, A, B, D, E, F, G, delta;
};

OmgTerms omg_terms(double theta1, double theta2, double phi, double kappa) {
  const double p = kappa * std::cos(theta1);
  const double q = kappa * std::cos(theta2);
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  const double S = std::sin(p + q);
  const double C = std::cos(p + q);
  const double X = -(std::cos(p) + std::cos(q));
  const double Y = -(std::sin(p) + std::sin(q));
  OmgTerms t{};
  t.c = c;
  t.A = 1.0 - C - S;
  t.B = (c * X - s * Y + 2.0) + (s * X + c * Y);
  t.D = Y + X + 2.0 * c;
  // cos(p+q+phi) = C*c - S*s, sin(p+q+phi) = C*s + c*S
  t.E = (C * c - S * s) - c + s + (C * s + c * S);
  t.delta = t.A * t.B + t.E * t.D;
  t.F = (c + 1.0 + c * X + s * Y) - (s * X - c * Y);
  // cos(p+q-phi) = C*c + S*s, sin(phi-p-q) = C*s - c*S
  t.G = c + s - (C * c + S * s) + (C * s - c * S);
  return t;
}

// The inputs of type 3 at speed v: the phase step phi = DT*OMG and the phase
// per cell kappa = (OMG/v)*h, formed in single precision and widened.
struct OmgPhases {
  double phi, kappa;
};
OmgPhases omg_phases(const Column& s, float h, float v) {
  const float phi = s.DT * s.OMG;
  const float kappa = (s.OMG / v) * h;
  return {static_cast<double>(phi), static_cast<double>(kappa)};
}

// The end's wave speed from the value under its square root; refuses a
// negative (or undefined) value and, for types 3 and 4, a speed that is not
// positive; refuses type 3 whose determinant is 0 and type 6 with WB = 1.
float checked_speed(Store& s, std::int32_t type, float radicand, const char* what) {
  if (type < 2 || type > 6) return 0.0f;  // the set does not depend on the speed
  if (!(radicand >= 0.0f)) refuse_real(s, what, radicand, ">= 0 (SQUARE OF THE WAVE SPEED)");
  const float v = std::sqrt(radicand);
  if ((type == 3 || type == 4) && !(v > 0.0f))
    refuse_real(s, "WAVE SPEED", v, "> 0 FOR AN END OF TYPE 3 OR 4");
  if (type == 3) {
    const OmgPhases p = omg_phases(s, s.H, v);
    const OmgTerms t = omg_terms(0.0, 0.0, p.phi, p.kappa);
    if (t.delta == 0.0 || !std::isfinite(t.delta))
      refuse_real(s, "OMG", s.OMG, "A VALUE GIVING END TYPE 3 A NON-ZERO DETERMINANT");
  }
  if (type == 6 && s.WB == 1.0f) refuse_real(s, "WB", s.WB, "/= 1 FOR AN END OF TYPE 6");
  return v;
}

}  // namespace

void pre_nr_coef1(Store& s) {
  // Top speed: segment 1 of node 0's backbone, or the modulus of a linear
  // node 0; slope*H, *VCOEF(0), /DT, then the root.
  float top_radicand = 0.0f;
  const char* top_what = "GMOD(0)*H*VCOEF(0)/DT";
  if (s.KTTO >= 2 && s.KTTO <= 6) {
    if (s.L_NL >= 1) {
      if (s.N < 1) refuse_int(s, "N", s.N, ">= 1 FOR A NON-REFLECTING TOP (SEGMENT 1 OF NODE 0)");
      top_radicand = s.SLOPE(1, 0) * s.H * s.VCOEF[0] / s.DT;
      top_what = "SLOPE(1,0)*H*VCOEF(0)/DT";
    } else {
      top_radicand = s.GMOD[0] * s.H * s.VCOEF[0] / s.DT;
    }
  }
  const float top_speed = checked_speed(s, s.KTTO, top_radicand, top_what);
  float bottom_speed = 0.0f;
  if (!s.KEY_RIGID && s.KTBO >= 2 && s.KTBO <= 6) {
    const float radicand = s.GMOD[s.MZ - 1] * s.H * s.VCOEF[s.MZ] / s.DT;
    bottom_speed = checked_speed(s, s.KTBO, radicand, "GMOD(MZ-1)*H*VCOEF(MZ)/DT");
  }

  const std::array<float, 8> ct = nr_coef(s, s.H, s.KTTO, top_speed);
  for (int j = 0; j < 8; ++j) s.CT[j + 1] = ct[j];
  if (s.KEY_RIGID) return;  // CB stays all zero
  const std::array<float, 8> cb = nr_coef(s, s.H, s.KTBO, bottom_speed);
  for (int j = 0; j < 8; ++j) s.CB[j + 1] = cb[j];
}

// c1..c8 weight, in this order, the new velocities one and two cells inside,
// the end and its two inner neighbours at level n (VT1/VB1), and the same
// three at level n-1 (VT2/VB2): see end_node.
std::array<float, 8> nr_coef(const Column& s, float h, std::int32_t type, float v) {
  const float a = v * s.DT / h;  // Courant number
  const float tau = h / v;       // travel time of one cell
  auto narrow = [](const std::array<double, 8>& c) {
    std::array<float, 8> r{};
    for (int j = 0; j < 8; ++j) r[j] = static_cast<float>(c[j]);
    return r;
  };
  switch (type) {
    case 0:  // mirror: the end takes the new velocity two cells inside
      return {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    case 2:  // non-reflecting, in a: the end and its neighbour at level n,
             // the neighbours at level n-1
      return {0.0f, 0.0f, 1.0f - a, 1.0f + a, 0.0f, 0.0f, a - 1.0f, -a};
    case 3: {  // non-reflecting, exact for the wave of angular frequency OMG
      const OmgPhases p = omg_phases(s, h, v);
      return narrow(nr_coef_omg(0.0, 0.0, p.phi, p.kappa));
    }
    case 4: {  // non-reflecting, in tau: q weights the new neighbour and the
               // end at level n-1, p the end and its neighbour at level n
      const float q = (s.DT - tau) / (s.DT + tau);
      const float p = 2.0f * tau / (s.DT + tau);
      return {q, 0.0f, p, p, 0.0f, q, -1.0f, 0.0f};
    }
    case 5: {  // Mur's first-order condition, r = (1-a)/(1+a)
      const float r = (1.0f - a) / (1.0f + a);
      return {-r, 0.0f, r, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    case 6:  // non-reflecting: the explicit upwind rule composed with a rule
             // weighted by WB
      return narrow(nr_coef_wb(s.WB, v, s.DT, h));
    default:  // 1 and every code out of range: the end at rest
      return {};
  }
}

std::array<double, 8> nr_coef_omg(double theta1, double theta2, double phi, double kappa) {
  const OmgTerms t = omg_terms(theta1, theta2, phi, kappa);
  const double alpha1 = (1.0 - t.c) * t.E / t.delta;
  const double alpha2 = (1.0 - t.c) * t.A / t.delta;
  const double beta1 = (t.B * t.G + t.F * t.E) / t.delta;
  const double beta2 = (t.A * t.F - t.D * t.G) / t.delta;
  const std::array<double, 8> cf_alpha = {-0.5 - alpha1, alpha2,         alpha1, 1.0 - 2.0 * alpha2,
                                          alpha1,        alpha2,         -0.5 - alpha1, 0.0};
  const std::array<double, 8> cf_beta = {0.5 - beta1, beta2,       beta1, 1.0 - 2.0 * beta2,
                                         beta1,       beta2,       0.5 - beta1, -1.0};
  // The member of the family CF_BETA + lambda*CF_ALPHA with the least norm.
  double ab = 0.0, aa = 0.0;
  for (int k = 0; k < 8; ++k) ab = ab + cf_alpha[k] * cf_beta[k];
  for (int k = 0; k < 8; ++k) aa = aa + cf_alpha[k] * cf_alpha[k];
  const double lambda = -ab / aa;
  std::array<double, 8> c{};
  for (int k = 0; k < 8; ++k) c[k] = cf_beta[k] + lambda * cf_alpha[k];
  return c;
}

std::array<double, 8> nr_coef_wb(float w, float v, float dt, float h) {
  const double a = static_cast<double>(v * dt / h);
  const double wd = static_cast<double>(w);
  const double W = wd / (1.0 - wd);
  const double L = (a - (1.0 + a) * wd) / ((1.0 + a) * (1.0 - wd));
  const double M = (1.0 - (1.0 + a) * wd) / ((1.0 + a) * (1.0 - wd));
  return {L,
          0.0,
          (1.0 - a) + M,
          W - (1.0 - a) * L + a,
          -a * L,
          -(1.0 - a) * M,
          -(1.0 - a) * W - a * M,
          -a * W};
}

void save_boundary_v(Column& s) {
  s.VT2 = s.VT1;
  s.VB2 = s.VB1;
  for (int j = 0; j < 3; ++j) {
    s.VT1[j] = s.V[j];
    s.VB1[j] = s.V[s.NZ - j];
  }
}

float end_node(const std::array<float, 9>& c, const std::array<float, 3>& v1,
               const std::array<float, 3>& v2, float new1, float new2) {
  // c3*V1(0) + c4*V1(1) + c5*V1(2) + c6*V2(0) + c7*V2(1) + c8*V2(2)
  //   + c1*(new V at distance 1) + c2*(new V at distance 2), left to right
  return c[3] * v1[0] + c[4] * v1[1] + c[5] * v1[2] + c[6] * v2[0] + c[7] * v2[1] +
         c[8] * v2[2] + c[1] * new1 + c[2] * new2;
}

}  // namespace colsim
