// Nothing lost on a hard stop: a long colsim run and a long strainpath run
// are killed (SIGKILL) part-way, and every file they wrote is checked record
// by record. Each must hold a prefix of whole records, each with its CR LF:
// a receiver file and "output.txt" byte for byte the start of what a whole
// run writes, the log and the console whole step lines in order. SIGKILL
// cannot be held off: a hand-over that is in the kernel when it lands may
// end cut, at a page boundary only, and the part of a record there is not
// counted. And the records of roughly the last second of work must be on
// disk: the channels hand their records over by volume and about once a
// second, never per field.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "e2e/records.h"

namespace {

using namespace std::chrono_literals;

// A run of exe in dir, standard input from /dev/null, standard output into
// the file "console.txt".
pid_t start(const harness::TempDir& dir, const char* exe) {
  const std::string console = dir.file("console.txt");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(127);
    execl(exe, exe, static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Waits until the file exists and holds at least `bytes`; false after 60 s.
bool wait_for(const harness::TempDir& dir, const std::string& name, std::uintmax_t bytes) {
  for (int i = 0; i < 60000; ++i) {
    std::error_code ec;
    if (std::filesystem::file_size(dir.file(name), ec) >= bytes && !ec) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

struct Stopped {
  int signal = 0;      // the signal that ended it, 0 when it exited
  double cpu = 0.0;    // processor time it used, user plus kernel, seconds
};
Stopped kill_now(pid_t pid) {
  kill(pid, SIGKILL);
  int st = 0;
  rusage ru{};
  wait4(pid, &st, 0, &ru);
  Stopped s;
  s.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  s.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
          static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
  return s;
}

// The whole records of a killed file: all of it, or, when the kill cut the
// hand-over that was in the kernel, what lies before the cut record. Such a
// cut is only at a multiple of 4096 bytes.
std::string whole_records(const std::string& bytes, const std::string& name) {
  if (bytes.empty() || bytes.back() == '\n') return bytes;
  EXPECT_EQ(bytes.size() % 4096, 0u) << name << " is cut off a page boundary";
  const std::size_t lf = bytes.rfind('\n');
  return lf == std::string::npos ? std::string() : bytes.substr(0, lf + 1);
}

// The start of `whole` that holds n records.
std::string first_records(const std::string& whole, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < n && at != std::string::npos; ++i) {
    at = whole.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at == std::string::npos ? whole : whole.substr(0, at);
}

// A job of 200,001 model nodes, every output requested, a receiver record
// every kEvery steps and steps enough for hours. The log and the console
// fill 64 KiB in well under a second; the receiver files take far longer, so
// what they have on disk is what the hand-over by time put there.
constexpr int kEvery = 200;
void write_long_job(const harness::TempDir& d, int mt2) {
  const std::filesystem::path src = std::filesystem::path(SOURCE_DIR) / "examples" / "layer";
  std::filesystem::copy_file(src / "STF.DAT", d.path() / "STF.DAT");
  d.write("ORVELLO", "LONG\n");
  d.write("LONG.IN",
          "&NAMES MO_FILE_NAME = 'LONG.MOD' /\n"
          "&KEYS KEY_TLA = T, KEY_TLV = T, KEY_TLD = T, KEY_TLSS = T /\n"
          "&CONTROLDATA MT1 = 1, MT2 = " + std::to_string(mt2) +
              ", IPAS1 = " + std::to_string(kEvery) + ", MZ = 200000, H = 0.5, DT = 0.0004, VEL = 500.0 /\n"
          "&NONREF KTTO = -1, KTBO = 0, TPML = 40 /\n"
          "&TXT /\n"
          "&SOURCE LS = 250 /\n"
          "&NONLIN N = 2, L_NL = 20 /\n"
          "&REC MR = 4 /\n"
          "0 30 60 200\n");
  std::string model;
  for (int k = 0; k < 20; ++k) model += "1800.0 1.0E-04 4.05E+03 1.0E-03 2.0E+04 1.0E-02 4.0E+04\n";
  for (int k = 20; k <= 200000; ++k) model += "1800.0 4.050000E+07\n";
  d.write("LONG.MOD", model);
}

// A step line of the log, (I6,1X,F10.2,1X,I4,I3,I3,I5,3I3,I4): the step
// number and the processor time.
struct StepLine {
  long itile;
  double cpu;
};
constexpr std::size_t kStepLine = 46;  // without its CR LF
StepLine step_of(const std::string& line) {
  return {std::stol(line.substr(0, 6)), std::stod(line.substr(7, 10))};
}

// Waits until the log on disk shows, in its last step line, `work` seconds of
// processor time after the step that wrote the first receiver records; false
// after `bound`. Under load the run gets less processor time than the wall
// clock passes, so the wait is on the log, not on a clock.
bool wait_for_work(const harness::TempDir& d, double work, std::chrono::seconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  double first = -1.0;  // processor time at step kEvery
  while (std::chrono::steady_clock::now() < until) {
    const std::string log = d.read("LONG.LOG");
    if (first < 0.0) {
      const std::string want = std::to_string(kEvery);
      for (std::size_t at = 0, lf; (lf = log.find('\n', at)) != std::string::npos; at = lf + 1) {
        const std::string line = log.substr(at, lf - at);
        if (line.size() == kStepLine + 1 && line.compare(6 - want.size(), want.size(), want) == 0 &&
            line.find_first_not_of(' ') == 6 - want.size()) {
          first = step_of(line).cpu;
          break;
        }
      }
    }
    const std::size_t end = log.rfind('\n');
    if (first >= 0.0 && end != std::string::npos && end > kStepLine + 1) {
      const std::string last = log.substr(end - kStepLine - 1, kStepLine);
      if (log[end - kStepLine - 2] == '\n' && step_of(last).cpu >= first + work) return true;
    }
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

TEST(HardStop, KilledColsimLeavesWholeRecordsUpToAboutTheLastSecond) {
  harness::TempDir d;
  write_long_job(d, 100000000);
  const pid_t pid = start(d, COLSIM_EXE);
  // Part-way: once the log shows two seconds of work after the first
  // receiver records, enough to tell what must have reached the disk.
  const bool worked = wait_for_work(d, 2.0, 600s);
  const Stopped stop = kill_now(pid);
  ASSERT_TRUE(worked) << "the log never showed two seconds of work";
  ASSERT_EQ(stop.signal, SIGKILL);

  // The log: the set-up records, then only whole step lines, one a step
  // from step 1 on, none missing.
  const std::vector<std::string> log =
      records::split(whole_records(d.read("LONG.LOG"), "LONG.LOG"), "LONG.LOG");
  const std::regex step_line(R"( *\d+ +\d+\.\d\d [ \d]{4}[ \d]{3}[ \d]{3}[ \d-]{5}[ \d]{9}[ \d]{4})");
  std::vector<StepLine> steps;
  for (const std::string& r : log) {
    const bool is_step = r.size() == kStepLine && std::regex_match(r, step_line);
    if (!steps.empty() || is_step) {
      ASSERT_TRUE(is_step) << "after " << steps.size() << " steps: " << r;
      steps.push_back(step_of(r));
      ASSERT_EQ(steps.back().itile, static_cast<long>(steps.size()));
    }
  }
  ASSERT_GE(steps.size(), 2u);
  // The last step line on disk is at most about a second of work before the
  // kill (the set-up's time counts in the process's time, not in the log's).
  EXPECT_GE(steps.back().cpu, stop.cpu - 2.5) << "the log lags the work";

  // The console: three records a step, the last steps whole.
  const std::vector<std::string> console =
      records::split(whole_records(d.read("console.txt"), "console"), "console");
  long itile = 0;
  for (const std::string& r : console) {
    if (r.rfind(" ITILE=", 0) == 0) {
      EXPECT_EQ(std::stol(r.substr(7)), ++itile);
    }
  }
  EXPECT_GT(itile, 0);

  // The receiver files: each the start of what a whole run writes, cut
  // after a whole record. The whole run for comparison stops at the last
  // step any of them reached; the steps before the kill are its steps.
  const char* names[] = {"LONG_A.DAT", "LONG_V.DAT", "LONG_D.DAT", "LONG_SS.DAT"};
  std::vector<std::string> killed;
  std::size_t most = 0;
  for (const char* n : names) {
    killed.push_back(whole_records(d.read(n), n));
    const std::size_t count = records::split(killed.back(), n).size();
    most = std::max(most, count);
    // On disk: the steps up to about a second and a half before the log's
    // last step (each file is handed over on its own clock).
    const double cutoff = steps.back().cpu - 1.5;
    long needed = 0;
    for (const StepLine& s : steps) {
      if (s.cpu <= cutoff) needed = s.itile / kEvery;
    }
    EXPECT_GT(needed, 0) << "too few steps to tell";
    EXPECT_GE(static_cast<long>(count), needed) << n << " lags the work";
  }
  harness::TempDir whole;
  write_long_job(whole, static_cast<int>(most) * kEvery);
  const harness::Result r = whole.run(COLSIM_EXE);
  ASSERT_EQ(r.status, 0) << r.err;
  for (std::size_t i = 0; i < killed.size(); ++i) {
    const std::string full = whole.read(names[i]);
    const std::size_t n = records::split(killed[i], names[i]).size();
    EXPECT_TRUE(killed[i] == first_records(full, n)) << names[i] << ": not the first " << n
                                                     << " records of the whole run";
  }
}

TEST(HardStop, KilledStrainpathLeavesTheFirstRecordsOfOutput) {
  // Two million entries: "output.txt" grows by 64 MiB, and the run is killed
  // soon after its first records reach the disk.
  std::string history;
  const char* pattern[] = {"0\n", "5\n", "2\n", "9\n", "4\n", "1\n", "8\n", "3\n", "6\n", "7\n"};
  for (int i = 0; i < 2000000; ++i) history += pattern[i % 10];
  const std::string curve = "2\n&PARAMETRE EY = 0, 1, 3, 7, SY = 0, 4, 6, 7 /\n";

  harness::TempDir d;
  d.write("input.txt", curve);
  d.write("deformacia.txt", history);
  const pid_t pid = start(d, STRAINPATH_EXE);
  ASSERT_TRUE(wait_for(d, "output.txt", 1));
  std::this_thread::sleep_for(20ms);
  const Stopped stop = kill_now(pid);
  ASSERT_EQ(stop.signal, SIGKILL) << "the run ended before the kill";
  const std::string killed = whole_records(d.read("output.txt"), "output.txt");
  const std::size_t n = records::split(killed, "output.txt").size();
  EXPECT_GT(n, 0u);
  EXPECT_EQ(d.read("console.txt"), "");

  harness::TempDir whole;
  whole.write("input.txt", curve);
  whole.write("deformacia.txt", history);
  ASSERT_EQ(whole.run(STRAINPATH_EXE).status, 0);
  const std::string full = whole.read("output.txt");
  ASSERT_LT(killed.size(), full.size());
  EXPECT_TRUE(killed == first_records(full, n)) << "not the first " << n << " records";
}

}  // namespace
