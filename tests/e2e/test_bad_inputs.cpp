// Bad inputs, one row a case: each ends the run with exactly the outcome
// given, either the own check's record as the last record of the log and
// exit status 1, or the standard error report (one line naming the error,
// the unit and the file) and exit status 2. Nothing crashes, nothing hangs,
// and nothing is written outside the working directory.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"

namespace {

// Binary mode writes the bytes as given, so noise, zero bytes and line ends reach the program
// exactly as a row spells them. Earlier contents of the file are replaced.
void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}
// Returns the whole file with its CR LF line ends intact, which the log comparison in run_row
// needs. A file that cannot be opened gives an empty string.
std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// An integer right-justified in twelve columns, as the log records show it: i12(-1) is ten blanks
// and "-1". The value must fit in twelve characters, since the blank count is unsigned and would
// wrap round below zero.
std::string i12(long long v) {
  const std::string s = std::to_string(v);
  return std::string(12 - s.size(), ' ') + s;
}

// The files of a job "BAD" of ten model nodes, two of them nonlinear, with
// an absorbing layer of three, that runs no step; each row changes them.
struct Job {
  // The base of the other file names: "BAD" leads the program to BAD.LOG and BAD.IN.
  std::string orvello = "BAD\n";
  // One group per record, so the group at index i is record i+1 and the receiver list is record 9.
  // The record numbers the rows expect rest on this order. MT1=1 with MT2=0 leaves the time loop
  // empty, and MZ + TPML gives NZ = 13, the highest receiver node.
  std::vector<std::string> groups = {
      "&NAMES MO_FILE_NAME='MODEL' /",
      "&KEYS KEY_TLD=T /",
      "&CONTROLDATA MT1=1, MT2=0, MZ=10, H=1.0, DT=0.001, VEL=500 /",
      "&NONREF KTTO=-1, TPML=3 /",
      "&TXT TEXT='bad inputs' /",
      "&SOURCE LS=7 /",
      "&NONLIN N=1, L_NL=2 /",
      "&REC MR=2 /",
  };
  std::string receivers = "0 5\n";
  // Eleven lines for nodes 0 to 10: two nonlinear ones with a density and two strain and stress
  // pairs each, as L_NL=2 and N=1 ask for, then nine linear ones with two values each.
  std::string model = std::string("2.0 1e-3 20 2e-3 40\n2.0 1e-3 20 2e-3 40\n") +
                      [] {
                        std::string m;
                        for (int k = 2; k <= 10; ++k) m += "1.8 5e4\n";
                        return m;
                      }();
  // Two pairs, the smallest count the program accepts.
  std::string stf = "0 0\n0.01 1\n";
  bool has_stf = true;

  // The group that begins with "&<name>" replaced, or removed when `text`
  // is empty.
  void group(const std::string& name, const std::string& text) {
    // The blank after the name makes the test match a whole group name and not just its beginning;
    // rfind with position 0 looks at the start of the text only. The return follows at once
    // because erase invalidates the iterator.
    for (auto it = groups.begin(); it != groups.end(); ++it) {
      if (it->rfind("&" + name + " ", 0) == 0) {
        if (text.empty()) groups.erase(it);
        else *it = text;
        return;
      }
    }
    // A name that matches no group fails the test here; otherwise the row would run an unchanged
    // job and blame the program for the result.
    ADD_FAILURE() << "no group " << name;
  }
  // Joins the groups and the receiver list. A removed group leaves no blank record behind, so all
  // that follows it moves up by one record.
  std::string in() const {
    std::string s;
    for (const std::string& g : groups) s += g + "\n";
    return s + receivers;
  }
  // The file names stay fixed whatever a row puts into orvello. A row that changes the job name
  // therefore leaves BAD.IN in place under a name the program no longer looks for.
  void write(const std::filesystem::path& dir) const {
    const auto put = [&](const char* name, const std::string& bytes) {
      write_file(dir / name, bytes);
    };
    put("ORVELLO", orvello);
    put("BAD.IN", in());
    put("MODEL", model);
    if (has_stf) put("STF.DAT", stf);
  }
};

// The C++ standard fixes the output of mt19937 for a given seed, so the expected reports can spell
// out the bytes. Each byte takes one draw, which makes a shorter noise string the beginning of a
// longer one with the same seed: noise(17, 4) starts noise(100000, 4).
std::string noise(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

struct Row {
  const char* what;
  std::function<void(Job&)> change;
  int status;          // 0: the job runs; 1: an own check; 2: the standard error report
  std::string result;  // status 0 and 1: the last log record; 2: the report line
  // Shell commands before the program (a memory limit), and a change to
  // the working directory once the files are written.
  std::string prefix = {};
  std::function<void(const std::filesystem::path&)> after = {};
  // What else must hold in the working directory afterwards.
  std::function<void(const std::filesystem::path&)> check = {};
  std::string log = "BAD.LOG";
  // The program's standard streams.
  std::string streams = "< /dev/null > out.txt 2> err.txt";
};

const std::string kProg = "colsim: error: ";
// The complete standard error text with its line end, since run_row compares it as a whole. `rest`
// brings its own leading comma: ", record 1" after ORVELLO gives: colsim: error: end of file: unit
// 10, file "ORVELLO", record 1.
std::string report(const std::string& what, int unit, const std::string& file,
                   const std::string& rest = {}) {
  return kProg + what + ": unit " + std::to_string(unit) + ", file \"" + file + "\"" + rest + "\n";
}
// The same for the job file, which is unit 12. Records count from 1, and `text` is the piece of
// input the program stopped at.
std::string in_report(const std::string& what, int record, const std::string& text) {
  return report(what, 12, "BAD.IN", ", record " + std::to_string(record) + ", text \"" + text + "\"");
}
// No blank follows the equals sign because `value` carries its own leading blanks, from i12 for
// integers or typed out for reals.
std::string invalid(const std::string& name, const std::string& value, const std::string& needs) {
  return " INVALID JOB: " + name + " =" + value + " NEEDS " + needs;
}

// Runs one row in a directory of its own, inside a directory that must hold
// nothing else afterwards.
void run_row(const Row& row) {
  harness::TempDir outer;
  const std::filesystem::path work = outer.path() / "work";
  std::filesystem::create_directory(work);
  Job job;
  if (row.change) row.change(job);
  job.write(work);
  if (row.after) row.after(work);
  const std::string cmd = "cd '" + work.string() + "' && " + row.prefix + " timeout 120 '" +
                          COLSIM_EXE + "' " + row.streams;
  const int st = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(st)) << row.what;
  const int status = WEXITSTATUS(st);
  const std::string err = read_file(work / "err.txt");
  EXPECT_EQ(status, row.status) << row.what << "\n" << err;
  if (row.status == 0) {
    EXPECT_EQ(err, "") << row.what;
  } else if (row.status == 2) {
    EXPECT_EQ(err, row.result) << row.what;
  }
  if (row.status != 2) {
    const std::string log = read_file(work / row.log);
    const std::string last = row.result + "\r\n";
    EXPECT_TRUE(log.size() >= last.size() && log.compare(log.size() - last.size(), last.size(), last) == 0)
        << row.what << ": the log ends with\n"
        << log.substr(log.size() > 300 ? log.size() - 300 : 0);
  }
  if (row.check) row.check(work);
  std::vector<std::string> outside;
  for (const auto& e : std::filesystem::directory_iterator(outer.path())) {
    if (e.path() != work) outside.push_back(e.path().filename().string());
  }
  EXPECT_TRUE(outside.empty()) << row.what << ": wrote " << outside.front();
}

TEST(BadInputs, ControlFileAndJobFile) {
  const auto remove = [](const char* name) {
    return [name](const std::filesystem::path& d) { std::filesystem::remove(d / name); };
  };
  const auto nml = [](const std::string& group, const std::string& text) {
    // Both texts are captured by value because the row calls this long after the strings passed to
    // nml are gone.
    return [group, text](Job& j) { j.group(group, text); };
  };
  // In the order of Job::groups, as the loop below turns the index into a record number.
  const char* const names[] = {"NAMES", "KEYS", "CONTROLDATA", "NONREF", "TXT", "SOURCE", "NONLIN", "REC"};
  std::vector<Row> rows = {
      {"control file missing", {}, 2,
       report("cannot open file", 10, "ORVELLO", ", text \"No such file or directory\""), "",
       remove("ORVELLO")},
      {"control file empty", [](Job& j) { j.orvello = ""; }, 2,
       report("end of file", 10, "ORVELLO", ", record 1")},
      {"job name leading out of the working directory", [](Job& j) { j.orvello = "../BAD\n"; }, 2,
       report("cannot open file", 11, "../BAD.LOG",
              ", text \"a job name with '/' names a file outside the working directory\"")},
      {"job file missing", {}, 1, " BAD.IN               NOT FOUND", "", remove("BAD.IN")},
      // NONREF is found after TXT, and TXT is looked for after it.
      {"groups out of order", [](Job& j) { std::swap(j.groups[3], j.groups[4]); }, 2,
       in_report("namelist group not found", 6, "TXT")},
      {"misspelt variable", nml("KEYS", "&KEYS KEY_TLX=T /"), 2,
       in_report("name is not in the namelist group", 2, "KEY_TLX")},
      {"integer given a real", nml("CONTROLDATA", "&CONTROLDATA MZ=10.5 /"), 2,
       in_report("value is not a number of its kind", 3, "10.5")},
      {"logical given a number", nml("KEYS", "&KEYS KEY_TLD=7 /"), 2,
       in_report("value is not a number of its kind", 2, "7")},
      {"real given a word", nml("CONTROLDATA", "&CONTROLDATA H=one /"), 2,
       in_report("value is not a number of its kind", 3, "one")},
      {"text without quotes", nml("NAMES", "&NAMES MO_FILE_NAME=MODEL /"), 2,
       in_report("value is not a number of its kind", 1, "MODEL")},
      {"text without its closing quote", nml("TXT", "&TXT TEXT='no end /"), 2,
       in_report("value is not a number of its kind", 5, "'no end /")},
      {"subscript out of range", nml("CONTROLDATA", "&CONTROLDATA MZ(2)=10 /"), 2,
       in_report("subscript out of range", 3, "MZ(2)")},
      {"real beyond the range of a 32-bit real", nml("CONTROLDATA", "&CONTROLDATA H=1e39 /"), 2,
       in_report("value is not a number of its kind", 3, "1e39")},
      {"too many values", nml("CONTROLDATA", "&CONTROLDATA MZ=10, 11 /"), 2,
       in_report("too many values", 3, "MZ")},
      {"receiver list short", [](Job& j) { j.receivers = "0\n"; }, 2,
       report("end of file", 12, "BAD.IN", ", record 10")},
      {"receiver not an integer", [](Job& j) { j.receivers = "0 x5\n"; }, 2,
       in_report("value is not a number of its kind", 9, "x5")},
      {"receiver a real", [](Job& j) { j.receivers = "0 5.0\n"; }, 2,
       in_report("value is not a number of its kind", 9, "5.0")},
  };
  // A missing group is looked for from the record where it should begin.
  for (int i = 0; i < 8; ++i) {
    // With CONTROLDATA removed (i = 2) the two groups before it end at record 2, so the search for
    // it begins at record 3, where NONREF now stands, and the report names record 3.
    rows.push_back({names[i], nml(names[i], ""), 2,
                    in_report("namelist group not found", i + 1, names[i])});
  }
  for (const Row& r : rows) run_row(r);
}

// The lines of nodes 2 to 10, eight characters each with the line end. Rows cut it by that length:
// substr(16) drops nodes 2 and 3, and size() - 8 drops node 10.
const std::string kLinear = [] {
  std::string m;
  for (int k = 2; k <= 10; ++k) m += "1.8 5e4\n";
  return m;
}();
// One nonlinear node. Two of these and a single linear line make three records, so a short model
// file is reported at record 4.
const std::string kNode = "2.0 1e-3 20 2e-3 40\n";

TEST(BadInputs, ModelAndSourceFiles) {
  const auto model = [](const std::string& m) { return [m](Job& j) { j.model = m; }; };
  const auto stf = [](const std::string& t) { return [t](Job& j) { j.stf = t; }; };
  const std::string refused_pairs = " INVALID JOB: STF.DAT PAIRS =";
  const Row rows[] = {
      {"model file missing", {}, 1, " MODEL                NOT FOUND", "",
       [](const std::filesystem::path& d) { std::filesystem::remove(d / "MODEL"); }},
      {"model file short", model(kNode + kNode + "1.8 5e4\n"), 2,
       report("end of file", 14, "MODEL", ", record 4")},
      {"model file half a node short",
       model(kNode + kNode + kLinear.substr(0, kLinear.size() - 8) + "1.8\n"), 2,
       report("end of file", 14, "MODEL", ", record 12")},
      {"model value not a number", model(kNode + "2.0 1e-3 20 2e-3 4O\n" + kLinear), 2,
       report("value is not a number of its kind", 14, "MODEL", ", record 2, text \"4O\"")},
      {"model density zero", model(kNode + kNode + "1.8 5e4\n0 5e4\n" + kLinear.substr(16)), 1,
       invalid("NODE 3 DENSITY", "  0.0000000E+00", "A VALUE > 0")},
      {"model density negative", model(kNode + kNode + "1.8 5e4\n-1.8 5e4\n" + kLinear.substr(16)),
       1, invalid("NODE 3 DENSITY", "  -1.800000    ", "A VALUE > 0")},
      {"backbone strains equal", model(kNode + "2.0 1e-3 20 1e-3 40\n" + kLinear), 1,
       invalid("NODE 1 STRAIN 2", "  1.0000000E-03", "/= STRAIN 1")},
      {"backbone slope zero", model("2.0 1e-3 0 2e-3 40\n" + kNode + kLinear), 1,
       invalid("NODE 0 SLOPE 0", "  0.0000000E+00", "A NONZERO VALUE")},
      {"source file missing: created empty, then refused", [](Job& j) { j.has_stf = false; }, 1,
       refused_pairs + i12(0) + " NEEDS 2 TO 700001", "", {},
       [](const std::filesystem::path& d) { EXPECT_EQ(read_file(d / "STF.DAT"), ""); }},
      {"source file empty", stf(""), 1, refused_pairs + i12(0) + " NEEDS 2 TO 700001"},
      {"source file of one pair", stf("0 0\n"), 1, refused_pairs + i12(1) + " NEEDS 2 TO 700001"},
      {"source file of a pair and a half", stf("0 0\n0.01\n"), 1,
       refused_pairs + i12(1) + " NEEDS 2 TO 700001"},
      {"source times equal", stf("0 0\n1 1\n1 2\n2 3\n"), 1,
       invalid("STF.DAT TIME 3", "   1.000000    ", "> TIME 2")},
      {"source time going back", stf("0 0\n1 1\n2 2\n1.5 3\n"), 1,
       invalid("STF.DAT TIME 4", "   1.500000    ", "> TIME 3")},
      {"source value not a number", stf("0 0\n0.01 x\n"), 2,
       report("value is not a number of its kind", 10, "STF.DAT", ", record 2, text \"x\"")},
      {"source file of 700,002 pairs",
       [](Job& j) {
         j.stf.clear();
         for (int i = 0; i < 700002; ++i) j.stf += "0 0\n";
       },
       1, refused_pairs + i12(700002) + " NEEDS 2 TO 700001"},
  };
  for (const Row& r : rows) run_row(r);
}

// The job values a later phase cannot serve, refused with the record that
// names the value and the range it needs.
TEST(BadInputs, RefusedJobValues) {
  const auto nml = [](const std::string& group, const std::string& text) {
    return [group, text](Job& j) { j.group(group, text); };
  };
  const auto control = [](const std::string& extra) {
    return [extra](Job& j) {
      j.group("CONTROLDATA", "&CONTROLDATA MT1=1, MT2=0, MZ=10, H=1.0, DT=0.001, VEL=500, " + extra + " /");
    };
  };
  const auto rigid = [](const std::string& nonlin, const std::string& nonref) {
    return [nonlin, nonref](Job& j) {
      j.group("SOURCE", "&SOURCE KEY_RIGID=T /");
      j.group("NONLIN", nonlin);
      j.group("NONREF", nonref);
    };
  };
  const Row rows[] = {
      {"IPAS1 zero", control("IPAS1=0"), 1, invalid("IPAS1", i12(0), "A NONZERO VALUE")},
      {"MZ below 3", control("MZ=2"), 1, invalid("MZ", i12(2), "3 OR MORE")},
      {"H zero", control("H=0"), 1, invalid("H", "  0.0000000E+00", "A FINITE VALUE > 0")},
      {"DT negative", control("DT=-1"), 1, invalid("DT", "  -1.000000    ", "A FINITE VALUE > 0")},
      {"VEL zero with a plane wave", control("VEL=0"), 1,
       invalid("VEL", "  0.0000000E+00", "A FINITE VALUE > 0")},
      {"TPML negative", nml("NONREF", "&NONREF TPML=-1 /"), 1,
       invalid("TPML", i12(-1), "0 TO 2147483637")},
      {"NZ below 4 with a free surface",
       [](Job& j) {
         j.group("CONTROLDATA", "&CONTROLDATA MT1=1, MT2=0, MZ=3, H=1, DT=0.001, VEL=500 /");
         j.group("NONREF", "&NONREF KTTO=-1, TPML=0 /");
       },
       1, invalid("NZ = MZ + TPML", i12(3), "4 OR MORE WHEN KTTO < 0")},
      {"LS below 5", nml("SOURCE", "&SOURCE LS=4 /"), 1, invalid("LS", i12(4), "5 TO 9 (MZ - 1)")},
      {"LS beyond MZ - 1", nml("SOURCE", "&SOURCE LS=10 /"), 1,
       invalid("LS", i12(10), "5 TO 9 (MZ - 1)")},
      {"N below 1 with nonlinear nodes", nml("NONLIN", "&NONLIN N=0, L_NL=2 /"), 1,
       invalid("N", i12(0), "1 OR MORE WHEN L_NL >= 1")},
      {"L_NL beyond LS - 4", nml("NONLIN", "&NONLIN N=1, L_NL=4 /"), 1,
       invalid("L_NL", i12(4), "0 TO 3 (LS - 4)")},
      {"L_NL negative", nml("NONLIN", "&NONLIN N=1, L_NL=-1 /"), 1,
       invalid("L_NL", i12(-1), "0 TO 3 (LS - 4)")},
      {"L_NL beyond MZ in rigid-base mode",
       rigid("&NONLIN N=1, L_NL=11 /", "&NONREF KTTO=-1, TPML=3 /"), 1,
       invalid("L_NL", i12(11), "0 TO 10 (MZ)")},
      {"L_NL beyond MZ in rigid-base mode without a layer",
       rigid("&NONLIN N=1, L_NL=11 /", "&NONREF KTTO=-1, TPML=0 /"), 1,
       invalid("L_NL", i12(11), "0 TO 10 (MZ)")},
      {"receiver below node 0", [](Job& j) { j.receivers = "-1 5\n"; }, 1,
       invalid("IREC(1)", i12(-1), "0 TO 13 (NZ)")},
      {"receiver beyond NZ", [](Job& j) { j.receivers = "0 14\n"; }, 1,
       invalid("IREC(2)", i12(14), "0 TO 13 (NZ)")},
      {"MT1 below 1 in rigid-base mode",
       [](Job& j) {
         j.group("CONTROLDATA", "&CONTROLDATA MT1=0, MT2=3, MZ=10, H=1, DT=0.001 /");
         j.group("SOURCE", "&SOURCE KEY_RIGID=T /");
       },
       1, invalid("MT1", i12(0), "1 OR MORE IN RIGID-BASE MODE")},
      {"MT1 below 1 up to NSTF with a plane wave", control("MT1=0, MT2=3"), 1,
       invalid("MT1", i12(0), "1 OR MORE WHEN MT1 <= NSTF = 9")},
      // The linear nodes travel at sqrt(5e4/1.8) = 166.67 per unit of time,
      // the stiffest: DT = 0.005143 gives them the Courant number 0.85717,
      // just over 6/7, and the first of them is named; DT = 0.005142 gives
      // 0.857, just under, and the job runs.
      {"Courant number just over 6/7", control("DT=0.005143"), 1,
       invalid("NODE 2 COURANT NUMBER", "  0.8571666    ", "6/7 OR LESS")},
      {"Courant number just under 6/7", control("DT=0.005142"), 0, " /"},
      // Node 1's second segment, of slope 1.5e6 over a density of 2, is the
      // stiffest its law can follow (the first has 2e4).
      {"Courant number of a nonlinear node's stiffest segment",
       [](Job& j) { j.model = kNode + "2.0 1e-3 20 2e-3 1520\n" + kLinear; }, 1,
       invalid("NODE 1 COURANT NUMBER", "  0.8660254    ", "6/7 OR LESS")},
      // In rigid-base mode node MZ moves with the input: its modulus enters
      // no row.
      {"rigid base stiffer than the limit",
       [](Job& j) {
         j.group("SOURCE", "&SOURCE KEY_RIGID=T /");
         j.model = kNode + kNode + kLinear.substr(0, kLinear.size() - 8) + "1.8 5e9\n";
       },
       0, " /"},
  };
  for (const Row& r : rows) run_row(r);
}

// A run whose receiver records would hold a value that is not finite ends
// at the first such step: the record names the step, the file and the
// receiver node; each file keeps the records of the steps before it and
// none of that step. The jobs write all four files on every step.
TEST(BadInputs, RunsEndAtTheFirstStepWhoseRecordsAreNotFinite) {
  const auto all_files = [](Job& j, const std::string& control) {
    j.group("KEYS", "&KEYS KEY_TLA=T, KEY_TLV=T, KEY_TLD=T, KEY_TLSS=T /");
    j.group("CONTROLDATA", "&CONTROLDATA " + control + " /");
  };
  const auto stopped = [](int step, const std::string& file, int node) {
    return " RESULT NOT FINITE: STEP " + std::to_string(step) + ", " + file + ", NODE " +
           std::to_string(node);
  };
  // Records of steps 1..step-1 in every file, each of finite values, and the
  // log's line of the step itself before the record.
  const auto kept = [](int step) {
    return [step](const std::filesystem::path& d) {
      for (const char* f : {"BAD_A.DAT", "BAD_V.DAT", "BAD_D.DAT", "BAD_SS.DAT"}) {
        const std::string bytes = read_file(d / f);
        std::size_t records = 0;
        for (char c : bytes) records += c == '\n';
        EXPECT_EQ(records, static_cast<std::size_t>(step - 1)) << f;
        EXPECT_EQ(bytes.find_first_of("NI"), std::string::npos) << f << ": a NaN or an Infinity";
      }
      const std::string log = read_file(d / "BAD.LOG");
      const std::size_t end = log.rfind("\r\n", log.size() - 3);  // before the record
      const std::size_t start = log.rfind("\r\n", end - 1) + 2;
      const std::string num = std::to_string(step);
      EXPECT_EQ(log.substr(start, 7), std::string(6 - num.size(), ' ') + num + " ")
          << "the step line before the record: " << log.substr(start);
    };
  };
  const Row rows[] = {
      // A ramp to 1e36: the incident strain's stress overflows in the first
      // step at the input rows, by receiver node 5, before it reaches node 0.
      {"a source value that overflows",
       [&](Job& j) {
         all_files(j, "MT1=1, MT2=20, MZ=10, H=1.0, DT=0.001, VEL=500");
         j.stf = "0 0\n1 1e36\n";
       },
       1, stopped(1, "BAD_A.DAT", 5), "", {}, kept(1)},
      // The base accelerates at 1e36: its velocity and displacement stay
      // finite, but the stress of its half node, the strain of the layer's
      // first point under the moving base times the modulus, overflows. The
      // strain and stress file is the last written, so the records of the
      // step in the three files before it are held back too.
      {"a rigid base driven so hard that the stress under it overflows",
       [&](Job& j) {
         all_files(j, "MT1=1, MT2=200, MZ=10, H=1.0, DT=0.001");
         j.group("SOURCE", "&SOURCE KEY_RIGID=T /");
         j.group("REC", "&REC MR=1 /");
         j.receivers = "10\n";
         j.stf = "0 1e36\n1 1e36\n";
       },
       1, stopped(118, "BAD_SS.DAT", 10), "", {}, kept(118)},
      // Density 3e33 and modulus 3e38 travel at 316 (Courant number 0.32);
      // a strain over 1.1 overflows the stress.
      {"a modulus so large that the stress overflows",
       [&](Job& j) {
         all_files(j, "MT1=1, MT2=100, MZ=10, H=1.0, DT=0.001, VEL=500");
         j.model = kNode + kNode;
         for (int k = 2; k <= 10; ++k) j.model += "3e33 3e38\n";
       },
       1, stopped(2, "BAD_A.DAT", 0), "", {}, kept(2)},
      // Every node linear at the Courant number 0.8165, under 6/7 but over
      // the free surface's own limit: the top grows until it overflows.
      {"a free surface over an absorbing layer at the Courant number 0.8165",
       [&](Job& j) {
         all_files(j, "MT1=1, MT2=20000, MZ=10, H=1.0, DT=0.004899, VEL=500");
         j.group("NONLIN", "&NONLIN N=1, L_NL=0 /");
         j.model = "1.8 5e4\n1.8 5e4\n" + kLinear;
       },
       1, stopped(1321, "BAD_A.DAT", 0), "", {}, kept(1321)},
  };
  for (const Row& r : rows) run_row(r);
}

// A directory where a file should be: the file cannot be opened.
TEST(BadInputs, DirectoriesInPlaceOfFiles) {
  const auto dir = [](const char* name) {
    return [name](const std::filesystem::path& d) {
      // The file goes first, because a directory cannot be created over it. Where there is none
      // yet, as for BAD.LOG, remove does nothing.
      std::filesystem::remove(d / name);
      std::filesystem::create_directory(d / name);
    };
  };
  // Lower case, unlike the "Is a directory" expected for the log; the comparison is exact, so the
  // two must not be merged.
  const std::string own = ", text \"is a directory\"";
  const Row rows[] = {
      {"control file", {}, 2, report("cannot open file", 10, "ORVELLO", own), "", dir("ORVELLO")},
      {"log", {}, 2, report("cannot open file", 11, "BAD.LOG", ", text \"Is a directory\""), "",
       dir("BAD.LOG")},
      {"job file", {}, 2, report("cannot open file", 12, "BAD.IN", own), "", dir("BAD.IN")},
      {"model file", {}, 2, report("cannot open file", 14, "MODEL", own), "", dir("MODEL")},
      {"source file", {}, 2, report("cannot open file", 10, "STF.DAT", own), "", dir("STF.DAT")},
  };
  for (const Row& r : rows) run_row(r);
}

// Closed standard streams, and a log that is a symbolic link: no file of the
// job takes the place of a stream, and a link in the log's place is replaced
// by the log, never followed.
TEST(BadInputs, ClosedStreamsAndLinksInTheLogsPlace) {
  namespace fs = std::filesystem;
  const auto empty_results = [](const fs::path& d) {
    EXPECT_EQ(read_file(d / "BAD_D.DAT"), "");
    EXPECT_EQ(read_file(d / "BAD.LOG").find("error"), std::string::npos);
  };
  const auto linked = [](const std::string& target) {
    return [target](const fs::path& d) { fs::create_symlink(target, d / "BAD.LOG"); };
  };
  const auto log_is_a_file = [](const fs::path& d) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "BAD.LOG")));
    EXPECT_EQ(read_file(d / "BAD.LOG").rfind(" LOG_FILE: JOB_NAME =BAD\r\n &NAMES\r\n", 0), 0u);
  };
  const std::string valid_end = " /";
  const Row rows[] = {
      {"standard input and output closed", {}, 0, valid_end, "", {}, empty_results, "BAD.LOG",
       "<&- >&- 2> err.txt"},
      {"all three closed, with a report to make",
       [](Job& j) { j.model = kNode + "2.0 1e-3 20 2e-3 4O\n" + kLinear; }, 2, "", "", {},
       empty_results, "BAD.LOG", "<&- >&- 2>&-"},
      {"log a link to a file of the working directory", {}, 0, valid_end, "",
       [&](const fs::path& d) {
         write_file(d / "kept.txt", "kept\n");
         linked("kept.txt")(d);
       },
       [&](const fs::path& d) {
         log_is_a_file(d);
         EXPECT_EQ(read_file(d / "kept.txt"), "kept\n");
       }},
      {"log a link out of the working directory, to no file", {}, 0, valid_end, "",
       linked("../elsewhere.LOG"), log_is_a_file},
      {"log a link to itself", {}, 0, valid_end, "", linked("BAD.LOG"), log_is_a_file},
      // A log that is a file is written again from its start, in place: a
      // second name of it shows the new log.
      {"log a file of two names", {}, 0, valid_end, "",
       [](const fs::path& d) {
         write_file(d / "BAD.LOG", std::string(100000, 'x'));
         fs::create_hard_link(d / "BAD.LOG", d / "other.txt");
       },
       [&](const fs::path& d) {
         log_is_a_file(d);
         EXPECT_EQ(read_file(d / "other.txt"), read_file(d / "BAD.LOG"));
       }},
  };
  for (const Row& r : rows) run_row(r);
}

// Sparse files of zero bytes: the job file larger than 2 GiB (its offsets
// beyond 31 bits), the other files of 256 MiB; each read goes through all of
// it or stops at its first value.
TEST(BadInputs, LargeSparseFiles) {
  const auto sparse = [](const char* name, std::uintmax_t size) {
    return [name, size](const std::filesystem::path& d) {
      // Cutting to zero drops the valid text; growing the file again fills it with zero bytes.
      // Without the first call the old text would still stand at the front.
      std::filesystem::resize_file(d / name, 0);
      std::filesystem::resize_file(d / name, size);
    };
  };
  // 2147483649 bytes, past the largest signed 32-bit value. The shift is done in uintmax_t because
  // it would overflow an int.
  constexpr std::uintmax_t kLarge = (std::uintmax_t{2} << 30) + 1;
  constexpr std::uintmax_t kMedium = std::uintmax_t{256} << 20;
  // A text of zero bytes as the report shows it: at most 80 characters.
  std::string kZeros;
  // Each zero byte is shown as four characters, so the text grows to 320; the limit of 80 counts
  // bytes of input. The job name of 17 bytes takes the first 17 * 4 = 68 characters.
  for (int i = 0; i < 80; ++i) kZeros += "\\x00";
  const Row rows[] = {
      {"job file: zero bytes", {}, 2,
       in_report("namelist group not found", 1, "NAMES"), "", sparse("BAD.IN", kLarge)},
      {"model file: zero bytes", {}, 2,
       report("value is not a number of its kind", 14, "MODEL", ", record 1, text \"" + kZeros + "...\""),
       "", sparse("MODEL", kMedium)},
      {"source file: zero bytes", {}, 1,
       " INVALID JOB: STF.DAT PAIRS =" + i12(1) + " NEEDS 2 TO 700001", "", sparse("STF.DAT", kMedium)},
      // The job name is 17 zero bytes, and no file name holds one.
      {"control file: zero bytes", {}, 2,
       report("cannot open file", 11, kZeros.substr(0, 17 * 4) + ".LOG",
              ", text \"the file name holds a zero byte\""),
       "", sparse("ORVELLO", kMedium)},
  };
  for (const Row& r : rows) run_row(r);
}

// Files no one meant as input: binary noise, lines of a million
// characters, and jobs that ask for more memory than there is.
TEST(BadInputs, NoiseLongLinesAndMemory) {
  const std::string megaline(1000000, ' ');
  const std::string megadigits(1000000, '7');
  const std::string valid_end = " /";  // the log of a valid job ends with the echo of REC
  // Some rows capture the long strings above by reference, so they must run before this test
  // returns. The noise rows expect exact bytes: a new seed or length order in noise() means new
  // expected texts.
  std::vector<Row> rows = {
      {"job file of noise", [](Job& j) { j.groups = {noise(100000, 1)}; }, 2,
       in_report("namelist group not found", 1, "NAMES")},
      {"model file of noise", [](Job& j) { j.model = noise(100000, 2); }, 2,
       report("value is not a number of its kind", 14, "MODEL",
              R"(, record 1, text "\xA8\x0F\xEDH\x16+\xD2Kh\x07\xA2\xB1_K\xD5")")},
      {"source file of noise", [](Job& j) { j.stf = noise(100000, 5); }, 2,
       report("value is not a number of its kind", 10, "STF.DAT",
              R"(, record 1, text "c\xCE\xEF\xBD\xE6v\x90I\x08\xE4\xE7\xBE\x9Bp\x9E\xD0\x07\xCC\x8Fq\xB5\xE7P\x1B")")},
      // Seventeen bytes of noise make the job name: the log is named after
      // them, and the job file they name is not there.
      {"control file of noise", [](Job& j) { j.orvello = noise(100000, 4); }, 1,
       " " + noise(17, 4) + ".IN NOT FOUND", "", {}, {}, noise(17, 4) + ".LOG"},
      {"job file: a line of a million blanks in a group",
       [&](Job& j) { j.group("CONTROLDATA", "&CONTROLDATA MT1=1, MT2=0, MZ=10," + megaline +
                                                "\nH=1.0, DT=0.001, VEL=500 /"); },
       0, valid_end},
      {"job file: a text of a million characters",
       [&](Job& j) { j.group("TXT", "&TXT TEXT='" + std::string(1000000, 'x') + "' /"); }, 0,
       valid_end},
      {"model file: a million blanks before a value",
       [&](Job& j) { j.model = kNode + kNode + megaline + kLinear; }, 0, valid_end},
      {"source file: a number of a million digits", [&](Job& j) { j.stf = "0 0\n" + megadigits + " 1\n"; },
       2,
       report("value is not a number of its kind", 10, "STF.DAT",
              ", record 2, text \"" + std::string(80, '7') + "...\"")},
  };
#ifndef COLSIM_ASAN
  // In units of 1024 bytes, about 410 million bytes of address space. The source file ending at
  // time 100000 with DT=0.001 asks for about 100 million samples, 400 million bytes for each of
  // the incident series, so they cannot all fit.
  const std::string limit = "ulimit -v 400000;";
  const Row memory[] = {
      {"receiver list beyond the memory", [](Job& j) { j.group("REC", "&REC MR=200000000 /"); }, 1,
       "   ALLOCATION ERROR R_O_02, STAT=" + i12(41), limit},
      {"wavefield beyond the memory",
       [](Job& j) {
         j.group("CONTROLDATA", "&CONTROLDATA MT1=1, MT2=0, MZ=60000000, H=1, DT=0.001, VEL=500 /");
       },
       1, "  ALLOCATION ERROR ALLOC_WAVEFIELD, STAT= " + i12(41), limit},
      {"backbone tables beyond the memory",
       [](Job& j) { j.group("NONLIN", "&NONLIN N=50000000, L_NL=2 /"); }, 1,
       "   ALLOCATION ERROR R_M_PAR_01, STAT= " + i12(41), limit},
      {"incident series beyond the memory", [](Job& j) { j.stf = "0 0\n100000 1\n"; }, 2,
       "colsim: error: memory exhausted\n", limit},
  };
  // Copies the rows out of the array, which exists only in builds without AddressSanitizer; the
  // loop below then serves both kinds of build.
  rows.insert(rows.end(), std::begin(memory), std::end(memory));
#endif
  for (const Row& r : rows) run_row(r);
}

// A run of exe in dir, standard input from /dev/null, standard output and
// error into "out.txt" and "err.txt", for the tests that act on the run
// while it goes on.
pid_t start(const std::filesystem::path& dir, const char* exe) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
      _exit(127);
    execl(exe, exe, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit status of the run, or minus the signal that ended it.
int finish(pid_t pid) {
  int st = 0;
  if (waitpid(pid, &st, 0) != pid) return -1000;
  return WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
}

// Whether the run has the file mapped, from /proc.
bool has_mapped(pid_t pid, const std::filesystem::path& file) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const std::string name = " " + file.string();
  std::string line;
  while (std::getline(maps, line))
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
      return true;
  return false;
}

// A file cut short (emptied in place, as `: > file` does) while the program
// reads it ends the run with the standard error report for its unit and
// file. The program is stopped once it has the file open, the file is
// emptied, and the program goes on; the file is long enough that the program
// needs about a second to read it, and an attempt in which the reading ended
// first (the run then ends as for the whole file) is made again.
TEST(BadInputs, FileCutShortWhileItIsRead) {
  const std::string cut = ", text \"the file was cut short while it was read\"\n";
  // A model of 10^7 nodes; 4 * 10^6 strains.
  std::string model, history;
  for (int k = 0; k < 10000001; ++k) model += "1.8 5e4\n";
  for (int k = 0; k < 4000000; ++k) history += "0.001\n";
  struct Case {
    const char* exe;
    const char* file;
    const std::string& bytes;
    std::string report;
  } cases[] = {
      {COLSIM_EXE, "MODEL", model, "colsim: error: read failed: unit 14, file \"MODEL\"" + cut},
      {STRAINPATH_EXE, "deformacia.txt", history,
       "strainpath: error: read failed: unit 2, file \"deformacia.txt\"" + cut},
  };
  for (const Case& c : cases) {
    bool cut_while_read = false;
    for (int attempt = 0; attempt < 10 && !cut_while_read; ++attempt) {
      harness::TempDir dir;
      Job job;
      job.model = c.bytes;
      job.group("CONTROLDATA", "&CONTROLDATA MT1=1, MT2=0, MZ=10000000, H=1.0, DT=0.001, VEL=500 /");
      job.group("NONLIN", "&NONLIN N=0, L_NL=0 /");
      job.write(dir.path());
      write_file(dir.path() / "input.txt", "2\n&PARAMETRE EY = 0, 1, 3, 7, SY = 0, 4, 6, 7 /\n");
      write_file(dir.path() / "deformacia.txt", history);
      const std::filesystem::path file = dir.path() / c.file;
      const pid_t pid = start(dir.path(), c.exe);
      int st = 0;
      bool ended = false;
      while (!has_mapped(pid, file) && !ended) {
        ended = waitpid(pid, &st, WNOHANG) == pid;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      if (ended) continue;
      kill(pid, SIGSTOP);
      ASSERT_EQ(waitpid(pid, &st, WUNTRACED), pid);
      ASSERT_TRUE(WIFSTOPPED(st));
      std::filesystem::resize_file(file, 0);
      kill(pid, SIGCONT);
      const int status = finish(pid);
      const std::string err = read_file(dir.path() / "err.txt");
      if (status == 0 && err.empty()) continue;  // read whole before the cut
      cut_while_read = true;
      EXPECT_EQ(status, 2) << c.file;
      EXPECT_EQ(err, c.report);
      if (c.exe == std::string(COLSIM_EXE)) {
        const std::string log = read_file(dir.path() / "BAD.LOG");
        EXPECT_TRUE(log.size() > 4 && log.substr(log.size() - 4) == " /\r\n") << log;
      }
    }
    EXPECT_TRUE(cut_while_read) << c.file << ": read whole before every cut";
  }
}

// A run killed while set-up waits on a pipe that no one writes, in place of
// the model file or of "STF.DAT": the log holds every record the set-up
// wrote before, the same as the log of the job run with its files. The pipe
// is opened for writing once the program has it open for reading.
TEST(BadInputs, RunKilledWhileSetUpWaitsKeepsTheLog) {
  std::string whole_log;
  {
    harness::TempDir dir;
    Job().write(dir.path());
    const pid_t pid = start(dir.path(), COLSIM_EXE);
    ASSERT_EQ(finish(pid), 0);
    whole_log = read_file(dir.path() / "BAD.LOG");
  }
  for (const char* pipe : {"MODEL", "STF.DAT"}) {
    harness::TempDir dir;
    Job().write(dir.path());
    const std::filesystem::path fifo = dir.path() / pipe;
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const pid_t pid = start(dir.path(), COLSIM_EXE);
    int writer = -1;
    for (int i = 0; i < 60000 && writer < 0; ++i) {
      writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // fails until there is a reader
      if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(writer, 0) << pipe;
    EXPECT_EQ(read_file(dir.path() / "BAD.LOG"), whole_log) << pipe;
    kill(pid, SIGKILL);
    EXPECT_EQ(finish(pid), -SIGKILL) << pipe;
    close(writer);
    EXPECT_EQ(read_file(dir.path() / "BAD.LOG"), whole_log) << pipe;
  }
}

}  // namespace
