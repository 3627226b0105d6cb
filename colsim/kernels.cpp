// The four update kernels of one time step: strain from displacement, stress
// from strain, velocity and acceleration from stress, displacement from
// velocity. Each interior range is one pass over contiguous entries with no
// test of its index; the top rows, the input rows at LS, the layer and the end
// nodes are computed outside those passes.
//
// Single precision throughout, every sum from left to right with the grouping
// shown in the comments; the build never contracts a*b+c, so a vectorised pass
// gives the same bits as a scalar one.
#include "colsim/kernels.h"

#include "colsim/boundaries.h"
#include "colsim/nonlinear_nodes.h"
#include "colsim/pml.h"

// The interior passes are built once per vector width the processor may
// offer and chosen when the program starts; every width gives the same bits,
// since each element sees the same single operations in the same order.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define COLSIM_PASS __attribute__((target_clones("avx2", "default")))
#else
#define COLSIM_PASS
#endif

namespace colsim {

namespace {

// Constants of the velocity stencils, each the nearest float of its fraction.
constexpr float kM24 = -1.0f / 24.0f;  // -1/24
constexpr float k98 = 9.0f / 8.0f;     // 9/8

// One velocity row outside the interior passes: V(k) = V(k) + inc, and ACC(k)
// the increment divided by DT.
void increment(Column& s, std::int32_t k, float inc) {
  s.V[k] = s.V[k] + inc;
  s.ACC[k] = inc / s.DT;
}

// Interior strain rows, half nodes lo..hi:
//   EPS(k) = C1*(U(k+2) - U(k-1)) + C2*(U(k+1) - U(k))
// For the linear half nodes (LINEAR true, every k >= L_NL) the same pass forms
// the stress SIG(k) = GMOD(k)*EPS(k) from the strain just computed: no strain
// row reads SIG, so the stress step finds these rows done.
template <bool LINEAR>
[[gnu::always_inline]] inline void strain_pass(Column& s, std::int32_t lo, std::int32_t hi) {
  if (hi < lo) return;
  const std::int32_t n = hi - lo + 1;
  const float* __restrict um1 = s.U.at(lo - 1);
  const float* __restrict u0 = s.U.at(lo);
  const float* __restrict u1 = s.U.at(lo + 1);
  const float* __restrict u2 = s.U.at(lo + 2);
  float* __restrict eps = s.EPS.at(lo);
  const float* __restrict g = s.GMOD.at(lo);
  float* __restrict sig = s.SIG.at(lo);
  const float c1 = s.C1, c2 = s.C2;
  for (std::int32_t i = 0; i < n; ++i) {
    const float e = c1 * (u2[i] - um1[i]) + c2 * (u1[i] - u0[i]);
    eps[i] = e;
    if constexpr (LINEAR) sig[i] = g[i] * e;
  }
}

COLSIM_PASS void strain_rows(Column& s, std::int32_t lo, std::int32_t hi) {
  strain_pass<false>(s, lo, hi);
}
COLSIM_PASS void strain_stress_rows(Column& s, std::int32_t lo, std::int32_t hi) {
  strain_pass<true>(s, lo, hi);
}

// The interior strain rows lo..hi, split at L_NL: the nonlinear half nodes
// get their stress from the law in the stress step.
void strain_interior(Column& s, std::int32_t lo, std::int32_t hi) {
  const std::int32_t l_nl = s.L_NL;
  if (l_nl > lo) strain_rows(s, lo, l_nl <= hi ? l_nl - 1 : hi);
  strain_stress_rows(s, l_nl > lo ? l_nl : lo, hi);
}

// SIG(k) = GMOD(k)*EPS(k) for the linear half nodes among lo..hi.
COLSIM_PASS void linear_stress(Column& s, std::int32_t lo, std::int32_t hi) {
  if (lo < s.L_NL) lo = s.L_NL;
  if (hi < lo) return;
  const std::int32_t n = hi - lo + 1;
  const float* __restrict g = s.GMOD.at(lo);
  const float* __restrict eps = s.EPS.at(lo);
  float* __restrict sig = s.SIG.at(lo);
  for (std::int32_t i = 0; i < n; ++i) sig[i] = g[i] * eps[i];
}

// Every velocity row forms the increment of its node, adds it to V and keeps
// it in ACC divided by DT: the value that the division of ACC at the end of
// the kernel gives, formed while the increment is at hand. The division at
// the end then covers only the nodes that no row wrote in the step.
//
// Interior velocity rows, nodes lo..hi:
//   ACC(k) = VCOEF(k)*((-1/24)*(SIG(k+1) - SIG(k-2)) + (9/8)*(SIG(k) - SIG(k-1)))
//   V(k) = V(k) + ACC(k)
// The V of these nodes is final here (the end-node formulas only read them),
// so the same pass moves them: U(k) = U(k) + DT*V(k).
COLSIM_PASS void velocity_rows(Column& s, std::int32_t lo, std::int32_t hi) {
  if (hi < lo) return;
  const std::int32_t n = hi - lo + 1;
  const float* __restrict sm2 = s.SIG.at(lo - 2);
  const float* __restrict sm1 = s.SIG.at(lo - 1);
  const float* __restrict s0 = s.SIG.at(lo);
  const float* __restrict s1 = s.SIG.at(lo + 1);
  const float* __restrict vcoef = s.VCOEF.at(lo);
  float* __restrict acc = s.ACC.at(lo);
  float* __restrict v = s.V.at(lo);
  float* __restrict u = s.U.at(lo);
  const float dt = s.DT;
  for (std::int32_t i = 0; i < n; ++i) {
    const float inc = vcoef[i] * (kM24 * (s1[i] - sm2[i]) + k98 * (s0[i] - sm1[i]));
    acc[i] = inc / dt;
    const float vn = v[i] + inc;
    v[i] = vn;
    u[i] = u[i] + dt * vn;
  }
}

// The plane-wave strain rows at half nodes LS-4..LS-2; Ij is the incident
// displacement of node LS-j in this step. EPS and EPS2 hold the two versions
// (total above LS-2, scattered from LS-2 down).
void strain_input_rows(Column& s, std::int32_t itile) {
  const std::int32_t ls = s.LS;
  const float c1 = s.C1, c2 = s.C2;
  const float i0 = s.UINC0[itile], i1 = s.UINC1[itile], i2 = s.UINC2[itile];
  const float i3 = s.UINC3[itile], i4 = s.UINC4[itile], i5 = s.UINC5[itile];
  const float u5 = s.U[ls - 5], u4 = s.U[ls - 4], u3 = s.U[ls - 3];
  const float u2 = s.U[ls - 2], u1 = s.U[ls - 1], u0 = s.U[ls];
  // total at LS-4: node LS-2 made total
  s.EPS[ls - 4] = c2 * (u3 - u4) + c1 * ((u2 - u5) + i2);
  // scattered at LS-4: nodes LS-5, LS-4, LS-3 made scattered
  s.EPS2[ls - 4] = c1 * ((i5 + u2) - u5) + c2 * (((u3 - u4) - i3) + i4);
  // total at LS-3: nodes LS-2 and LS-1 made total
  s.EPS[ls - 3] = c2 * (i2 + (u2 - u3)) + c1 * (i1 + (u1 - u4));
  // scattered at LS-3: nodes LS-4 and LS-3 made scattered
  s.EPS2[ls - 3] = c2 * ((u2 - u3) + i3) + c1 * ((u1 - u4) + i4);
  // scattered at LS-2: node LS-3 made scattered
  s.EPS[ls - 2] = c2 * (u1 - u2) + c1 * ((u0 - u3) + i3);
  // total at LS-2: nodes LS-2, LS-1 and LS made total
  s.EPS2[ls - 2] = c1 * ((i0 + u0) - u3) + c2 * (((u1 - u2) - i2) + i1);
}

// The plane-wave velocity rows at nodes LS-3..LS-1: each reads the stresses of
// its own region, the other version taken from SIG2.
void velocity_input_rows(Column& s) {
  const std::int32_t ls = s.LS;
  const float* sig = s.SIG.at(0);
  const float* vcoef = s.VCOEF.at(0);
  // node LS-3, total
  increment(s, ls - 3, vcoef[ls - 3] * (k98 * (sig[ls - 3] - sig[ls - 4]) +
                                        kM24 * (s.SIG2[ls - 2] - sig[ls - 5])));
  // node LS-2, scattered
  increment(s, ls - 2, vcoef[ls - 2] * (kM24 * (sig[ls - 1] - s.SIG2[ls - 4]) +
                                        k98 * (sig[ls - 2] - s.SIG2[ls - 3])));
  // node LS-1, scattered
  increment(s, ls - 1, vcoef[ls - 1] * (k98 * (sig[ls - 1] - sig[ls - 2]) +
                                        kM24 * (sig[ls] - s.SIG2[ls - 3])));
}

// ACC(k) = ACC(k)/DT for the nodes lo..hi that no row wrote in this step.
void divide_acc(Column& s, std::int32_t lo, std::int32_t hi) {
  for (std::int32_t k = lo; k <= hi; ++k) s.ACC[k] = s.ACC[k] / s.DT;
}

// U(k) = U(k) + DT*V(k), k = lo..hi
void displace(Column& s, std::int32_t lo, std::int32_t hi) {
  for (std::int32_t k = lo; k <= hi; ++k) s.U[k] = s.U[k] + s.DT * s.V[k];
}

// The plane-wave window: the steps up to NSTF. A step numbered below 1 has no
// sample of the series and so no input: the interior rows, which are the
// input rows with zero incident values.
bool in_window(const Column& s, std::int32_t itile) { return itile <= s.NSTF && itile >= 1; }

}  // namespace

void update_strain(Column& s, std::int32_t itile) {
  const float* u = s.U.at(0);
  // Half node 0, by the kind of top.
  if (s.KTTO < 0) {
    // fourth-order one-sided form:
    // EPS(0) = C0*(-(11/12)U0 + (17/24)U1 + (3/8)U2 - (5/24)U3 + (1/24)U4)
    s.EPS[0] = s.C0 * (-(11.0f / 12.0f) * u[0] + (17.0f / 24.0f) * u[1] + (3.0f / 8.0f) * u[2] -
                       (5.0f / 24.0f) * u[3] + (1.0f / 24.0f) * u[4]);
  } else if (s.KTTO == 0) {
    // image form, U(-1) = U(1): EPS(0) = C1*(U2 - U1) + C2*(U1 - U0)
    s.EPS[0] = s.C1 * (u[2] - u[1]) + s.C2 * (u[1] - u[0]);
  } else {
    // two-point form: EPS(0) = C0*(U1 - U0)
    s.EPS[0] = s.C0 * (u[1] - u[0]);
  }
  linear_stress(s, 0, 0);
  if (in_window(s, itile)) {
    strain_interior(s, 1, s.LS - 5);
    strain_input_rows(s, itile);
    linear_stress(s, s.LS - 4, s.LS - 2);
    strain_interior(s, s.LS - 1, s.MZ - 2);
  } else {
    strain_interior(s, 1, s.MZ - 2);
  }
  if (s.NZ - 1 >= s.MZ - 1) {
    pml_strain(s);
    linear_stress(s, s.MZ - 1, s.NZ - 1);
  }
}

// The stress of the linear half nodes L_NL..NZ-1, SIG = GMOD*EPS, is formed
// by update_strain with their strain; this step does the rest.
void update_stress(Column& s) {
  // Nonlinear half nodes: the hysteretic law, then the memory of this step.
  nonlinear_stress(s);
  // The second stresses of the input half nodes: SIG2 = GMOD*EPS2.
  if (!s.KEY_RIGID) {
    for (std::int32_t k = s.LS - 4; k <= s.LS - 2; ++k) s.SIG2[k] = s.GMOD[k] * s.EPS2[k];
  }
}

void update_velocity(Column& s, std::int32_t itile) {
  const float* sig = s.SIG.at(0);
  const float* vcoef = s.VCOEF.at(0);
  float* acc = s.ACC.at(0);
  float* v = s.V.at(0);
  // Top rows.
  if (s.KTTO < 0) {
    // free surface, the stress at depth 0 taken as zero (S0..S3 = SIG(0..3)):
    // ACC(0) = VCOEF(0)*((35/8)S0 - (35/24)S1 + (21/40)S2 - (5/56)S3)
    // ACC(1) = VCOEF(1)*(-(31/24)S0 + (29/24)S1 - (3/40)S2 + (1/168)S3)
    increment(s, 0, vcoef[0] * ((35.0f / 8.0f) * sig[0] - (35.0f / 24.0f) * sig[1] +
                                (21.0f / 40.0f) * sig[2] - (5.0f / 56.0f) * sig[3]));
    increment(s, 1, vcoef[1] * (-(31.0f / 24.0f) * sig[0] + (29.0f / 24.0f) * sig[1] -
                                (3.0f / 40.0f) * sig[2] + (1.0f / 168.0f) * sig[3]));
  } else {
    if (s.KTTO == 0) {
      // image top: the interior row with SIG(-1) = -SIG(0), SIG(-2) = -SIG(1):
      // ACC(0) = VCOEF(0)*((-1/24)*(SIG(1) + SIG(1)) + (9/8)*(SIG(0) + SIG(0)))
      increment(s, 0, vcoef[0] * (kM24 * (sig[1] + sig[1]) + k98 * (sig[0] + sig[0])));
    }
    // second-order row at node 1: ACC(1) = VCOEF(1)*(SIG(1) - SIG(0))
    increment(s, 1, vcoef[1] * (sig[1] - sig[0]));
  }
  // Interior nodes, split around the input rows while the window is open.
  if (in_window(s, itile)) {
    velocity_rows(s, 2, s.LS - 4);
    velocity_input_rows(s);
    displace(s, s.LS - 3, s.LS - 1);
    velocity_rows(s, s.LS, s.MZ - 2);
  } else {
    velocity_rows(s, 2, s.MZ - 2);
  }
  // Top end node, from the new V(1) and V(2); ACC(0) is not written.
  if (s.KTTO > 0) v[0] = end_node(s.CT, s.VT1, s.VT2, v[1], v[2]);

  if (s.KEY_RIGID) {
    // Rigid base: node MZ-1 by the second-order row, the division of ACC,
    // then node MZ moved by the base acceleration itself.
    const std::int32_t m = s.MZ - 1;
    increment(s, m, vcoef[m] * (sig[m] - sig[m - 1]));
    if (s.KTTO > 0) divide_acc(s, 0, 0);
    divide_acc(s, s.MZ, s.NZ);
    // a step outside the series gets no base acceleration
    const float base = itile >= 1 && itile <= s.UINC0.hi() ? s.UINC0[itile] : 0.0f;
    acc[s.MZ] = base;
    v[s.MZ] = v[s.MZ] + s.DT * base;
    return;
  }
  if (s.NZ - 1 >= s.MZ - 1) pml_velocity(s);
  // Bottom end node, from the new V(NZ-1) and V(NZ-2); ACC(NZ) is not written.
  v[s.NZ] = end_node(s.CB, s.VB1, s.VB2, v[s.NZ - 1], v[s.NZ - 2]);
  if (s.KTTO > 0) divide_acc(s, 0, 0);
  divide_acc(s, s.NZ, s.NZ);
}

// U(k) = U(k) + DT*V(k), k = 0..NZ, each node from its final V of the step:
// the interior rows, the input rows and the layer move their nodes in
// update_velocity; here the top rows, the end nodes and the rigid base with
// the still nodes below it.
void update_displacement(Column& s) {
  displace(s, 0, 1);
  displace(s, s.KEY_RIGID ? s.MZ - 1 : s.NZ, s.NZ);
}

}  // namespace colsim
