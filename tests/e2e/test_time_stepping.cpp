// Whole runs of the example job LAYER and of variants of it: what the time
// loop leaves on the console, in the log and in the receiver files, and the
// jobs whose boundaries have no valid coefficients, refused before the first
// step.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "harness.h"

namespace {

// A fresh copy of examples/layer with replacements in LAYER.IN and whole
// lines of LAYER.MOD replaced, run once.
struct Job {
  harness::TempDir d;
  harness::Result r;
  Job(const std::vector<std::pair<std::string, std::string>>& in_edits,
      const std::vector<std::pair<int, std::string>>& model_lines = {}) {
    const std::filesystem::path src = std::filesystem::path(SOURCE_DIR) / "examples" / "layer";
    for (const char* f : {"ORVELLO", "LAYER.IN", "LAYER.MOD", "STF.DAT"})
      std::filesystem::copy_file(src / f, d.path() / f);
    edit("LAYER.IN", in_edits);
    // model lines replaced whole: line k holds node k
    std::string model = d.read("LAYER.MOD");
    for (const auto& [k, line] : model_lines) {
      std::size_t at = 0;
      for (int i = 0; i < k; ++i) at = model.find('\n', at) + 1;
      model.replace(at, model.find('\n', at) - at, line);
    }
    d.write("LAYER.MOD", model);
    r = d.run(COLSIM_EXE);
  }
  void edit(const std::string& name, const std::vector<std::pair<std::string, std::string>>& e) {
    std::string text = d.read(name);
    for (const auto& [from, to] : e) {
      const auto at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    d.write(name, text);
  }
  // The log after the echo of the last group: the set-up messages.
  std::string log_tail() const {
    const std::string log = d.read("LAYER.LOG");
    return log.substr(log.rfind(" /\r\n") + 4);
  }
};

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST(TimeStepping, ExampleJobRunsEveryStep) {
  Job run({{"MT2 = 5000", "MT2 = 200"}}, {});
  ASSERT_EQ(run.r.status, 0) << run.r.err << run.log_tail();
  EXPECT_EQ(run.r.err, "");
  // three console lines per step after the labels, one log line per step
  EXPECT_EQ(count(run.r.out, " CPU time: "), 200u);
  EXPECT_EQ(count(run.r.out, "CurreNt time: "), 200u);
  EXPECT_EQ(count(run.r.out, " ITILE="), 200u);
  EXPECT_NE(run.r.out.find(" ppml\r\n CPU time: "), std::string::npos);
  // (I6,1X,F10.2,1X,I4,I3,I3,I5,3I3,I4)
  const std::regex step_line(
      R"(\n[ \d]{5}\d [ \d]{6}\d\.\d\d [ \d]{3}\d[ \d]{2}\d[ \d]{2}\d[ \-\d]{4}\d)"
      R"([ \d]{2}\d[ \d]{2}\d[ \d]{2}\d[ \d]{3}\d\r)");
  const std::string log = run.d.read("LAYER.LOG");
  EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), step_line),
                          std::sregex_iterator()),
            200);
  EXPECT_NE(log.find("\r\n   200 "), std::string::npos);
  // every fifth step: 40 records of the time and the four receivers
  for (const char* f : {"LAYER_A.DAT", "LAYER_V.DAT", "LAYER_D.DAT"}) {
    const std::string rec = run.d.read(f);
    EXPECT_EQ(rec.size(), 40u * (5 * 13 + 2)) << f;
    EXPECT_EQ(rec.substr(0, 13), " 0.200000E-02") << f;
  }
  EXPECT_EQ(run.d.read("LAYER_SS.DAT").size(), 40u * (9 * 13 + 2));
}

TEST(TimeStepping, BoundariesWithoutValidCoefficientsAreRefused) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> in;
    std::vector<std::pair<int, std::string>> model;
    const char* record;
  };
  const Case cases[] = {
      {"type 3 top with OMG = 0", {{"KTTO = -1", "KTTO = 3"}}, {}, "INVALID JOB: OMG ="},
      {"type 6 bottom with WB = 1", {{"KTBO = 0", "KTBO = 6, WB = 1.0"}}, {}, "INVALID JOB: WB ="},
      {"damped layer with R = 0", {{"R = 0.001", "R = 0.0"}}, {}, "INVALID JOB: R ="},
      {"negative modulus under the top speed", {{"KTTO = -1", "KTTO = 2"}},
       {{0, "1800.0 -4.050000E+07"}}, "INVALID JOB: GMOD(0)*H*VCOEF(0)/DT ="},
      {"zero bottom speed for type 4", {{"KTBO = 0", "KTBO = 4"}},
       {{299, "2200.0 0.0"}},  // GMOD(MZ-1)
       "INVALID JOB: WAVE SPEED ="},
  };
  for (const auto& c : cases) {
    Job run(c.in, c.model);
    EXPECT_EQ(run.r.status, 1) << c.what << run.r.err;
    EXPECT_NE(run.log_tail().find(c.record), std::string::npos)
        << c.what << ": " << run.log_tail();
    EXPECT_EQ(count(run.r.out, " ITILE="), 0u) << c.what;  // refused before the first step
    EXPECT_EQ(run.d.read("LAYER_V.DAT"), "") << c.what;
  }
}

}  // namespace
