// strainpath end to end: the built program in a fresh directory with its
// three files; "output.txt" and the console compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace {

// The worked backbone: NLAST = 2, points (0,0), (1,4), (3,6), (7,7).
const std::string kCurve = "2\n&PARAMETRE EY = 0, 1, 3, 7, SY = 0, 4, 6, 7 /\n";
const std::string kHistory = "0\n0.5\n2\n5\n4\n2\n3\n6\n9\n";

std::string rec(const std::string& s) { return s + "\r\n"; }
// The records of the worked history, in the free-format general form.
const std::string kOut[] = {
    rec("  0.0000000E+00  0.0000000E+00"), rec("  0.5000000       2.000000    "),
    rec("   2.000000       5.000000    "), rec("   5.000000       6.500000    "),
    rec("   4.000000       2.500000    "), rec("   2.000000      -2.500000    "),
    rec("   3.000000       1.500000    "), rec("   6.000000       6.750000    "),
    rec("   9.000000       7.500000    "),
};
std::string first(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kOut[i];
  return s;
}

harness::Result run(const harness::TempDir& dir, const std::string& curve,
                    const std::string& history) {
  dir.write("input.txt", curve);
  dir.write("deformacia.txt", history);
  return dir.run(STRAINPATH_EXE);
}

// The console record " Cas programu:", a 15-column real, " sekund".
void expect_time_record(const std::string& out) {
  ASSERT_EQ(out.size(), 14u + 15u + 7u + 2u) << out;
  EXPECT_EQ(out.substr(0, 14), " Cas programu:");
  EXPECT_EQ(out.substr(29), " sekund\r\n");
}

TEST(Strainpath, HistoriesGiveTheWorkedStresses) {
  struct Case {
    const char* what;
    std::string history;
    std::string output;
  } cases[] = {
      {"worked history", kHistory, first(9)},
      {"first value replaced by 0", "3\n0.5\n2\n5\n4\n2\n3\n6\n9\n", first(9)},
      {"blank lines pass", "\n0\n\n  \n0.5\r\n2\n5\n4\n\n2\n3\n6\n9", first(9)},
      {"single value", "7.5\n", first(1)},
      // Four records hold a value, so four entries: 0, 0.5, 2 and 5; the
      // last value of the file is not read.
      {"record with two values", "0\n0.5 2\n5\n4\n", first(4)},
  };
  for (const Case& c : cases) {
    harness::TempDir dir;
    harness::Result r = run(dir, kCurve, c.history);
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(dir.read("output.txt"), c.output) << c.what;
    expect_time_record(r.out);
  }
}

TEST(Strainpath, CurveWhosePointZeroIsNotTheOrigin) {
  // SY(0) = 1: the virgin stress is still SLOPE(0)*EPS (slope 3), and each
  // reversal starts the new branch at the previous stress shifted by twice
  // SY(0): 6.5 - 2 at the reversal to unloading, -2.5 + 2 at the one to
  // loading.
  harness::TempDir dir;
  harness::Result r = run(dir, "2\n&PARAMETRE EY = 0, 1, 3, 7, SY = 1, 4, 6, 7 /\n", kHistory);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("output.txt"),
            kOut[0] + rec("  0.5000000       1.500000    ") + kOut[2] + kOut[3] +
                rec("   4.000000       1.500000    ") + kOut[5] +
                rec("   3.000000       2.500000    ") + kOut[7] + kOut[8]);
}

TEST(Strainpath, FlatLastSegmentIsFollowed) {
  harness::TempDir dir;
  harness::Result r = run(dir, "2\n&parametre sy(0) = 0, 4, 6, 6, ey = 0 1 3 7 /\n", "0\n2\n9\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("output.txt"), kOut[0] + kOut[2] + rec("   9.000000       6.000000    "));
}

TEST(Strainpath, EmptyHistoryWritesEmptyOutput) {
  harness::TempDir dir;
  dir.write("output.txt", "old results\r\n");
  harness::Result r = run(dir, kCurve, "\n  \n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("output.txt"), "");
  expect_time_record(r.out);
}

// "output.txt" is opened like the other two files, existing or not: a run
// that ends before its first record leaves the earlier results as they were,
// and a finished run replaces them whole, however long they were.
TEST(Strainpath, EarlierOutputSurvivesAFailedRunAndIsReplacedByAFinishedOne) {
  harness::TempDir dir;
  const std::string earlier = "earlier results, longer than the new ones\r\n" + first(9) + first(9);
  dir.write("output.txt", earlier);
  harness::Result failed = run(dir, "2\n", kHistory);
  EXPECT_EQ(failed.status, 2) << failed.err;
  EXPECT_EQ(dir.read("output.txt"), earlier);
  harness::Result refused = run(dir, "0\n&PARAMETRE EY = 0, 1, SY = 0, 4 /\n", kHistory);
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_EQ(dir.read("output.txt"), earlier);
  harness::Result done = run(dir, kCurve, kHistory);
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(dir.read("output.txt"), first(9));
}

TEST(Strainpath, RefusesCurveTheLawCannotFollow) {
  struct Case {
    const char* what;
    std::string curve;
    std::string names;  // a part of the message
  } cases[] = {
      {"NLAST 0", "0\n&PARAMETRE EY = 0, 1, SY = 0, 4 /\n", "NLAST = 0"},
      {"NLAST negative", "-3\n&PARAMETRE /\n", "NLAST = -3"},
      {"equal strains", "2\n&PARAMETRE EY = 0, 1, 1, 7, SY = 0, 4, 6, 7 /\n", "EY(1) = EY(2)"},
      {"zero slope", "2\n&PARAMETRE EY = 0, 1, 3, 7, SY = 0, 4, 4, 7 /\n", "segment 1"},
      {"EY(3) unassigned", "2\n&PARAMETRE EY = 0, 1, 3, SY = 0, 4, 6, 7 /\n",
       "EY(3) is not assigned"},
      {"SY(0) unassigned", "2\n&PARAMETRE EY = 0, 1, 3, 7, SY(1) = 4, 6, 7 /\n",
       "SY(0) is not assigned"},
      {"infinite slope", "2\n&PARAMETRE EY = 0, 1, 3, 3.00001, SY = 0, 4, 6, 3e38 /\n",
       "segment 2"},
  };
  for (const Case& c : cases) {
    harness::TempDir dir;
    harness::Result r = run(dir, c.curve, kHistory);
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err.rfind("strainpath: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("\"input.txt\""), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.what << ": one line: " << r.err;
    EXPECT_EQ(dir.read("output.txt"), "") << c.what;
  }
}

// The first stress that is not finite ends the run: one line on standard
// error names the history entry, "output.txt" keeps the records before it.
TEST(Strainpath, StressThatIsNotFiniteEndsTheRun) {
  // Slopes 10 and 10: the strain 1e38 on segment 1 gives a stress of 1e39.
  harness::TempDir dir;
  harness::Result r =
      run(dir, "1\n&PARAMETRE EY = 0, 1, 2, SY = 0, 10, 20 /\n", "0\n0.5\n2\n1e38\n3\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "strainpath: stress not finite at EPS(3) = 1e+38, value 4 of \"deformacia.txt\"\n");
  EXPECT_EQ(dir.read("output.txt"), kOut[0] + rec("  0.5000000       5.000000    ") +
                                        rec("   2.000000       20.00000    "));
}

TEST(Strainpath, ReadErrorsEndWithTheErrorReport) {
  struct Case {
    const char* what;
    std::string curve, history;
    std::string report;
  } cases[] = {
      {"input.txt missing", "", kHistory, "end of file: unit 1, file \"input.txt\""},
      {"group missing", "2\n", kHistory, "namelist group not found: unit 1, file \"input.txt\""},
      {"bad strain", kCurve, "0\n0.5\n2,x\n5\n",
       "value is not a number of its kind: unit 2, file \"deformacia.txt\", record 3"},
      {"unknown name", "2\n&PARAMETRE EY = 0, 1, 3, 7, SX = 0 /\n", kHistory,
       "unit 1, file \"input.txt\""},
  };
  for (const Case& c : cases) {
    harness::TempDir dir;
    if (!c.curve.empty()) dir.write("input.txt", c.curve);
    dir.write("deformacia.txt", c.history);
    harness::Result r = dir.run(STRAINPATH_EXE);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_EQ(r.err.rfind("strainpath: error: ", 0), 0u) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.report), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(dir.read("output.txt"), "") << c.what;
  }
}

// A curve of NLAST + 2 points takes 2 (NLAST + 2) values in the group, each
// at least a character and a separator: an NLAST that the bytes after the
// group's name cannot hold is refused before its arrays are allocated (under
// a memory limit they would not fit in), and one they can hold is read.
TEST(Strainpath, RefusesAnNlastTheFileCannotHold) {
  const std::string four = " EY = 0, 1, 3, 7, SY = 0, 4, 6, 7 /\n";  // 36 bytes
  const auto refused = [](const std::string& nlast, const std::string& values, std::size_t bytes) {
    return "strainpath: invalid curve in \"input.txt\": NLAST = " + nlast + ", needs " + values +
           " values in group PARAMETRE (EY and SY, 0 to NLAST + 1), more than the " +
           std::to_string(bytes) + " bytes after its name can hold\n";
  };
#ifdef COLSIM_ASAN
  const std::string limit;
#else
  const std::string limit = "ulimit -v 300000;";
#endif
  struct Case {
    const char* what;
    std::string curve;
    int status;
    std::string err;
    std::string prefix = {};
  } cases[] = {
      {"NLAST 10^8, a curve of four points", "100000000\n&PARAMETRE" + four, 1,
       refused("100000000", "200000004", 36), limit},
      {"NLAST 10^9", "1000000000\n&PARAMETRE" + four, 1, refused("1000000000", "2000000004", 36),
       limit},
      {"NLAST beyond 32-bit array sizes", "2000000000\n&PARAMETRE /\n", 1,
       refused("2000000000", "4000000004", 3), limit},
      // NLAST = 2 needs 16 bytes: 15 are too few, 16 are read (and assign
      // nothing).
      {"one byte short", "2\n&PARAMETRE" + std::string(13, ' ') + "/\n", 1,
       refused("2", "8", 15)},
      {"just enough bytes", "2\n&PARAMETRE" + std::string(14, ' ') + "/\n", 1,
       "strainpath: invalid curve in \"input.txt\": EY(0) is not assigned in group PARAMETRE\n"},
      // The bytes are there, the memory is not.
      {"memory exhausted", "10000000\n&PARAMETRE" + std::string(40000008, ' ') + "/\n", 2,
       "strainpath: error: memory exhausted\n", limit},
  };
  for (const Case& c : cases) {
#ifdef COLSIM_ASAN
    if (c.status == 2) continue;  // needs the memory limit
#endif
    harness::TempDir dir;
    dir.write("input.txt", c.curve);
    dir.write("deformacia.txt", kHistory);
    harness::Result r = dir.run(STRAINPATH_EXE, {}, c.prefix);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(dir.read("output.txt"), "") << c.what;
  }
}

// Closed standard streams: the time record goes nowhere, never into
// "output.txt".
TEST(Strainpath, ClosedStandardStreamsTakeNoFilesPlace) {
  for (const char* streams : {">&-", "<&- >&- 2>&-"}) {
    harness::TempDir dir;
    dir.write("input.txt", kCurve);
    dir.write("deformacia.txt", kHistory);
    const std::string cmd = "cd '" + dir.path().string() + "' && '" STRAINPATH_EXE "' " + streams;
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st)) << streams;
    EXPECT_EQ(WEXITSTATUS(st), 0) << streams;
    EXPECT_EQ(dir.read("output.txt"), first(9)) << streams;
    EXPECT_EQ(dir.read("input.txt"), kCurve) << streams;
    EXPECT_EQ(dir.read("deformacia.txt"), kHistory) << streams;
  }
}

// The missing inputs are created empty; "output.txt", created by the failed
// run and holding no record, is removed.
TEST(Strainpath, MissingFilesAreCreatedEmpty) {
  harness::TempDir dir;
  harness::Result r = dir.run(STRAINPATH_EXE);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("end of file: unit 1, file \"input.txt\""), std::string::npos) << r.err;
  for (const char* f : {"input.txt", "deformacia.txt"}) {
    EXPECT_TRUE(dir.exists(f)) << f;
    EXPECT_EQ(dir.read(f), "") << f;
  }
  EXPECT_FALSE(dir.exists("output.txt"));
}

}  // namespace
