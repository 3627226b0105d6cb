// The program-wide store of colsim: the job parameters with their values
// before reading, the derived scalars, every array with its bounds, and the
// run's channels. colsim_main owns one Store and hands it to each phase.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "offset_array.h"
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

struct Store {
  // ---- group NAMES
  Text<20> MO_FILE_NAME{};
  Text<20> N_FILE_NAME{};
  // ---- group KEYS
  bool KEY_TLA = false;
  bool KEY_TLV = false;
  bool KEY_TLD = false;
  bool KEY_TLSS = false;
  bool KEY_GEN = false;
  // ---- group CONTROLDATA (IPAS1 defaults to 1 just before the group)
  std::int32_t MT1 = 0;
  std::int32_t MT2 = 0;
  std::int32_t IPAS1 = 0;
  std::int32_t MZ = 0;
  float H = 0.0f;
  float DT = 0.0f;
  float VEL = 0.0f;
  float FMAX = 0.0f;
  // ---- group NONREF (WB, R, SF, TAU, WC, POW get defaults just before it)
  float OMG = 0.0f;
  float WB = 0.0f;
  std::int32_t KTTO = 0;
  std::int32_t KTBO = 0;
  std::int32_t TPML = 0;
  float R = 0.0f;
  float TAU = 0.0f;
  float POW = 0.0f;
  float SF = 0.0f;
  float WC = 0.0f;
  // ---- group TXT
  Text<40> TEXT{};
  // ---- group SOURCE (KEY_RIGID set false just before it)
  std::int32_t LS = 0;
  float CORRECTION = 0.0f;
  bool KEY_RIGID = false;
  // ---- group NONLIN
  std::int32_t N = 0;
  std::int32_t L_NL = 0;
  // ---- group REC
  std::int32_t MR = 0;

  // ---- derived scalars
  Text<17> JOB_NAME{};
  std::string LOG_FILE_NAME;
  Text<20> IN_FILE_NAME{};
  std::int32_t NZ = 0;
  std::int32_t NZ1 = 0;  // NZ - 1
  std::int32_t NZ2 = 0;  // NZ - 2
  float C0 = 0.0f;
  float C1 = 0.0f;
  float C2 = 0.0f;
  std::int32_t NSTF = 0;
  std::array<float, 9> CT{};  // CT[1..8]; element 0 unused
  std::array<float, 9> CB{};  // CB[1..8]
  std::array<float, 3> VT1{}, VT2{}, VB1{}, VB2{};
  float T1 = 0.0f;
  float T2 = 0.0f;
  std::vector<float> SPL_WORK = std::vector<float>(kSplWork + 1);  // [1..kSplWork]

  // ---- arrays
  OffsetArray<std::int32_t> IREC;  // 1..MR
  OffsetArray<float> U, V, EPS, SIG, ACC, EPS_OLD, SIG_OLD;  // 0..NZ
  OffsetArray<float> EPS2, SIG2;  // LS-4..LS-2
  OffsetArray<float> VCOEF;       // 0..NZ
  OffsetArray<float> GMOD;        // L_NL..NZ
  Table2<float> SYP, SYN, EYP, EYN, SLOPE, SYC;  // (0..N+1 | 0..N, 0..L_NL-1)
  OffsetArray<std::int32_t> IDIR, KSEG;          // 0..L_NL-1
  OffsetArray<bool> VIRGIN;                      // 0..L_NL-1
  OffsetArray<float> UINC0, UINC1, UINC2, UINC3, UINC4, UINC5;  // 1..max(NSTF,0)
  OffsetArray<float> PE_B, PE_A, PE_DECAY, PE_COEF;  // 0..TPML
  OffsetArray<float> PV_B, PV_A, PV_DECAY, PV_COEF;  // 0..TPML+1
  OffsetArray<float> PSI_E, PSI_V;                   // 0..TPML

  // ---- channels
  textio::OutChannel console;  // standard output
  textio::OutChannel log;      // 11
  textio::InChannel model;     // 14
  textio::OutChannel out_d;    // 21
  textio::OutChannel out_v;    // 22
  textio::OutChannel out_a;    // 32
  textio::OutChannel out_ss;   // 25
};

}  // namespace colsim
