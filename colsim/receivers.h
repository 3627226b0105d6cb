// The receiver records: the time ITILE*DT, then the value (or the pair) of
// each receiver 1..MR, in the fields of (250(1X,E12.6)), one record per
// call into the file's channel.
#pragma once

#include <cstdint>

#include "colsim/store.h"
#include "textio/channel.h"

namespace colsim {

// Before the records of an output step: when a requested record of the step
// would hold a value that is not finite, ends the run (refuse_result) with
// no record of the step written. Files in the order of the writers, then
// receivers in the order of the list.
void check_receivers(Store& s, std::int32_t itile);

void write_tla(const Column& c, textio::OutChannel& out, std::int32_t itile);  // ACC
void write_tlv(const Column& c, textio::OutChannel& out, std::int32_t itile);  // V
void write_tld(const Column& c, textio::OutChannel& out, std::int32_t itile);  // U
// EPS in per cent and SIG in thousands of its unit
void write_tlss(const Column& c, textio::OutChannel& out, std::int32_t itile);

}  // namespace colsim
