// The program-wide store of colsim: every value a run keeps, in two parts.
// Column holds the numbers: the job parameters, the grid, the wavefield, the
// material, the hysteresis state, the incident motion, the end nodes and the
// absorbing layer. Files holds the run's file names and open channels. The
// kernels and the law take a Column and so cannot reach a file; the set-up
// phases, the time loop and the receiver records take the whole Store.
//
// The names are upper case where they are the names the user types in the
// job file (the namelist variables, echoed in the log under the same names),
// and the arrays and derived values beside them follow the same style.
//
// Each member's line gives its meaning, its unit, and the phases that read
// it; the phase that sets it is named in its group's heading unless the line
// names another. Units are any consistent set the job chooses: [L] length,
// [T] time, [M] mass, [S] stress = M/(L*T^2), [1] a pure number. Readers: the
// set-up phases by name ("X to Y" the phases from X to Y in their order, see
// phases.h; read_open's own checks, check_job, look at most job values and
// are not listed); "step" the kernels of a time step (update_strain,
// update_stress, update_velocity, update_displacement, with the input rows
// and the end nodes); "layer" the absorbing layer's steps (pml_strain,
// pml_velocity); "law" the hysteretic law at the nonlinear half nodes
// (nonlinear_stress, hysteresis_point); "records" the receiver records and
// their check.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colsim/offset_array.h"
#include "textio/channel.h"

namespace colsim {

// A fixed-length text: exactly N characters, all zero bytes before reading.
template <std::size_t N>
using Text = std::array<char, N>;

// Channel numbers of the run's files.
inline constexpr int kUnitControl = 10;  // "ORVELLO", later "STF.DAT"
inline constexpr int kUnitSource = 10;
inline constexpr int kUnitLog = 11;
inline constexpr int kUnitJob = 12;
inline constexpr int kUnitModel = 14;
inline constexpr int kUnitDisp = 21;
inline constexpr int kUnitVel = 22;
inline constexpr int kUnitAcc = 32;
inline constexpr int kUnitStrainStress = 25;

// Entries of the spline's fixed work array SPL_WORK (indices 1..kSplWork);
// it limits "STF.DAT" to kSplWork + 1 pairs.
inline constexpr std::int32_t kSplWork = 700000;

struct Column {
  // ---- job: the namelist groups of "<job>.IN" in their order, set by
  // read_open (a default, where there is one, just before its group)
  // NAMES
  Text<20> MO_FILE_NAME{};  // name of the model file (trailing blanks not part of it); read_open
  Text<20> N_FILE_NAME{};   // read and echoed only
  // KEYS
  bool KEY_TLA = false;   // write the acceleration file "<job>_A.DAT"; read_open, time_loop
  bool KEY_TLV = false;   // write the velocity file "<job>_V.DAT"; read_open, time_loop
  bool KEY_TLD = false;   // write the displacement file "<job>_D.DAT"; read_open, time_loop
  bool KEY_TLSS = false;  // write the strain and stress file "<job>_SS.DAT"; read_open, time_loop
  bool KEY_GEN = false;   // read and echoed only
  // CONTROLDATA
  std::int32_t MT1 = 0;    // first time step [step]; open_sr_file, time_loop
  std::int32_t MT2 = 0;    // last time step [step], lowered by open_sr_file; time_loop
  std::int32_t IPAS1 = 0;  // records on the steps that are multiples of it (default 1); time_loop
  std::int32_t MZ = 0;     // model's last node; aux1, read_model_par, pre_nr_coef1, step, layer
  float H = 0.0f;          // grid spacing [L]; aux1, read_model_par to ppml
  float DT = 0.0f;         // time step [T]; read_model_par to ppml, step, layer, records
  float VEL = 0.0f;        // speed of the incident wave [L/T]; open_sr_file, ppml (damping)
  float FMAX = 0.0f;       // read and echoed only
  // NONREF
  float OMG = 0.0f;        // angular frequency of end-node type 3 [1/T]; pre_nr_coef1
  float WB = 0.0f;         // weight of end-node type 6 [1] (default 0.4); pre_nr_coef1
  std::int32_t KTTO = 0;   // top: < 0 free surface, 0 image, > 0 end-node type; pre_nr_coef1, step
  std::int32_t KTBO = 0;   // bottom end-node type; not 0: undamped layer; pre_nr_coef1, ppml
  std::int32_t TPML = 0;   // thickness of the absorbing layer [cells]; aux1, ppml, layer
  float R = 0.0f;          // reflection coefficient of the layer [1] (default 0.001); ppml
  float TAU = 0.0f;        // amplitude factor of the layer's damping [1] (default 1.5); ppml
  float POW = 0.0f;        // power of the layer's damping profile [1] (default 2); ppml
  float SF = 0.0f;         // stretching factor of the layer [1] (default 0); ppml
  float WC = 0.0f;         // frequency shift of the layer [1/T] (default 0); ppml
  // TXT
  Text<40> TEXT{};  // read and echoed only
  // SOURCE
  std::int32_t LS = 0;      // reference node of the plane-wave input [node]; alloc_wavefield, step
  float CORRECTION = 0.0f;  // read and echoed only
  bool KEY_RIGID = false;   // rigid-base input (default false); open_sr_file, pre_nr_coef1, step
  // NONLIN
  std::int32_t N = 0;     // last backbone segment, points 0..N+1; read_model_par, pre_nr_coef1, law
  std::int32_t L_NL = 0;  // nonlinear half nodes 0..L_NL-1; read_model_par, pre_nr_coef1, step
  // REC, and the receiver list after it
  std::int32_t MR = 0;             // number of receivers; records
  OffsetArray<std::int32_t> IREC;  // node of receiver 1..MR [node]; records

  // ---- grid, set by aux1
  std::int32_t NZ = 0;  // last grid node, MZ + TPML [node]; alloc_wavefield, read_model_par, step
  float C0 = 0.0f;      // 1/H [1/L]; step (the top rows), layer
  float C1 = 0.0f;      // -0.041666668/H, -1/24 rounded first [1/L]; step
  float C2 = 0.0f;      // 1.125/H [1/L]; step

  // ---- wavefield, 0..NZ unless the line says otherwise, allocated at rest
  // by alloc_wavefield and advanced by the step (nodes k at depth k*H, half
  // nodes k at (k + 1/2)*H)
  OffsetArray<float> U;        // displacement of the nodes [L]; step, layer, records
  OffsetArray<float> V;        // velocity of the nodes [L/T]; step, layer, records
  OffsetArray<float> ACC;      // the step's velocity increment / DT [L/T^2]; records
  OffsetArray<float> EPS;      // strain of the half nodes [1]; step, records
  OffsetArray<float> SIG;      // stress of the half nodes [S]; step, layer, records
  OffsetArray<float> EPS_OLD;  // EPS of the last step, half nodes 0..L_NL-1 [1]; step
  OffsetArray<float> SIG_OLD;  // SIG of the last step, half nodes 0..L_NL-1 [S]; step
  OffsetArray<float> EPS2;     // second strain of the input half nodes LS-4..LS-2 [1]; step
  OffsetArray<float> SIG2;     // GMOD*EPS2, LS-4..LS-2 [S]; step

  // ---- material, set by read_model_par
  OffsetArray<float> VCOEF;  // DT/(H*density), node 0..NZ [L^2*T/M]; pre_nr_coef1, step, layer
  OffsetArray<float> GMOD;   // shear modulus of half node L_NL..NZ [S]; pre_nr_coef1, step

  // ---- hysteresis state of the nonlinear half nodes 0..L_NL-1, set by
  // read_model_par and changed by the law; the tables are (point, node)
  Table2<float> EYP;    // loading-branch strains, points 0..N+1 [1]; law
  Table2<float> SYP;    // loading-branch stresses, points 0..N+1 [S]; law
  Table2<float> EYN;    // unloading-branch strains, points 0..N+1 [1]; law
  Table2<float> SYN;    // unloading-branch stresses, points 0..N+1 [S]; law
  Table2<float> SYC;    // backbone stresses as read, points 0..N+1 [S]; law
  Table2<float> SLOPE;  // slope of backbone segment 0..N [S]; pre_nr_coef1, law
  OffsetArray<std::int32_t> IDIR;  // active branch: +1 loading, -1 unloading, 0 virgin; law
  OffsetArray<std::int32_t> KSEG;  // active segment of the active branch; law
  OffsetArray<bool> VIRGIN;        // still on the virgin segment; law
  // The line each node's next step most likely stays on (law::Line), kept
  // with the state by every step that may change it: on the virgin segment
  // EYN(1), 0, SLOPE(0), EYP(1); off it E(KSEG), S(KSEG), SLOPE(KSEG) of the
  // active branch and E(KSEG+1)*IDIR (+infinity at KSEG = N). read_model_par
  // allocates them, start_lines sets them; the law.
  OffsetArray<float> LINE_E;      // [1]
  OffsetArray<float> LINE_S;      // [S]
  OffsetArray<float> LINE_SLOPE;  // [S]
  OffsetArray<float> LINE_NEXT;   // [1]

  // ---- incident motion, set by open_sr_file
  std::int32_t NSTF = 0;  // samples of the series; -1 in rigid-base mode [step]; step
  // Sample j (1..samples) of UINCi is the incident displacement of node
  // LS-i in step j [L]; in rigid-base mode UINC0 is the base acceleration
  // [L/T^2] and UINC1..UINC5 are zero. Read by the step.
  OffsetArray<float> UINC0, UINC1, UINC2, UINC3, UINC4, UINC5;
  std::vector<float> SPL_WORK = std::vector<float>(kSplWork + 1);  // spline's work, 1..kSplWork

  // ---- end nodes
  std::array<float, 9> CT{};  // c1..c8 of the top end node, CT[1..8] [1]; set by pre_nr_coef1; step
  std::array<float, 9> CB{};  // c1..c8 of the bottom; zero with a rigid base; as CT
  // V of nodes 0, 1, 2 at the start of this step and of the last [L/T]; set
  // by alloc_nr (zero) and save_boundary_v; step
  std::array<float, 3> VT1{}, VT2{};
  std::array<float, 3> VB1{}, VB2{};  // the same of nodes NZ, NZ-1, NZ-2

  // ---- absorbing layer, set by ppml; i = 0..TPML is half node and node MZ-1+i
  OffsetArray<float> PE_B, PE_A, PE_DECAY, PE_COEF;  // strain points 0..TPML [1]; layer
  OffsetArray<float> PV_B, PV_A, PV_DECAY, PV_COEF;  // velocity points 0..TPML+1 [1]; layer
  OffsetArray<float> PSI_E;  // memory of the strain points, 0..TPML [1]; layer
  OffsetArray<float> PSI_V;  // memory of the velocity points, 0..TPML [S]; layer
};

struct Files {
  // ---- names, set by colsim_main (JOB_NAME) and read_open
  Text<17> JOB_NAME{};        // the control file's first 17 characters, blank-padded
  std::string LOG_FILE_NAME;  // "<job>.LOG"
  Text<20> IN_FILE_NAME{};    // "<job>.IN", blank-padded

  // ---- channels, opened by read_open unless the line says otherwise
  textio::OutChannel console;  // standard output, opened by colsim_main
  textio::OutChannel log;      // 11: the set-up phases' records, time_loop's step lines
  textio::InChannel model;     // 14: read by read_model_par
  textio::OutChannel out_d;    // 21: displacement records
  textio::OutChannel out_v;    // 22: velocity records
  textio::OutChannel out_a;    // 32: acceleration records
  textio::OutChannel out_ss;   // 25: strain and stress records
};

struct Store : Column, Files {
  // ---- processor time [s], set and read by time_loop
  float T1 = 0.0f;  // at the start of the loop
  float T2 = 0.0f;  // at the current step
};

}  // namespace colsim
