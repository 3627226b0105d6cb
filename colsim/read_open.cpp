// read_open: the log, the job's namelist file with its eight groups and the
// receiver list, the model file, and the requested output files.
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "colsim/checks.h"
#include "colsim/phases.h"
#include "textio/error.h"
#include "textio/freefmt.h"
#include "textio/namelist.h"

namespace colsim {

namespace {

using textio::FreeRecord;
using textio::NmlVar;

// The two texts of a failed inquiry; the one for the output files has 11
// blanks between EXECUTION and OF, the other 13.
constexpr std::string_view kInquireFailed13 =
    "ERROR HAS OCCURED DURING THE EXECUTION             OF THE INQUIRE STATEMENT.";
constexpr std::string_view kInquireFailed11 =
    "ERROR HAS OCCURED DURING THE EXECUTION           OF THE INQUIRE STATEMENT.";

// Whether a file exists: status 0 and exists, or a positive status (the
// operating system's error number) when the question itself fails. A name
// that holds a zero byte names no file. For a file that is to be read, a
// symbolic link counts as the file it leads to; for a file that is to be
// created, any directory entry of that name exists (a dangling link too,
// since creating the file would fail on it).
struct Inquiry {
  int status = 0;
  bool exists = false;
};
Inquiry inquire(const std::string& name, bool entry) {
  if (name.find('\0') != std::string::npos) return {};
  struct stat st {};
  int rc = entry ? ::lstat(name.c_str(), &st) : ::stat(name.c_str(), &st);
  if (rc == 0) return {0, true};
  if (errno == ENOENT || errno == ENOTDIR) return {};
  return {errno, false};
}

// A name held in a fixed-length text names the file without its trailing
// blanks (zero bytes are not blanks).
template <std::size_t N>
std::string file_name(const Text<N>& t) {
  std::string_view v(t.data(), N);
  return std::string(v.substr(0, v.find_last_not_of(' ') + 1));
}
template <std::size_t N>
std::string_view whole(const Text<N>& t) {
  return {t.data(), N};
}
template <std::size_t N>
textio::Item text_item(Text<N>& t) {
  return textio::item_text(t.data(), static_cast<std::int32_t>(N));
}

// One group: read from the job file, then echoed to the log.
void group(Store& s, textio::InChannel& job, std::string_view name,
           std::initializer_list<NmlVar> vars) {
  textio::NmlGroup g{name, std::span<const NmlVar>(vars.begin(), vars.size())};
  textio::read_namelist(job, g);
  textio::write_namelist(s.log, g);
}

// Checks an input file that must exist, named by the store variable var:
// a failed inquiry and a missing file each end the run with their record.
void require_input(Store& s, const std::string& name, std::string_view var,
                   std::string_view shown) {
  Inquiry q = inquire(name, false);
  if (q.status > 0) {
    FreeRecord(s.log).text(kInquireFailed13).text("IOSTAT (" + std::string(var) + ")=")
        .integer(q.status).end();
    end_run(s);
  }
  if (!q.exists) {
    FreeRecord(s.log).text(shown).text(" NOT FOUND").end();
    end_run(s);
  }
}

}  // namespace

void read_open(Store& s, std::string_view job_name) {
  const std::string job(job_name);

  // The log: replaced when an earlier run left one.
  s.LOG_FILE_NAME = job + ".LOG";
  if (s.LOG_FILE_NAME.find('\0') != std::string::npos) {
    throw textio::IoError(textio::ErrorKind::open_failed, kUnitLog, s.LOG_FILE_NAME, 0,
                          "the file name holds a zero byte");
  }
  // Every file of the job lies in the working directory: a job name with a
  // '/' would name files elsewhere.
  if (job.find('/') != std::string::npos) {
    throw textio::IoError(textio::ErrorKind::open_failed, kUnitLog, s.LOG_FILE_NAME, 0,
                          "a job name with '/' names a file outside the working directory");
  }
  s.log.open(kUnitLog, s.LOG_FILE_NAME, textio::OpenStatus::replace);
  FreeRecord(s.log).text("LOG_FILE: JOB_NAME =").text(job).end();

  // The job's namelist file, its name padded with blanks to 20 characters.
  const std::string in_name = job + ".IN";
  s.IN_FILE_NAME.fill(' ');
  in_name.copy(s.IN_FILE_NAME.data(), s.IN_FILE_NAME.size());
  require_input(s, in_name, "IN_FILE_NAME", whole(s.IN_FILE_NAME));

  textio::InChannel in;
  in.open(kUnitJob, in_name, textio::OpenStatus::old_file);
  using textio::item;
  group(s, in, "NAMES", {{"MO_FILE_NAME", text_item(s.MO_FILE_NAME)},
                         {"N_FILE_NAME", text_item(s.N_FILE_NAME)}});
  group(s, in, "KEYS", {{"KEY_TLA", item(s.KEY_TLA)},
                        {"KEY_TLV", item(s.KEY_TLV)},
                        {"KEY_TLD", item(s.KEY_TLD)},
                        {"KEY_TLSS", item(s.KEY_TLSS)},
                        {"KEY_GEN", item(s.KEY_GEN)}});
  if (!s.KEY_TLA && !s.KEY_TLV && !s.KEY_TLD && !s.KEY_TLSS) {
    FreeRecord(s.log).text(" NONE OF TL_ OUTPUT FILES IS REQUIRED").end();
    end_run(s);
  }
  s.IPAS1 = 1;
  group(s, in, "CONTROLDATA", {{"MT1", item(s.MT1)},
                               {"MT2", item(s.MT2)},
                               {"IPAS1", item(s.IPAS1)},
                               {"MZ", item(s.MZ)},
                               {"H", item(s.H)},
                               {"DT", item(s.DT)},
                               {"VEL", item(s.VEL)},
                               {"FMAX", item(s.FMAX)}});
  s.WB = 0.4f;
  s.R = 0.001f;
  s.SF = 0.0f;
  s.TAU = 1.5f;
  s.WC = 0.0f;
  s.POW = 2.0f;
  group(s, in, "NONREF", {{"OMG", item(s.OMG)},
                          {"WB", item(s.WB)},
                          {"KTTO", item(s.KTTO)},
                          {"KTBO", item(s.KTBO)},
                          {"TPML", item(s.TPML)},
                          {"R", item(s.R)},
                          {"TAU", item(s.TAU)},
                          {"POW", item(s.POW)},
                          {"SF", item(s.SF)},
                          {"WC", item(s.WC)}});
  group(s, in, "TXT", {{"TEXT", text_item(s.TEXT)}});
  s.KEY_RIGID = false;
  group(s, in, "SOURCE", {{"LS", item(s.LS)},
                          {"CORRECTION", item(s.CORRECTION)},
                          {"KEY_RIGID", item(s.KEY_RIGID)}});
  group(s, in, "NONLIN", {{"N", item(s.N)}, {"L_NL", item(s.L_NL)}});
  group(s, in, "REC", {{"MR", item(s.MR)}});

  // The receiver list begins on the record after the one that ends REC.
  if (int st = s.IREC.allocate(1, s.MR)) {
    FreeRecord(s.log).text("  ALLOCATION ERROR R_O_02, STAT=").integer(st).end();
    end_run(s);
  }
  if (s.MR > 0) textio::read_free(in, {textio::items(s.IREC.data(), s.MR)});
  in.close();

  check_job(s);

  // The model file stays open for read_model_par. Its open may wait (a pipe
  // is read whole there): the log's records so far are handed over first.
  const std::string model_name = file_name(s.MO_FILE_NAME);
  require_input(s, model_name, "MO_FILE_NAME", whole(s.MO_FILE_NAME));
  s.log.flush();
  s.model.open(kUnitModel, model_name, textio::OpenStatus::old_file);

  // The requested output files, in this order; each must not exist yet.
  struct Output {
    bool wanted;
    const char* suffix;
    int unit;
    textio::OutChannel& ch;
  };
  const Output outputs[] = {{s.KEY_TLD, "_D.DAT", kUnitDisp, s.out_d},
                            {s.KEY_TLV, "_V.DAT", kUnitVel, s.out_v},
                            {s.KEY_TLA, "_A.DAT", kUnitAcc, s.out_a},
                            {s.KEY_TLSS, "_SS.DAT", kUnitStrainStress, s.out_ss}};
  for (const Output& o : outputs) {
    if (!o.wanted) continue;
    const std::string name = job + o.suffix;
    Inquiry q = inquire(name, true);
    if (q.status > 0) {
      // The output files have no store variable for their names: the label
      // names the file itself.
      FreeRecord(s.log).text(kInquireFailed11).text("IOSTAT (" + name + ")=").integer(q.status)
          .end();
      end_run(s);
    }
    if (q.exists) {
      FreeRecord(s.log).text(name).text(" EXISTS").end();
      end_run(s);
    }
    o.ch.open(o.unit, name, textio::OpenStatus::new_file, textio::FileRole::result);
  }
}

}  // namespace colsim
