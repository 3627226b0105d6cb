// The phases of a colsim run, in the order the run calls them, and the two
// sequences that call them: set_up and one time step. The program and the
// fuzz target set up through set_up; the time loop, the tests and the
// benchmarks advance the wavefield through step.
//
// A phase is declared here; whatever else a source file offers the others
// (and the tests) is declared in the header of the same name.
#pragma once

#include <cstdint>
#include <string_view>

#include "colsim/store.h"

namespace colsim {

// ---- set-up, in this order (set_up runs them)
void read_open(Store& s, std::string_view job_name);  // read_open.cpp
void aux1(Column& c);                                  // grid.cpp
void alloc_nr(Column& c);                              // boundaries.cpp
void alloc_wavefield(Store& s);                        // grid.cpp
void read_model_par(Store& s);                         // model.cpp
void open_sr_file(Store& s);                           // source.cpp
void pre_nr_coef1(Store& s);                           // boundaries.cpp
void ppml(Store& s);                                   // pml.cpp

// The set-up of job job_name (the control file already read): the phases
// above, each followed by its console label. (colsim_main.cpp)
void set_up(Store& s, std::string_view job_name);

// ---- the time loop: steps MT1..MT2, each with its progress report, one
// step, and the receiver records on the steps that are multiples of IPAS1.
// (time_loop.cpp)
void time_loop(Store& s);

// One time step: the boundary history, then the strain, stress, velocity and
// displacement kernels (kernels.h). (time_loop.cpp)
void step(Column& c, std::int32_t itile);

}  // namespace colsim
