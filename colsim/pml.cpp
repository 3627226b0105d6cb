// The absorbing layer below the model: the profiles built once by ppml and
// the layer's strain and velocity steps, which the kernels run over the
// layer points i = 0..TPML (half node and node k = MZ-1+i).
#include "colsim/pml.h"

#include <math.h>

#include <new>

#include "colsim/checks.h"
#include "colsim/phases.h"

namespace colsim {

namespace {

struct Profile {
  float decay, b, coef;
};

// One layer position x (in grid spacings below the interface):
//   D = dv*x^POW, K = 1 + (s*D)/0.91, E = exp(-D/K - w),
//   B = ((1 + E)*0.5)/K, COEF = (D/(K*w + D))*(E - 1), 0 where D = 0.
Profile profile_at(float x, float dv, float sf, float w, float pow) {
  const float d = dv * powf(x, pow);
  const float k = 1.0f + (sf * d) / 0.91f;
  const float e = expf(-d / k - w);
  Profile p{};
  p.decay = e;
  p.b = ((1.0f + e) * 0.5f) / k;
  p.coef = d == 0.0f ? 0.0f : (d / (k * w + d)) * (e - 1.0f);
  return p;
}

}  // namespace

void ppml(Store& s) {
  const std::int32_t tpml = s.TPML;
  const bool damped = tpml > 0 && s.KTBO == 0;
  if (damped && !(s.R > 0.0f)) refuse_real(s, "R", s.R, "> 0 FOR A DAMPED ABSORBING LAYER");

  auto alloc = [](OffsetArray<float>& a, std::int64_t hi) {
    if (a.allocate(0, hi) != 0) throw std::bad_alloc();
  };
  alloc(s.PE_B, tpml);
  alloc(s.PE_DECAY, tpml);
  alloc(s.PE_COEF, tpml);
  alloc(s.PE_A, tpml);
  alloc(s.PV_B, tpml + 1);
  alloc(s.PV_DECAY, tpml + 1);
  alloc(s.PV_COEF, tpml + 1);
  alloc(s.PV_A, tpml + 1);
  alloc(s.PSI_E, tpml);
  alloc(s.PSI_V, tpml);
  s.PSI_E.fill(0.0f);
  s.PSI_V.fill(0.0f);

  // d0 = -TAU*ln(R)*DT / ((H*TPML)*TPML^POW); no damping unless KTBO = 0.
  float d0 = 0.0f;
  if (damped) {
    const float t = static_cast<float>(tpml);
    d0 = -s.TAU * logf(s.R) * s.DT / (s.H * t * powf(t, s.POW));
  }

  s.PE_B.fill(1.0f);
  s.PV_B.fill(1.0f);
  s.PE_DECAY.fill(1.0f);
  s.PV_DECAY.fill(1.0f);
  s.PE_COEF.fill(0.0f);
  s.PV_COEF.fill(0.0f);

  const float dv = d0 * s.VEL;
  const float sf = s.SF * 0.075f;
  const float w = s.WC * s.DT;
  for (std::int32_t m = 1; m <= tpml; ++m) {  // strain points, x = m
    const Profile p = profile_at(static_cast<float>(m), dv, sf, w, s.POW);
    s.PE_DECAY[m] = p.decay;
    s.PE_B[m] = p.b;
    s.PE_COEF[m] = p.coef;
  }
  for (std::int32_t m = 1; m <= tpml + 1; ++m) {  // velocity points, x = m - 1/2
    const Profile p = profile_at(static_cast<float>(m) - 0.5f, dv, sf, w, s.POW);
    s.PV_DECAY[m] = p.decay;
    s.PV_B[m] = p.b;
    s.PV_COEF[m] = p.coef;
  }
  for (std::int32_t i = 0; i <= tpml; ++i) s.PE_A[i] = (s.PE_COEF[i] + 2.0f) / (1.0f + s.PE_DECAY[i]);
  for (std::int32_t i = 0; i <= tpml + 1; ++i)
    s.PV_A[i] = (s.PV_COEF[i] + 2.0f) / (1.0f + s.PV_DECAY[i]);
}

namespace {

// The layer passes take their arrays as restrict-qualified parameters, so
// that the compiler may vectorise them without run-time overlap checks (one
// per pair of arrays, more than it is willing to emit).

// dU = (U(k+1) - U(k))*C0; EPS(k) = PE_B*(PE_A*dU + PSI_E);
// PSI_E = PE_DECAY*PSI_E + PE_COEF*dU
void strain_points(std::int32_t n, const float* __restrict u0, const float* __restrict u1,
                   float* __restrict eps, const float* __restrict b, const float* __restrict a,
                   const float* __restrict decay, const float* __restrict coef,
                   float* __restrict psi, float c0) {
  for (std::int32_t i = 0; i < n; ++i) {
    const float du = (u1[i] - u0[i]) * c0;
    eps[i] = b[i] * (a[i] * du + psi[i]);
    psi[i] = decay[i] * psi[i] + coef[i] * du;
  }
}

// dS = SIG(k) - SIG(k-1); ACC(k) = (VCOEF(k)*PV_B)*(PV_A*dS + PSI_V);
// PSI_V = PV_DECAY*PSI_V + PV_COEF*dS; V(k) = V(k) + ACC(k). The node's V is
// then final, so U(k) = U(k) + DT*V(k) here too. ACC holds the increment
// divided by DT: the kernel's division of ACC, formed here.
void velocity_points(std::int32_t n, const float* __restrict sig_above,
                     const float* __restrict sig, const float* __restrict vcoef,
                     float* __restrict acc, float* __restrict v, float* __restrict u,
                     const float* __restrict b, const float* __restrict a,
                     const float* __restrict decay, const float* __restrict coef,
                     float* __restrict psi, float dt) {
  for (std::int32_t i = 0; i < n; ++i) {
    const float ds = sig[i] - sig_above[i];
    const float inc = vcoef[i] * b[i] * (a[i] * ds + psi[i]);
    acc[i] = inc / dt;
    psi[i] = decay[i] * psi[i] + coef[i] * ds;
    const float vn = v[i] + inc;
    v[i] = vn;
    u[i] = u[i] + dt * vn;
  }
}

}  // namespace

void pml_strain(Column& s) {
  const std::int32_t n = s.TPML + 1;
  if (n <= 0) return;
  const std::int32_t k0 = s.MZ - 1;
  strain_points(n, s.U.at(k0), s.U.at(k0 + 1), s.EPS.at(k0), s.PE_B.data(), s.PE_A.data(),
                s.PE_DECAY.data(), s.PE_COEF.data(), s.PSI_E.data(), s.C0);
}

void pml_velocity(Column& s) {
  const std::int32_t n = s.TPML + 1;
  if (n <= 0) return;
  const std::int32_t k0 = s.MZ - 1;
  velocity_points(n, s.SIG.at(k0 - 1), s.SIG.at(k0), s.VCOEF.at(k0), s.ACC.at(k0), s.V.at(k0),
                  s.U.at(k0), s.PV_B.data(), s.PV_A.data(), s.PV_DECAY.data(), s.PV_COEF.data(),
                  s.PSI_V.data(), s.DT);
}

}  // namespace colsim
