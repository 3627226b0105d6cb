// The ways a run ends early keep what was written: a write that fails (a
// full disk: /dev/full behind the log, the console or "output.txt", or a
// file-size limit on the receiver files) ends the run with the standard
// error report naming the unit and the file and exit status 2, never a
// silent success; and before the report, the console lines, the log and the
// other files receive every record written before the failure, and the file
// whose write failed is cut back to its last whole record. A run that fails
// (exit status 1 or 2) removes the result files it created that hold no
// record, so that they do not block its rerun.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "e2e/records.h"

namespace {

const std::string kFull = "text \"No space left on device\"\n";

// A copy of the example job, with replacements in LAYER.IN.
void write_layer(const harness::TempDir& d,
                 const std::vector<std::pair<std::string, std::string>>& edits) {
  const std::filesystem::path src = std::filesystem::path(SOURCE_DIR) / "examples" / "layer";
  for (const char* f : {"ORVELLO", "LAYER.IN", "LAYER.MOD", "STF.DAT"}) {
    std::filesystem::copy_file(src / f, d.path() / f);
  }
  std::string in = d.read("LAYER.IN");
  for (const auto& [from, to] : edits) {
    const auto at = in.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    in.replace(at, from.size(), to);
  }
  d.write("LAYER.IN", in);
}

void write_strainpath(const harness::TempDir& d) {
  d.write("input.txt", "2\n&PARAMETRE EY = 0, 1, 3, 7, SY = 0, 4, 6, 7 /\n");
  d.write("deformacia.txt", "0\n0.5\n2\n5\n4\n");
}

// Runs exe in dir with standard input from /dev/null, standard output to
// `out` (a name in dir or a device) and standard error to "err.txt", or with
// `merged`, both to "out.txt" in the order written. prefix: shell commands
// run before it, such as a file-size limit.
struct Outcome {
  int status = -1;
  std::string out, err;
};
Outcome run(const harness::TempDir& d, const char* exe, const std::string& prefix = {},
        const std::string& out = "out.txt", bool merged = false) {
  const std::string cmd = "cd '" + d.path().string() + "' && " + prefix + " '" + exe +
                          "' < /dev/null > " + out + (merged ? " 2>&1" : " 2> err.txt");
  const int st = std::system(cmd.c_str());
  Outcome r;
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = d.read("out.txt");
  r.err = d.read("err.txt");
  return r;
}

// A limit on the size of every file the run writes (200 blocks); a write
// beyond it fails with "File too large" instead of ending the process.
const std::string kFileLimit = "trap '' XFSZ; ulimit -f 200;";

// The same in bytes, for the runs this process starts while the object
// lives (the soft limit; this process writes no file meanwhile). The runs
// need kIgnoreLimitSignal before them.
class ByteLimit {
 public:
  explicit ByteLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    rlimit l = before_;
    l.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &l);
  }
  ~ByteLimit() { setrlimit(RLIMIT_FSIZE, &before_); }
  ByteLimit(const ByteLimit&) = delete;
  ByteLimit& operator=(const ByteLimit&) = delete;

 private:
  rlimit before_{};
};
const std::string kIgnoreLimitSignal = "trap '' XFSZ;";

// The start of `whole` that ends at its last record end at or before `limit`
// bytes.
std::string fits(const std::string& whole, std::size_t limit) {
  const std::size_t lf = whole.rfind('\n', limit - 1);
  return lf == std::string::npos ? std::string() : whole.substr(0, lf + 1);
}

TEST(FailedWrite, EndsWithTheReportNamingTheUnitAndTheFile) {
  struct Case {
    const char* what;
    const char* exe;
    std::function<void(const harness::TempDir&)> set_up;
    std::string prefix, out;
    std::string err;
  };
  // Every file limited to 1 KiB: the log's first records, the echo of the
  // job's groups, go beyond it, the report does not. (A link to /dev/full in
  // the log's place would be replaced by the log.)
  const std::string log_full = "trap '' XFSZ; ulimit -f 1;";
  const std::string log_failed =
      "colsim: error: write failed: unit 11, file \"LAYER.LOG\", text \"File too large\"\n";
  const auto short_job = [](const harness::TempDir& d) {
    write_layer(d, {{"MT2 = 5000", "MT2 = 20"}});
  };
  const Case cases[] = {
      {"colsim, the log beyond the file-size limit, a whole job", COLSIM_EXE, short_job, log_full,
       "out.txt", log_failed},
      {"colsim, the log beyond the file-size limit, a job its own check refuses", COLSIM_EXE,
       [&](const harness::TempDir& d) {
         write_layer(d, {{"'LAYER.MOD'", "'NO.MOD'"}});
       },
       log_full, "out.txt", log_failed},
      {"colsim, the console on a full disk", COLSIM_EXE, short_job, "", "/dev/full",
       "colsim: error: write failed: unit 6, file \"standard output\", " + kFull},
      {"colsim, the strain and stress file beyond the file-size limit", COLSIM_EXE,
       [](const harness::TempDir& d) { write_layer(d, {{"IPAS1 = 5", "IPAS1 = 1"}}); },
       kFileLimit, "out.txt",
       "colsim: error: write failed: unit 25, file \"LAYER_SS.DAT\", text \"File too large\"\n"},
      {"strainpath, output.txt on a full disk", STRAINPATH_EXE,
       [](const harness::TempDir& d) {
         write_strainpath(d);
         std::filesystem::create_symlink("/dev/full", d.file("output.txt"));
       },
       "", "out.txt", "strainpath: error: write failed: unit 3, file \"output.txt\", " + kFull},
      {"strainpath, the console on a full disk", STRAINPATH_EXE, write_strainpath, "",
       "/dev/full", "strainpath: error: write failed: unit 6, file \"standard output\", " + kFull},
  };
  for (const Case& c : cases) {
    harness::TempDir d;
    c.set_up(d);
    const Outcome r = run(d, c.exe, c.prefix, c.out);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}

// The strain and stress file fills up in step K: the console lines of steps
// 1..K come before the report in the one stream they share, the log holds
// the step lines 1..K, and the acceleration, velocity and displacement
// files, written before it in step K, a record of every step 1..K.
TEST(WaysOut, RecordsBeforeAFailedWriteAreKeptAndTheReportComesLast) {
  harness::TempDir d;
  write_layer(d, {{"IPAS1 = 5", "IPAS1 = 1"}});
  Outcome r;
  {
    const ByteLimit limit(200 * 1024);
    r = run(d, COLSIM_EXE, kIgnoreLimitSignal, "out.txt", true);
  }
  EXPECT_EQ(r.status, 2);
  const std::string report =
      "colsim: error: write failed: unit 25, file \"LAYER_SS.DAT\", text \"File too large\"\n";
  ASSERT_GT(r.out.size(), report.size());
  ASSERT_EQ(r.out.substr(r.out.size() - report.size()), report);
  const std::vector<std::string> console =
      records::split(r.out.substr(0, r.out.size() - report.size()), "console");
  long k = 0;
  for (const std::string& line : console) {
    if (line.rfind(" ITILE=", 0) == 0) {
      EXPECT_EQ(std::stol(line.substr(7)), ++k);
    }
  }
  ASSERT_GT(k, 100);
  EXPECT_EQ(console.back(), " ITILE=" + std::string(12 - std::to_string(k).size(), ' ') +
                                std::to_string(k));

  const std::vector<std::string> log = records::split(d.read("LAYER.LOG"), "LAYER.LOG");
  ASSERT_GE(log.size(), static_cast<std::size_t>(k));
  for (long i = 1; i <= k; ++i) {
    const std::string& line = log[log.size() - static_cast<std::size_t>(k - i) - 1];
    EXPECT_EQ(std::stol(line.substr(0, 6)), i);
  }
  for (const char* name : {"LAYER_A.DAT", "LAYER_V.DAT", "LAYER_D.DAT"}) {
    EXPECT_EQ(records::split(d.read(name), name).size(), static_cast<std::size_t>(k)) << name;
  }
  // The file that filled up holds the whole records that fitted under the
  // limit, the first 1721 of the run, and nothing of the next.
  const std::string ss = d.read("LAYER_SS.DAT");
  EXPECT_EQ(ss.size(), 1721u * 119u);
  EXPECT_EQ(records::split(ss, "LAYER_SS.DAT").size(), 1721u);
}

// A write that fails part-way through a hand-over of many records: the file
// is cut back to the end of the last record that reached it whole, for the
// receiver files, the log and "output.txt" alike; every other file of the
// run ends at a whole record too, and the run ends with the report and exit
// status 2. Where the file-size limit's signal is not ignored, it ends the
// run (as the shell shows, 128 + SIGXFSZ), after the cut. The same job run
// without the limit shows where its records end.
TEST(FailedWrite, TheFileIsCutBackToItsLastWholeRecord) {
  struct Case {
    const char* what;
    const char* exe;
    std::function<void(const harness::TempDir&)> set_up;
    rlim_t limit;
    std::string out;          // the console
    std::string failed;       // the file whose write failed
    bool same_bytes;          // its records are those of the whole run, byte for byte
    std::vector<std::string> files;  // every file the run writes
    std::string err;
    std::string prefix = kIgnoreLimitSignal;
    int status = 2;
  };
  const auto layer = [](std::vector<std::pair<std::string, std::string>> edits) {
    return [edits](const harness::TempDir& d) { write_layer(d, edits); };
  };
  std::string history;
  for (int i = 0; i < 2000; ++i) history += std::to_string(i % 10) + "\n";
  const std::vector<std::string> layer_files = {"LAYER.LOG", "LAYER_A.DAT", "LAYER_V.DAT",
                                                "LAYER_D.DAT", "LAYER_SS.DAT", "out.txt"};
  const Case cases[] = {
      {"colsim, the strain and stress file", COLSIM_EXE, layer({{"IPAS1 = 5", "IPAS1 = 1"}}),
       150000, "out.txt", "LAYER_SS.DAT", true, layer_files,
       "colsim: error: write failed: unit 25, file \"LAYER_SS.DAT\", text \"File too large\"\n"},
      {"colsim, the strain and stress file, the limit's signal not ignored", COLSIM_EXE,
       layer({{"IPAS1 = 5", "IPAS1 = 1"}}), 150000, "out.txt", "LAYER_SS.DAT", true, layer_files,
       "", "ulimit -c 0;", 128 + SIGXFSZ},
      {"colsim, the log (the console elsewhere)", COLSIM_EXE,
       layer({{"KEY_TLA = T, KEY_TLV = T, KEY_TLD = T, KEY_TLSS = T", "KEY_TLD = T"}}), 50000,
       "/dev/null", "LAYER.LOG", false, {"LAYER.LOG", "LAYER_D.DAT"},
       "colsim: error: write failed: unit 11, file \"LAYER.LOG\", text \"File too large\"\n"},
      {"strainpath, output.txt", STRAINPATH_EXE,
       [&](const harness::TempDir& d) {
         d.write("input.txt", "2\n&PARAMETRE EY = 0, 1, 3, 7, SY = 0, 4, 6, 7 /\n");
         d.write("deformacia.txt", history);
       },
       10000, "out.txt", "output.txt", true, {"output.txt", "out.txt"},
       "strainpath: error: write failed: unit 3, file \"output.txt\", text \"File too large\"\n"},
  };
  for (const Case& c : cases) {
    harness::TempDir whole, d;
    c.set_up(whole);
    ASSERT_EQ(run(whole, c.exe, "", c.out).status, 0) << c.what;
    c.set_up(d);
    Outcome r;
    {
      const ByteLimit limit(c.limit);
      r = run(d, c.exe, c.prefix, c.out);
    }
    EXPECT_EQ(r.status, c.status) << c.what;
    if (c.status == 2) {
      EXPECT_EQ(r.err, c.err) << c.what;
    } else {
      // No report: only the shell's words on the signal.
      EXPECT_EQ(r.err.find("colsim"), std::string::npos) << c.what << ": " << r.err;
    }
    const std::string want = fits(whole.read(c.failed), c.limit);
    const std::string got = d.read(c.failed);
    ASSERT_GT(want.size(), 0u) << c.what;
    EXPECT_EQ(got.size(), want.size()) << c.what;
    if (c.same_bytes) {
      EXPECT_TRUE(got == want) << c.what << ": not the first records of the run";
    }
    for (const std::string& f : c.files) {
      ASSERT_TRUE(d.exists(f)) << c.what << ": " << f;
      records::split(d.read(f), std::string(c.what) + ": " + f);
    }
  }
}

// A run that fails (exit status 1 or 2) removes the result files that it
// created and that hold no record, and leaves every other file as it is: a
// result file with records, one that was there before the run, and the log.
// The rerun of a job refused for a missing source file is not refused for
// the result files of the run before.
TEST(FailedRun, RemovesTheEmptyResultFilesItCreatedAndNothingElse) {
  constexpr long kAbsent = -1, kSome = -2;  // not there; there, with records
  struct Case {
    const char* what;
    const char* exe;
    std::function<void(const harness::TempDir&)> set_up;
    rlim_t limit;  // 0: none
    int status;
    std::vector<std::pair<std::string, long>> files;  // name, records (or kAbsent)
  };
  const auto short_job = [](const harness::TempDir& d) {
    write_layer(d, {{"MT2 = 5000", "MT2 = 20"}});
  };
  const std::vector<std::pair<std::string, long>> no_results = {
      {"LAYER_A.DAT", kAbsent}, {"LAYER_V.DAT", kAbsent}, {"LAYER_D.DAT", kAbsent},
      {"LAYER_SS.DAT", kAbsent}};
  const auto with_log = [](std::vector<std::pair<std::string, long>> files, long log) {
    files.push_back({"LAYER.LOG", log});
    return files;
  };
  const Case cases[] = {
      {"colsim refuses the job: no source file", COLSIM_EXE,
       [&](const harness::TempDir& d) {
         short_job(d);
         std::filesystem::remove(d.file("STF.DAT"));
       },
       0, 1, with_log(no_results, kSome)},
      {"colsim ends with a read error in the set-up", COLSIM_EXE,
       [&](const harness::TempDir& d) {
         short_job(d);
         d.write("LAYER.MOD", "x\n");
       },
       0, 2, with_log(no_results, kSome)},
      {"colsim: the strain and stress file's first record does not fit, the others' do",
       COLSIM_EXE,
       [](const harness::TempDir& d) {
         std::string list;
         for (int k = 0; k < 100; ++k) list += std::to_string(k) + (k % 10 == 9 ? "\n" : " ");
         write_layer(d,
                     {{"MT2 = 5000", "MT2 = 5"}, {"MR = 4", "MR = 100"}, {"0 30 60 200\n", list}});
       },
       2000, 2,
       {{"LAYER_A.DAT", 1}, {"LAYER_V.DAT", 1}, {"LAYER_D.DAT", 1}, {"LAYER_SS.DAT", kAbsent},
        {"LAYER.LOG", kSome}}},
      {"strainpath refuses the curve", STRAINPATH_EXE,
       [](const harness::TempDir& d) {
         d.write("input.txt", "0\n&PARAMETRE EY = 0, 1, SY = 0, 4 /\n");
         d.write("deformacia.txt", "0\n1\n");
       },
       0, 1, {{"output.txt", kAbsent}}},
      {"strainpath without input.txt", STRAINPATH_EXE, [](const harness::TempDir&) {}, 0, 2,
       {{"output.txt", kAbsent}}},
      {"strainpath refuses the curve; the empty output.txt was there before", STRAINPATH_EXE,
       [](const harness::TempDir& d) {
         d.write("input.txt", "0\n&PARAMETRE EY = 0, 1, SY = 0, 4 /\n");
         d.write("deformacia.txt", "0\n1\n");
         d.write("output.txt", "");
       },
       0, 1, {{"output.txt", 0}}},
  };
  for (const Case& c : cases) {
    harness::TempDir d;
    c.set_up(d);
    Outcome r;
    if (c.limit > 0) {
      const ByteLimit limit(c.limit);
      r = run(d, c.exe, kIgnoreLimitSignal, "/dev/null");
    } else {
      r = run(d, c.exe, "", "/dev/null");
    }
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    for (const auto& [name, count] : c.files) {
      if (count == kAbsent) {
        EXPECT_FALSE(d.exists(name)) << c.what << ": " << name << " is left behind";
      } else {
        ASSERT_TRUE(d.exists(name)) << c.what << ": " << name;
        const long n = static_cast<long>(records::split(d.read(name), name).size());
        if (count == kSome) {
          EXPECT_GT(n, 0) << c.what << ": " << name;
        } else {
          EXPECT_EQ(n, count) << c.what << ": " << name;
        }
      }
    }
  }

  // The rerun of the refused job, once its source file is there, runs.
  harness::TempDir d;
  short_job(d);
  const std::filesystem::path src = std::filesystem::path(SOURCE_DIR) / "examples" / "layer";
  std::filesystem::remove(d.file("STF.DAT"));
  ASSERT_EQ(run(d, COLSIM_EXE, "", "/dev/null").status, 1);
  std::filesystem::remove(d.file("STF.DAT"));
  std::filesystem::copy_file(src / "STF.DAT", d.path() / "STF.DAT");
  const Outcome rerun = run(d, COLSIM_EXE, "", "/dev/null");
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_EQ(records::split(d.read("LAYER_D.DAT"), "LAYER_D.DAT").size(), 4u);
}

// A read error deep in the set-up: the labels of the phases before it, then
// the report, in the one stream they share; the log keeps every echo.
TEST(WaysOut, ReportOfAReadErrorComesAfterTheConsoleLines) {
  harness::TempDir d;
  write_layer(d, {});
  std::string model = d.read("LAYER.MOD");
  model.replace(model.find("4.050000E+07", model.find('\n', model.find('\n') + 1)), 12, "4.05OOOOE+07");
  d.write("LAYER.MOD", model);
  const Outcome r = run(d, COLSIM_EXE, "", "out.txt", true);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out,
            " read_open\r\n aux1\r\n alloc_nr\r\n alloc_wavefield\r\n"
            "colsim: error: value is not a number of its kind: unit 14, file \"LAYER.MOD\", "
            "record 3, text \"4.05OOOOE+07\"\n");
  const std::string log = d.read("LAYER.LOG");
  const std::string rec_echo = " &REC\r\n MR      =           4\r\n /\r\n";
  ASSERT_GE(log.size(), rec_echo.size());
  EXPECT_EQ(log.substr(log.size() - rec_echo.size()), rec_echo);
}

}  // namespace
