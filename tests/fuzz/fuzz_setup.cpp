// A whole colsim set-up from one input: the input is cut at the lines "%%"
// into the namelist groups of the job file, the receiver list that follows
// them, the model file "MODEL" and "STF.DAT" (a part that is not there is a
// file that is not there). The files are written to a scratch directory
// that is the working directory of the process, and the run goes through
// read_open and every set-up phase, then a few time steps. Every run must
// end normally, with an own check (RunEnd with status 1 and its log record)
// or with the standard error report (IoError); standard input is /dev/null,
// so the spline's wait after a zero-width interval does not block.
//
// The run: the program's set_up and time loop after the control file. The
// job name is fixed ("job"), so every file the run writes lies in the
// scratch directory. The time loop is held to a budget of node-steps, so a
// job of many steps stays a quick case.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "colsim/phases.h"
#include "fuzz/memory_limit.h"
#include "fuzz/scratch_dir.h"
#include "textio/error.h"

namespace {

constexpr std::int64_t kStepBudget = 200000;  // node-steps of the time loop

void run(colsim::Store& s) {
  s.console.open_stdout();
  colsim::set_up(s, "job");
  const std::int64_t nodes = std::int64_t{s.NZ} + 1;
  const std::int64_t steps = nodes > 0 ? kStepBudget / nodes : 0;
  if (steps == 0) return;
  if (std::int64_t{s.MT2} - s.MT1 + 1 > steps) {
    s.MT2 = static_cast<std::int32_t>(std::int64_t{s.MT1} + steps - 1);
  }
  colsim::time_loop(s);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratch::enter("colsim_fuzz_setup");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t cut = in.find("\n%%\n");
    parts.push_back(in.substr(0, cut));
    if (cut == std::string_view::npos) break;
    in.remove_prefix(cut + 4);
  }
  scratch::clear();
  std::string job(parts[0]);
  job += '\n';
  if (parts.size() > 1) job += parts[1];
  scratch::write_file("job.IN", job);
  if (parts.size() > 2) scratch::write_file("MODEL", parts[2]);
  if (parts.size() > 3) scratch::write_file("STF.DAT", parts[3]);

  colsim::Store s;
  try {
    run(s);
  } catch (const textio::RunEnd& e) {
    if (e.status != 1) std::abort();
  } catch (const textio::IoError& e) {
    if (*e.what() == '\0') std::abort();
  } catch (const std::bad_alloc&) {
    // The source phase's arrays: memory exhausted, reported as such.
  }
  return 0;
}
