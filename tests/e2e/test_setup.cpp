// The set-up of a colsim run, end to end: the built program in a fresh
// directory with small job files; the log, the console and the files left
// behind are compared byte for byte. Every job here runs no time step
// (MT2 < MT1, or a check ends the run first), so the log and the console
// hold the set-up alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

// Checks the set-up phases by their exit status, console, log and files, against expected texts
// put together from small record helpers. Tests that get past the control file start from a Job
// whose default text is accepted, change a group or two, write the files into a fresh directory
// and hand it to run, which returns the program's result with the log it left. The expected echoes
// are those of the default job, so a test that alters groups other than NAMES and KEYS compares
// the end of the log instead of the whole. Status 0 is a finished set-up, 1 a check that put its
// record in the log, 2 a file error reported on the error stream.
std::string rec(const std::string& s) { return s + "\r\n"; }
// Fills up with blanks on the right. The text must not be longer than n: the difference is
// unsigned, so it would wrap to a huge count and the string constructor would throw.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }
// Right-justifies a number in 12 columns, the sign included: i12(-1) is ten blanks and "-1". The
// longest 32-bit value, -2147483648, takes 11 characters and so still fits.
std::string i12(long long v) { return pad("", 12 - std::to_string(v).size()) + std::to_string(v); }

// The order is part of the expectation, since labels_through cuts its result from the front of
// this text.
const std::string kLabels = rec(" read_open") + rec(" aux1") + rec(" alloc_nr") +
                            rec(" alloc_wavefield") + rec(" read_model_par") +
                            rec(" open_sr_file") + rec(" pre_nr_coef1") + rec(" ppml");
// The console of a run that ends inside the phase after the given label.
std::string labels_through(const std::string& phase) {
  // The leading blank and the line end make the search match a whole record. The phase must be one
  // of the labels above; for "alloc_nr" the result is the three records " read_open", " aux1" and
  // " alloc_nr".
  std::string end = rec(" " + phase);
  return kLabels.substr(0, kLabels.find(end) + end.size());
}

// A job of ten model nodes, two of them nonlinear, with a layer of three.
struct Job {
  // Must stay in step with kHead and with the "job1" file names that the tests spell out.
  std::string name = "job1";
  std::string names = "&NAMES MO_FILE_NAME='model.dat' /";
  std::string keys = "&KEYS KEY_TLD=T /";
  std::string control = "&CONTROLDATA MT1=1, MT2=0, MZ=10, H=1.0, DT=0.001, VEL=500 /";
  // With MZ=10 a layer of 3 gives NZ = 13, the highest receiver number the range tests accept.
  std::string nonref = "&NONREF KTTO=-1, TPML=3 /";
  std::string txt = "&TXT TEXT='test job' /";
  // LS=7 lies inside its range of 5 to MZ - 1 = 9 and lets L_NL go up to LS - 4 = 3.
  std::string source = "&SOURCE LS=7 /";
  std::string nonlin = "&NONLIN N=1, L_NL=2 /";
  // The group and, from the next line on, the list of MR receivers. Inside this struct the name
  // hides the function rec, so members cannot call that helper unqualified.
  std::string rec = "&REC MR=2 /\n0 5";
  // The model file: nodes 0..mz, the first l_nl with n+1 backbone points.
  int mz = 10, l_nl = 2, n = 1;
  // Two pairs of numbers, the fewest the source file may hold.
  std::string stf = "0 0\n0.01 1\n";

  // The group NONLIN and a model file that fits it.
  void set_nonlin(int n_, int l_nl_) {
    // The counts that model() loops over change together with the group's text, which a job that
    // is to run needs. Tests that expect a refusal before the model is read assign nonlin alone
    // and leave the model file as it was.
    n = n_;
    l_nl = l_nl_;
    nonlin = "&NONLIN N=" + std::to_string(n) + ", L_NL=" + std::to_string(l_nl) + " /";
  }

  // The groups go out in the order in which the log echoes them. An empty rec leaves the file
  // without its last group, which the test of reading errors relies on.
  std::string in() const {
    return names + "\n" + keys + "\n" + control + "\n" + nonref + "\n" + txt + "\n" + source +
           "\n" + nonlin + "\n" + rec + "\n";
  }
  // By default the two nonlinear nodes read "2.0 1e-3 20 2e-3 40": a density, then pairs of strain
  // and stress. The stress grows by 20 for each 1e-3 of strain, so the strains differ and no slope
  // is zero, as the model checks demand.
  std::string model() const {
    std::string m;
    for (int k = 0; k < l_nl; ++k) {
      m += "2.0";
      for (int j = 1; j <= n + 1; ++j) {
        m += ' ';
        // The strain is put together as text, an integer followed by "e-3", so no rounding or
        // choice of digits comes in; the tenth point would read "10e-3".
        m += std::to_string(j);
        m += "e-3 ";
        m += std::to_string(20 * j);
      }
      m += "\n";
    }
    // Node mz is included: with mz = 10 and l_nl = 2 this writes nine lines, for eleven nodes in
    // all.
    for (int k = l_nl; k <= mz; ++k) m += "1.8 5e4\n";
    return m;
  }
  // Writes the fields as they are at the call, so a test changes the Job before it and removes or
  // replaces single files after it. The model always goes to model.dat, whatever the group NAMES
  // says.
  void write(const harness::TempDir& d) const {
    d.write("ORVELLO", name + "\n");
    d.write(name + ".IN", in());
    d.write("model.dat", model());
    d.write("STF.DAT", stf);
  }
};

const std::string kHead = rec(" LOG_FILE: JOB_NAME =job1");
// Names are echoed in fields of 20 characters. One that was set is filled up with blanks, here 11
// after "model.dat"; one that was not set shows 20 zero bytes, built by count because a plain
// literal would end at the first of them.
const std::string kEchoNames = rec(" &NAMES") + rec(" MO_FILE_NAME    = " + pad("model.dat", 20) + ",") +
                               rec(" N_FILE_NAME     = " + std::string(20, '\0')) + rec(" /");
// The four switches that the tests vary are arguments; KEY_GEN is F in every job here.
std::string echo_keys(const char* tla, const char* tlv, const char* tld, const char* tlss) {
  return rec(" &KEYS") + rec(std::string(" KEY_TLA = ") + tla + ",") +
         rec(std::string(" KEY_TLV = ") + tlv + ",") + rec(std::string(" KEY_TLD = ") + tld + ",") +
         rec(std::string(" KEY_TLSS        = ") + tlss + ",") + rec(" KEY_GEN = F") + rec(" /");
}
const std::string kEchoKeys = echo_keys("F", "F", "T", "F");
// Holds for a Job whose groups from CONTROLDATA to REC are untouched. Values the job does not
// give, such as WB or TAU, are echoed too, so a changed default in the program shows up here.
const std::string kEchoRest =
    rec(" &CONTROLDATA") + rec(" MT1     =           1,") + rec(" MT2     =           0,") +
    rec(" IPAS1   =           1,") + rec(" MZ      =          10,") +
    rec(" H       =   1.000000    ,") + rec(" DT      =  1.0000000E-03,") +
    rec(" VEL     =   500.0000    ,") + rec(" FMAX    =  0.0000000E+00") + rec(" /") +
    rec(" &NONREF") + rec(" OMG     =  0.0000000E+00,") + rec(" WB      =  0.4000000    ,") +
    rec(" KTTO    =          -1,") + rec(" KTBO    =           0,") + rec(" TPML    =           3,") +
    rec(" R       =  1.0000000E-03,") + rec(" TAU     =   1.500000    ,") +
    rec(" POW     =   2.000000    ,") + rec(" SF      =  0.0000000E+00,") +
    rec(" WC      =  0.0000000E+00") + rec(" /") + rec(" &TXT") +
    rec(" TEXT    = " + pad("test job", 40)) + rec(" /") + rec(" &SOURCE") +
    rec(" LS      =           7,") + rec(" CORRECTION      =  0.0000000E+00,") +
    rec(" KEY_RIGID       = F") + rec(" /") + rec(" &NONLIN") + rec(" N       =           1,") +
    rec(" L_NL    =           2") + rec(" /") + rec(" &REC") + rec(" MR      =           2") +
    rec(" /");
// The whole log of an accepted default job: a run that passes adds nothing after the echoes, and a
// refusal while the model is read adds one record to this text.
const std::string kValidLog = kHead + kEchoNames + kEchoKeys + kEchoRest;

// Matched byte for byte, the long run of blanks in the middle included.
const std::string kInquireFailed =
    " ERROR HAS OCCURED DURING THE EXECUTION             OF THE INQUIRE STATEMENT.";

struct Outcome {
  harness::Result r;
  std::string log;
};
// The log's name follows the job name, so a test with another job name has to pass it. The prefix
// goes on to the harness; the allocation test uses it to limit memory.
Outcome run(const harness::TempDir& d, const std::string& log_name = "job1.LOG",
            const std::string& prefix = {}) {
  // The log is read in a statement of its own, after the program has ended, so it is complete.
  Outcome o{d.run(COLSIM_EXE, {}, prefix), {}};
  o.log = d.read(log_name);
  return o;
}

TEST(Setup, ValidJobLogsTheJobNameAndEightEchoesAndLabelsEveryPhase) {
  harness::TempDir d;
  Job().write(d);
  Outcome o = run(d);
  EXPECT_EQ(o.r.status, 0) << o.r.err;
  EXPECT_EQ(o.log, kValidLog);
  EXPECT_EQ(o.r.out, kLabels);
  EXPECT_EQ(o.r.err, "");
  // KEY_TLD=T asks for this file alone. It is created during the set-up and stays empty, since no
  // step writes to it.
  EXPECT_TRUE(d.exists("job1_D.DAT"));
  EXPECT_EQ(d.read("job1_D.DAT"), "");
  EXPECT_FALSE(d.exists("job1_V.DAT") || d.exists("job1_A.DAT") || d.exists("job1_SS.DAT"));
}

TEST(Setup, JobNameIsTheFirst17CharactersWithoutTrailingBlanks) {
  struct Case {
    std::string control, job;
  };
  // The 21 letters are cut to the 17 up to "q". Blanks at the end go, while those in front and
  // inside stay part of the name, and a blank record gives an empty name, hence a log called
  // ".LOG".
  const Case cases[] = {
      {"job1\nsecond record\n", "job1"},
      {"job1\r\n", "job1"},
      {"\n", ""},
      {"    \n", ""},
      {"abcdefghijklmnopq\n", "abcdefghijklmnopq"},
      {"abcdefghijklmnopqrstu\n", "abcdefghijklmnopq"},
      {"  lead\n", "  lead"},
      {"in  side   \n", "in  side"},
  };
  for (const Case& c : cases) {
    harness::TempDir d;
    d.write("ORVELLO", c.control);
    // 500 characters are more than the two expected records can take (at most 73 bytes), so a log
    // that was overwritten without being cut would still end in x's.
    d.write(c.job + ".LOG", std::string(500, 'x') + "\n");  // an earlier run's log is replaced
    Outcome o = run(d, c.job + ".LOG");
    // No job file exists in the directory, so each run ends when it looks for one, just after the
    // log has recorded the job name.
    EXPECT_EQ(o.r.status, 1) << c.control;
    EXPECT_EQ(o.r.out, "");
    // 21 columns hold a blank, 17 characters and ".IN"; " job1.IN" has 8 and is followed by 13
    // blanks.
    EXPECT_EQ(o.log, rec(" LOG_FILE: JOB_NAME =" + c.job) +
                         rec(pad(" " + c.job + ".IN", 21) + " NOT FOUND"))
        << c.control;
  }
}

TEST(Setup, MissingOrEmptyControlFileIsReportedWithItsChannel) {
  for (bool present : {false, true}) {
    harness::TempDir d;
    if (present) d.write("ORVELLO", "");
    harness::Result r = d.run(COLSIM_EXE);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The number alone would not settle which file is meant: STF.DAT is expected under unit 10
    // too, in the test of reading errors. Hence the second check, for the name.
    EXPECT_NE(r.err.find("unit 10"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ORVELLO"), std::string::npos) << r.err;
  }
}

TEST(Setup, AJobNameWithAZeroByteOpensNoOtherFile) {
  harness::TempDir d;
  // The length is given because a string built from the bare literal would stop at the zero byte.
  d.write("ORVELLO", std::string("ab\0c\n", 5));
  // This is the file that a system call would reach if it were handed the job name as a C string.
  d.write("ab", "");
  harness::Result r = d.run(COLSIM_EXE);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unit 11"), std::string::npos) << r.err;
  EXPECT_EQ(d.read("ab"), "");  // the name up to the zero byte is not written
}

TEST(Setup, ChecksOfTheJobInputEndTheRunWithTheirRecord) {
  const std::string all_echoes = kHead + kEchoNames + kEchoKeys + kEchoRest;
  struct Case {
    const char* what;
    // Each change calls write itself, because some cases must remove or replace a file once it has
    // been written.
    std::function<void(Job&, const harness::TempDir&)> change;
    std::string log;
  };
  const Case cases[] = {
      {"no output switch",
       [](Job& j, const harness::TempDir& d) {
         // None of the four output switches is set. The refusal follows the echo of KEYS directly,
         // so the later groups do not appear in the log.
         j.keys = "&KEYS KEY_GEN=F /";
         j.write(d);
         std::filesystem::remove(d.file("model.dat"));  // never looked at
       },
       kHead + kEchoNames + echo_keys("F", "F", "F", "F") +
           rec("  NONE OF TL_ OUTPUT FILES IS REQUIRED")},
      {"missing model file, reported after all eight echoes",
       [](Job& j, const harness::TempDir& d) {
         j.write(d);
         std::filesystem::remove(d.file("model.dat"));
       },
       all_echoes + rec(" " + pad("model.dat", 20) + " NOT FOUND")},
      {"model file never named",
       [](Job& j, const harness::TempDir& d) {
         // A group without values leaves the name as 20 zero bytes, and the record of the missing
         // file repeats them.
         j.names = "&NAMES /";
         j.write(d);
       },
       kHead + rec(" &NAMES") + rec(" MO_FILE_NAME    = " + std::string(20, '\0') + ",") +
           rec(" N_FILE_NAME     = " + std::string(20, '\0')) + rec(" /") + kEchoKeys + kEchoRest +
           rec(" " + std::string(20, '\0') + " NOT FOUND")},
      {"asking for the model file fails",
       [](Job& j, const harness::TempDir& d) {
         j.write(d);
         std::filesystem::remove(d.file("model.dat"));
         // A link to itself makes the lookup fail with "too many levels of symbolic links", 40 on
         // Linux, which is not the same answer as "no such file". The regular file has to go
         // first, as a link cannot be created over it.
         std::filesystem::create_symlink("model.dat", d.file("model.dat"));
       },
       all_echoes + rec(kInquireFailed) + rec(" IOSTAT (MO_FILE_NAME)=" + i12(40))},
      {"asking for the job file fails",
       [](Job& j, const harness::TempDir& d) {
         j.write(d);
         std::filesystem::remove(d.file("job1.IN"));
         std::filesystem::create_symlink("job1.IN", d.file("job1.IN"));
       },
       kHead + rec(kInquireFailed) + rec(" IOSTAT (IN_FILE_NAME)=" + i12(40))},
  };
  for (const Case& c : cases) {
    harness::TempDir d;
    Job j;
    c.change(j, d);
    Outcome o = run(d);
    EXPECT_EQ(o.r.status, 1) << c.what << o.r.err;
    // These checks all end the run inside the first phase, before its label is printed.
    EXPECT_EQ(o.r.out, "") << c.what;
    EXPECT_EQ(o.log, c.log) << c.what;
    EXPECT_FALSE(d.exists("job1_D.DAT")) << c.what;
  }
}

TEST(Setup, AnExistingOutputFileIsRefusedAndTheEmptyFilesBeforeItAreRemoved) {
  harness::TempDir d;
  Job j;
  // Two outputs are asked for, so that the _D file has already been created when the run meets the
  // existing _V file.
  j.keys = "&KEYS KEY_TLD=T, KEY_TLV=T /";
  j.write(d);
  d.write("job1_V.DAT", "earlier results\n");
  const std::string echoes = kHead + kEchoNames + echo_keys("F", "T", "T", "F") + kEchoRest;

  Outcome first = run(d);
  EXPECT_EQ(first.r.status, 1);
  EXPECT_EQ(first.r.out, "");
  EXPECT_EQ(first.log, echoes + rec(" job1_V.DAT EXISTS"));
  EXPECT_FALSE(d.exists("job1_D.DAT"));
  EXPECT_EQ(d.read("job1_V.DAT"), "earlier results\n");

  // The same job again ends at the same file, not at one the first run left.
  Outcome second = run(d);
  EXPECT_EQ(second.r.status, 1);
  EXPECT_EQ(second.log, echoes + rec(" job1_V.DAT EXISTS"));
}

TEST(Setup, StrainStressSwitchAloneCreatesOnlyThatFile) {
  harness::TempDir d;
  Job j;
  // The long spelling of a logical value is accepted as well, and is echoed as T.
  j.keys = "&KEYS KEY_TLSS=.true. /";
  j.write(d);
  Outcome o = run(d);
  EXPECT_EQ(o.r.status, 0) << o.r.err;
  EXPECT_EQ(o.r.out, kLabels);
  EXPECT_EQ(o.log, kHead + kEchoNames + echo_keys("F", "F", "F", "T") + kEchoRest);
  EXPECT_TRUE(d.exists("job1_SS.DAT"));
  EXPECT_FALSE(d.exists("job1_D.DAT"));
}

TEST(Setup, FailedAllocationsLogTheirStatus) {
  struct Case {
    const char* what;
    std::function<void(Job&)> change;
    std::string last_record;
    std::string console;
    std::string prefix;
  };
  // At four bytes each, 1073741824 receivers need 4294967296 bytes, one more than 32 bits can
  // count. Status 179 is expected for such sizes and 41 where the size is fine but the memory is
  // refused. The receiver list is allocated while the job file is read, so its console is empty;
  // the other cases get one or more phases further.
  const Case cases[] = {
      {"receiver list beyond 32-bit bytes",
       [](Job& j) { j.rec = "&REC MR=1073741824 /\n0"; },
       "   ALLOCATION ERROR R_O_02, STAT=" + i12(179), "", ""},
      {"wavefield beyond 32-bit bytes",
       [](Job& j) { j.control = "&CONTROLDATA MT1=1, MT2=0, MZ=1073741823, H=1, DT=0.001, VEL=500 /"; },
       "  ALLOCATION ERROR ALLOC_WAVEFIELD, STAT= " + i12(179), labels_through("alloc_nr"), ""},
      {"wavefield without memory",
       [](Job& j) { j.control = "&CONTROLDATA MT1=1, MT2=0, MZ=60000000, H=1, DT=0.001, VEL=500 /"; },
       "  ALLOCATION ERROR ALLOC_WAVEFIELD, STAT= " + i12(41), labels_through("alloc_nr"),
       "ulimit -v 400000;"},
      {"backbone tables beyond 32-bit bytes",
       [](Job& j) { j.nonlin = "&NONLIN N=1073741823, L_NL=1 /"; },
       "   ALLOCATION ERROR R_M_PAR_01, STAT= " + i12(179), labels_through("alloc_wavefield"), ""},
  };
  for (const Case& c : cases) {
#ifdef COLSIM_ASAN
    // AddressSanitizer reserves a vast range of addresses at start-up, so under a limit on virtual
    // memory the program would fail before it reached the allocation.
    if (!c.prefix.empty()) continue;
#endif
    harness::TempDir d;
    Job j;
    c.change(j);
    j.write(d);
    Outcome o = run(d, "job1.LOG", c.prefix);
    EXPECT_EQ(o.r.status, 1) << c.what << o.r.err;
    EXPECT_EQ(o.r.out, c.console) << c.what;
    // Without this guard the unsigned subtraction below could wrap and substr would throw. The 2
    // is the carriage return and line feed that rec adds.
    ASSERT_GE(o.log.size(), c.last_record.size() + 2) << c.what;
    EXPECT_EQ(o.log.substr(o.log.size() - c.last_record.size() - 2), rec(c.last_record)) << c.what;
  }
}

// Job values that a later phase cannot serve are refused once the groups
// and the receiver list are read, before any output file is created; the
// values at the edges of the ranges run.
TEST(Setup, JobValuesOutsideTheirRangesAreRefused) {
  struct Case {
    std::function<void(Job&)> change;
    std::string record;  // empty: the job runs
  };
  const auto control = [](const std::string& extra) {
    return [extra](Job& j) {
      // The extra text comes last, and a name given twice in a group keeps its later value:
      // "MZ=10, ..., MZ=2" is read as 2. It is captured by copy because the returned function
      // outlives this call.
      j.control = "&CONTROLDATA MT1=1, MT2=0, MZ=10, H=1.0, DT=0.001, VEL=500, " + extra + " /";
    };
  };
  const auto rigid_without_layer = [](int l_nl) {
    return [l_nl](Job& j) {
      j.source = "&SOURCE KEY_RIGID=T /";
      j.control = "&CONTROLDATA MT1=1, MT2=0, MZ=10, H=1.0, DT=0.001 /";
      j.nonref = "&NONREF KTTO=-1, TPML=0 /";
      // Without a plane wave source the limit on L_NL is MZ, not LS - 4. The model file follows,
      // so that l_nl = 10, ten nonlinear nodes and one linear, can run to the end.
      j.set_nonlin(1, l_nl);
    };
  };
  // An edge that is accepted has an empty record: IPAS1 may be negative but not zero, and a
  // receiver may sit at 13 = NZ but not at 14. Receivers are read from the line after the group,
  // so the "99 99" behind the slash does not count, and the list may run over lines and use
  // commas.
  const Case cases[] = {
      {control("IPAS1=0"), " INVALID JOB: IPAS1 =" + i12(0) + " NEEDS A NONZERO VALUE"},
      {control("IPAS1=-3"), ""},
      {control("MZ=2"), " INVALID JOB: MZ =" + i12(2) + " NEEDS 3 OR MORE"},
      {control("H=0"), " INVALID JOB: H =  0.0000000E+00 NEEDS A FINITE VALUE > 0"},
      {control("DT=-0.5"), " INVALID JOB: DT = -0.5000000     NEEDS A FINITE VALUE > 0"},
      {control("VEL=0"), " INVALID JOB: VEL =  0.0000000E+00 NEEDS A FINITE VALUE > 0"},
      {[](Job& j) { j.nonref = "&NONREF TPML=-1 /"; },
       " INVALID JOB: TPML =" + i12(-1) + " NEEDS 0 TO 2147483637"},
      {[](Job& j) {
         // MZ=3 passes its own limit, so it is the sum that is refused. LS=7 is then out of range
         // too (MZ - 1 = 2), so the record also pins down that the sum is checked before LS.
         j.control = "&CONTROLDATA MT1=1, MT2=0, MZ=3, H=1, DT=0.001, VEL=500 /";
         j.nonref = "&NONREF KTTO=-2, TPML=0 /";
       },
       " INVALID JOB: NZ = MZ + TPML =" + i12(3) + " NEEDS 4 OR MORE WHEN KTTO < 0"},
      {[](Job& j) { j.source = "&SOURCE LS=4 /"; },
       " INVALID JOB: LS =" + i12(4) + " NEEDS 5 TO 9 (MZ - 1)"},
      {[](Job& j) { j.source = "&SOURCE LS=10 /"; },
       " INVALID JOB: LS =" + i12(10) + " NEEDS 5 TO 9 (MZ - 1)"},
      {[](Job& j) {
         // A deeper source raises the limit: LS=9 allows L_NL up to 5, the value set here.
         j.source = "&SOURCE LS=9 /";
         j.set_nonlin(1, 5);
       },
       ""},
      {[](Job& j) { j.nonlin = "&NONLIN N=0, L_NL=2 /"; },
       " INVALID JOB: N =" + i12(0) + " NEEDS 1 OR MORE WHEN L_NL >= 1"},
      {[](Job& j) { j.nonlin = "&NONLIN N=1, L_NL=4 /"; },
       " INVALID JOB: L_NL =" + i12(4) + " NEEDS 0 TO 3 (LS - 4)"},
      {[](Job& j) { j.nonlin = "&NONLIN N=1, L_NL=-1 /"; },
       " INVALID JOB: L_NL =" + i12(-1) + " NEEDS 0 TO 3 (LS - 4)"},
      {[](Job& j) { j.set_nonlin(1, 3); }, ""},
      {[](Job& j) {
         // The job runs, so its model file must fit: with no nonlinear node all eleven lines are
         // linear.
         j.l_nl = 0;
         j.nonlin = "&NONLIN /";
       },
       ""},
      {[](Job& j) {
         j.source = "&SOURCE KEY_RIGID=T /";
         j.nonlin = "&NONLIN N=1, L_NL=11 /";
       },
       " INVALID JOB: L_NL =" + i12(11) + " NEEDS 0 TO 10 (MZ)"},
      {rigid_without_layer(11), " INVALID JOB: L_NL =" + i12(11) + " NEEDS 0 TO 10 (MZ)"},
      {rigid_without_layer(10), ""},
      {[](Job& j) { j.rec = "&REC MR=2 /\n0 14"; },
       " INVALID JOB: IREC(2) =" + i12(14) + " NEEDS 0 TO 13 (NZ)"},
      {[](Job& j) { j.rec = "&REC MR=3 / 99 99\n-1\n0 13"; },
       " INVALID JOB: IREC(1) =" + i12(-1) + " NEEDS 0 TO 13 (NZ)"},
      {[](Job& j) { j.rec = "&REC MR=3 / 99 99\n13\n0, 13"; }, ""},
  };
  for (const Case& c : cases) {
    harness::TempDir d;
    Job j;
    c.change(j);
    j.write(d);
    Outcome o = run(d);
    const std::string shown = j.control + " " + j.nonref + " " + j.source + " " + j.nonlin + " " + j.rec;
    if (c.record.empty()) {
      EXPECT_EQ(o.r.status, 0) << shown << o.r.err << o.log;
      EXPECT_EQ(o.r.out, kLabels) << shown;
      continue;
    }
    EXPECT_EQ(o.r.status, 1) << shown << o.r.err;
    EXPECT_EQ(o.r.out, "") << shown;
    EXPECT_EQ(o.log.substr(0, kHead.size()), kHead);
    ASSERT_GE(o.log.size(), c.record.size() + 2) << shown;
    EXPECT_EQ(o.log.substr(o.log.size() - c.record.size() - 2), rec(c.record)) << shown;
    // The first "INVALID" in the log is the start of the last record, so exactly one value was
    // reported.
    EXPECT_EQ(o.log.find(" INVALID"), o.log.size() - c.record.size() - 2) << shown;
    EXPECT_FALSE(d.exists("job1_D.DAT")) << shown;
  }
}

TEST(Setup, ModelValuesWithoutFiniteResultsAreRefusedOnceTheModelIsRead) {
  struct Case {
    std::string model;
    std::string record;  // empty: the model is accepted
  };
  // Nodes 2 to 10; the cases supply nodes 0 and 1 in front.
  const std::string linear = [] {
    std::string m;
    for (int k = 2; k <= 10; ++k) m += "1.8 5e4\n";
    return m;
  }();
  // Strain 0 is the origin, so a first strain of 0 equals it, and slope 0 is the first stress over
  // the first strain, here 0 / 1e-3. In the second case node 3 is split over two lines, yet the
  // record names node 10: nodes are counted by their values, not by lines.
  const Case cases[] = {
      {"2 1e-3 20 2e-3 40\n0 1e-3 20 2e-3 40\n" + linear,
       " INVALID JOB: NODE 1 DENSITY =  0.0000000E+00 NEEDS A VALUE > 0"},
      {"2 1e-3 20 2e-3 40\n2 1e-3 20 2e-3 40\n1.8 5e4\n1.8\n5e4\n1.8 5e4\n1.8 5e4\n1.8 5e4\n"
       "1.8 5e4\n1.8 5e4\n1.8 5e4\n0 5e4\n",
       " INVALID JOB: NODE 10 DENSITY =  0.0000000E+00 NEEDS A VALUE > 0"},
      {"2 1e-3 20 1e-3 40\n2 1e-3 20 2e-3 40\n" + linear,
       " INVALID JOB: NODE 0 STRAIN 2 =  1.0000000E-03 NEEDS /= STRAIN 1"},
      {"2 1e-3 20 2e-3 40\n2 0 20 2e-3 40\n" + linear,
       " INVALID JOB: NODE 1 STRAIN 1 =  0.0000000E+00 NEEDS /= STRAIN 0"},
      {"2 1e-3 0 2e-3 40\n2 1e-3 20 2e-3 40\n" + linear,
       " INVALID JOB: NODE 0 SLOPE 0 =  0.0000000E+00 NEEDS A NONZERO VALUE"},
      // Read across lines, with what follows the last value of a node and
      // the lines after node MZ left unread; a flat last segment is valid.
      {"2 1e-3\n 20, 2e-3\n 20 ignored\n2 1e-3 20 2e-3 40\n" + linear + "never read\n", ""},
  };
  for (const Case& c : cases) {
    harness::TempDir d;
    Job().write(d);
    d.write("model.dat", c.model);
    Outcome o = run(d);
    if (c.record.empty()) {
      EXPECT_EQ(o.r.status, 0) << c.model << o.r.err << o.log;
      EXPECT_EQ(o.log, kValidLog);
      continue;
    }
    EXPECT_EQ(o.r.status, 1) << c.model << o.r.err;
    // The model is read in the phase after this label, so that phase's own label is missing.
    EXPECT_EQ(o.r.out, labels_through("alloc_wavefield")) << c.model;
    EXPECT_EQ(o.log, kValidLog + rec(c.record)) << c.model;
  }
}

TEST(Setup, ErrorsOfReadingEndWithTheErrorReport) {
  struct Case {
    const char* what;
    std::function<void(Job&, const harness::TempDir&)> change;
    std::string unit_and_file;
    // Empty means that the log is not compared, not that the job runs.
    std::string log;
  };
  const Case cases[] = {
      {"model file one value short",
       [](Job& j, const harness::TempDir& d) {
         j.write(d);
         std::string m = j.model();
         // The last five bytes are " 5e4" and the line end, so node 10 keeps its density and lacks
         // its second value.
         d.write("model.dat", m.substr(0, m.size() - 5));
       },
       "unit 14, file \"model.dat\"", kValidLog},
      {"a value of the model that is not a number",
       [](Job& j, const harness::TempDir& d) {
         j.write(d);
         d.write("model.dat", "2 1e-3 20 2e-3 x4\n");
       },
       "unit 14, file \"model.dat\"", kValidLog},
      {"group REC missing",
       [](Job& j, const harness::TempDir& d) {
         j.rec = "";
         j.write(d);
       },
       "unit 12, file \"job1.IN\"", ""},
      {"receiver list short",
       [](Job& j, const harness::TempDir& d) {
         // The three numbers behind the slash are skipped, which leaves two receivers where MR
         // asks for three.
         j.rec = "&REC MR=3 / 0 1 2\n0 5";
         j.write(d);
       },
       "unit 12, file \"job1.IN\"", ""},
      {"a pair of the source file that is not two numbers",
       [](Job& j, const harness::TempDir& d) {
         j.stf = "0 0\n1 one\n";
         j.write(d);
       },
       "unit 10, file \"STF.DAT\"", kValidLog},
  };
  for (const Case& c : cases) {
    harness::TempDir d;
    Job j;
    c.change(j, d);
    Outcome o = run(d);
    EXPECT_EQ(o.r.status, 2) << c.what;
    EXPECT_NE(o.r.err.find(c.unit_and_file), std::string::npos) << c.what << ": " << o.r.err;
    if (!c.log.empty()) {
      EXPECT_EQ(o.log, c.log) << c.what;
    }
  }
}

TEST(Setup, SourceFileChecksAndTheRigidBaseRecords) {
  // Steps of DT = 1 (DT = 0.5) over a grid of H = 1000 keep the Courant
  // number of the model below 6/7.
  const std::string rigid_control = "&CONTROLDATA MT1=1000, MT2=1000, MZ=10, H=1000, DT=1 /";
  struct Case {
    const char* what;
    std::string stf;  // "-": no file
    // Where these are empty, the Job keeps its own text.
    std::string control, source;
    int status;
    std::string tail;  // the records after the echo of REC
    std::string console;
  };
  // A signal of 800 time units at DT=1 covers 800 steps, so MT2 drops from 1000 to 800, below
  // MT1=1000, and still no step runs. In the plane wave case 5 / 0.5 gives NSTF = 10, and MT1=0 is
  // not above it. A time without its value is not counted as a pair.
  const Case cases[] = {
      {"rigid base, signal shorter than MT2", "0 0\n800 1\n", rigid_control,
       "&SOURCE KEY_RIGID=T /", 0,
       rec("  Input signal is shorter then required MT2") +
           rec("  MT2 is changed to value" + i12(800)),
       kLabels},
      {"rigid base, signal long enough", "0 0\n1000 1\n",
       "&CONTROLDATA MT1=1001, MT2=1000, MZ=10, H=1000, DT=1 /", "&SOURCE KEY_RIGID=T /", 0, "",
       kLabels},
      {"no source file: created empty", "-", "", "", 1,
       rec(" INVALID JOB: STF.DAT PAIRS =" + i12(0) + " NEEDS 2 TO 700001"),
       labels_through("read_model_par")},
      {"one pair and a lone time", "0 0\n1\n", "", "", 1,
       rec(" INVALID JOB: STF.DAT PAIRS =" + i12(1) + " NEEDS 2 TO 700001"),
       labels_through("read_model_par")},
      {"plane wave: a step up to NSTF before step 1",
       "0 0\n5 1\n", "&CONTROLDATA MT1=0, MT2=3, MZ=10, H=1000, DT=0.5, VEL=500 /", "", 1,
       rec(" INVALID JOB: MT1 =" + i12(0) + " NEEDS 1 OR MORE WHEN MT1 <= NSTF = 10"),
       labels_through("read_model_par")},
      {"rigid base: a step before step 1", "0 0\n5 1\n",
       "&CONTROLDATA MT1=0, MT2=3, MZ=10, H=1000, DT=1 /", "&SOURCE KEY_RIGID=T /", 1,
       rec(" INVALID JOB: MT1 =" + i12(0) + " NEEDS 1 OR MORE IN RIGID-BASE MODE"),
       labels_through("read_model_par")},
  };
  for (const Case& c : cases) {
    harness::TempDir d;
    Job j;
    if (!c.control.empty()) j.control = c.control;
    if (!c.source.empty()) j.source = c.source;
    j.stf = c.stf;
    j.write(d);
    // write has just put "-" into the file as its content; removing it makes the run start without
    // one.
    if (c.stf == "-") std::filesystem::remove(d.file("STF.DAT"));
    Outcome o = run(d);
    EXPECT_EQ(o.r.status, c.status) << c.what << o.r.err;
    EXPECT_EQ(o.r.out, c.console) << c.what;
    const std::string rec_echo = rec(" &REC") + rec(" MR      =           2") + rec(" /");
    const std::size_t at = o.log.find(rec_echo);
    ASSERT_NE(at, std::string::npos) << c.what;
    // The echoes before this point change with the case, so the comparison starts after the last
    // of them. It runs to the end of the log, so an empty tail means that nothing more was
    // written.
    EXPECT_EQ(o.log.substr(at + rec_echo.size()), c.tail) << c.what;
    if (c.stf == "-") {
      EXPECT_EQ(d.read("STF.DAT"), "");
    }
  }
}

}  // namespace
