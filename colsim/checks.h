// The own checks of colsim: each writes one free-format record to the log
// and ends the run (throws textio::RunEnd{1}).
#pragma once

#include <cstdint>
#include <string_view>

#include "colsim/store.h"

namespace colsim {

// Ends the run after its log record.
[[noreturn]] void end_run(Files& f);
// The record " INVALID JOB: <name> =", the value in its free-format field,
// " NEEDS <needs>", for a job parameter, a model value or the source file
// outside the range a later phase relies on; then the run ends.
[[noreturn]] void refuse_int(Files& f, std::string_view name, std::int32_t value,
                             std::string_view needs);
[[noreturn]] void refuse_real(Files& f, std::string_view name, float value,
                              std::string_view needs);
// The record " RESULT NOT FINITE: STEP <itile>, <file>, NODE <node>" for a
// receiver record that would hold a value that is not finite; then the run
// ends.
[[noreturn]] void refuse_result(Files& f, std::int32_t itile, const textio::OutChannel& file,
                                std::int32_t node);
// The job's own ranges, checked by read_open once the groups and the
// receiver list are read.
void check_job(Store& s);

}  // namespace colsim
