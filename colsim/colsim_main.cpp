// The entry of colsim: the floating-point mode, the job name from the control
// file "ORVELLO", then the set-up phases in their fixed order, each followed
// by its console label, and the time loop.
#include "colsim/colsim_main.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "colsim/phases.h"
#include "textio/error.h"
#include "textio/freefmt.h"
#include "textio/platform.h"

namespace colsim {

namespace {

// A console label: a free-format record whose only item is the phase's name,
// written after the phase has returned. The log's records of the phase are
// handed to the system with it, so that a run killed during a later phase of
// the set-up (a long model file, a pipe that no one writes) keeps them.
void label(Files& f, std::string_view phase) {
  textio::FreeRecord(f.console).text(phase).end();
  f.log.flush();
}

// The run after the floating-point set-up: the control file and every other
// file are taken from the working directory.
void colsim_run(Store& s) {
  s.console.open_stdout();

  // JOB_NAME: the first 17 characters of the control file's first record,
  // blank-padded; the channel is closed right after the read.
  {
    textio::InChannel control;
    control.open(kUnitControl, "ORVELLO", textio::OpenStatus::old_file);
    std::string first = textio::read_record_text(control, s.JOB_NAME.size());
    s.JOB_NAME.fill(' ');
    std::copy_n(first.begin(), std::min(first.size(), s.JOB_NAME.size()), s.JOB_NAME.begin());
    control.close();
  }
  // The job name proper: JOB_NAME without its trailing blanks (leading
  // blanks belong to it).
  std::string_view job(s.JOB_NAME.data(), s.JOB_NAME.size());
  job = job.substr(0, job.find_last_not_of(' ') + 1);

  set_up(s, job);
  time_loop(s);
}

}  // namespace

void set_up(Store& s, std::string_view job_name) {
  read_open(s, job_name);
  label(s, "read_open");
  aux1(s);
  label(s, "aux1");
  alloc_nr(s);
  label(s, "alloc_nr");
  alloc_wavefield(s);
  label(s, "alloc_wavefield");
  read_model_par(s);
  label(s, "read_model_par");
  open_sr_file(s);
  label(s, "open_sr_file");
  pre_nr_coef1(s);
  label(s, "pre_nr_coef1");
  ppml(s);
  label(s, "ppml");
}

int colsim_main() {
  textio::set_flush_to_zero();
  return textio::run_program("colsim", [] {
    textio::open_standard_descriptors();
    // The store lives as long as the run; its arrays are on the heap.
    Store s;
    colsim_run(s);
  });
}

}  // namespace colsim
