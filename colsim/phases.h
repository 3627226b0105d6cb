// The phases of a colsim run and the operations of its time loop. Each works
// on the program-wide store; colsim_main calls them in the order below.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "store.h"

namespace colsim {

// ---- entry (main.cpp): the whole run; returns the exit status.
int colsim_main();
// The run without the floating-point set-up, for tests: the control file
// and every other file are taken from the working directory.
void colsim_run(Store& s);

// ---- job input (read_open.cpp)
void read_open(Store& s, std::string_view job_name);

// ---- own checks (checks.cpp). Each writes one free-format record to the
// log and ends the run (throws textio::RunEnd{1}).
[[noreturn]] void end_run(Store& s);
// The record " INVALID JOB: <name> =", the value in its free-format field,
// " NEEDS <needs>", for a job parameter, a model value or the source file
// outside the range a later phase relies on; then the run ends.
[[noreturn]] void refuse_int(Store& s, std::string_view name, std::int32_t value,
                             std::string_view needs);
[[noreturn]] void refuse_real(Store& s, std::string_view name, float value,
                              std::string_view needs);
// The job's own ranges, checked once its groups and receiver list are read.
void check_job(Store& s);
// The record " RESULT NOT FINITE: STEP <itile>, <file>, NODE <node>" for a
// receiver record that would hold a value that is not finite; then the run
// ends.
[[noreturn]] void refuse_result(Store& s, std::int32_t itile, const textio::OutChannel& file,
                                std::int32_t node);

// ---- grid (grid.cpp)
void aux1(Store& s);
void alloc_wavefield(Store& s);

// ---- model (model.cpp)
void read_model_par(Store& s);
void read_model_file(Store& s);

// ---- source (source.cpp)
void open_sr_file(Store& s);
// Natural cubic spline through (x[1..n], y[1..n]) (arrays indexed from 1:
// pass pointers to element 0); y2[1..n] receives the second derivatives.
void spline(const float* x, const float* y, std::int32_t n, float yp1, float ypn, float* y2,
            float* work);
float splint(const float* xa, const float* ya, const float* y2a, std::int32_t n, float x,
             textio::OutChannel& console);
// splint's value with its interval found by stepping from the interval
// klo..klo+1 (klo in 1..n-1) instead of by bisection; klo is updated. The
// same interval, and so the same value, whenever xa[1..n] never decreases.
float splint_from(const float* xa, const float* ya, const float* y2a, std::int32_t n, float x,
                  std::int32_t& klo, textio::OutChannel& console);

// ---- non-reflecting boundaries (boundaries.cpp)
void alloc_nr(Store& s);
void pre_nr_coef1(Store& s);
std::array<float, 8> nr_coef(const Store& s, float h, std::int32_t type, float v);
std::array<double, 8> nr_coef_omg(double theta1, double theta2, double phi, double kappa);
std::array<double, 8> nr_coef_wb(float w, float v, float dt, float h);
void save_boundary_v(Store& s);

// ---- absorbing layer (pml.cpp)
void ppml(Store& s);
// The layer's steps over the points i = 0..TPML (k = MZ-1+i): strain from U
// (last step of update_strain); velocity from SIG, with ACC the increment
// divided by DT (inside update_velocity, before the bottom end node).
void pml_strain(Store& s);
void pml_velocity(Store& s);

// ---- kernels (kernels.cpp), the law at the nonlinear half nodes (nonlinear_nodes.cpp)
// One step runs the four in this order, after save_boundary_v. To sweep each
// array fewer times, update_strain also forms the linear stress GMOD(k)*EPS(k)
// of every half node it computes, update_stress the law at the nonlinear half
// nodes and SIG2, and update_velocity moves every node whose velocity it makes
// final by DT*V(k); update_displacement moves the rest (the end nodes, and in
// rigid-base mode MZ-1..NZ). Each value is the one the separate passes give,
// bit for bit: only the order of independent rows changes.
void update_strain(Store& s, std::int32_t itile);
void update_stress(Store& s);
void update_velocity(Store& s, std::int32_t itile);
void update_displacement(Store& s);
// The law at nonlinear half node k: the new stress for the strain eps from
// the node's previous strain and stress; the node's hysteresis state is
// updated in place.
float hysteresis_point(Store& s, std::int32_t k, float eps, float eps_old, float sig_old);
// The first step of update_stress: at each nonlinear half node k = 0..L_NL-1
// in turn, SIG(k) from the law with EPS(k), EPS_OLD(k), SIG_OLD(k), then
// EPS_OLD(k) = EPS(k) and SIG_OLD(k) = SIG(k).
void nonlinear_stress(Store& s);

// ---- time loop (time_loop.cpp), receivers (receivers.cpp)
void time_loop(Store& s);
// Before the records of an output step: when a requested record of the step
// would hold a value that is not finite, ends the run (refuse_result) with
// no record of the step written. Files in the order of the writers, then
// receivers in the order of the list.
void check_receivers(Store& s, std::int32_t itile);
void write_tla(Store& s, std::int32_t itile);
void write_tlv(Store& s, std::int32_t itile);
void write_tld(Store& s, std::int32_t itile);
void write_tlss(Store& s, std::int32_t itile);

}  // namespace colsim
