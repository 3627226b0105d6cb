// The ways a run ends early keep what was written: a write that fails (a
// full disk: /dev/full behind the log, the console or "output.txt", or a
// file-size limit on the receiver files) ends the run with the standard
// error report naming the unit and the file and exit status 2, never a
// silent success; and before the report, the console lines, the log and the
// other files receive every record written before the failure.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.h"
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
  const Outcome r = run(d, COLSIM_EXE, kFileLimit, "out.txt", true);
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
  // The file that filled up holds what fitted under the limit.
  EXPECT_GT(std::filesystem::file_size(d.file("LAYER_SS.DAT")), 0u);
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
