// A run that is killed keeps whole records: a child that does nothing but
// write records through three channels, as fast as it can, is killed many
// times part-way, and every file it wrote must be the start of what it was
// writing, cut after a whole record. A polite kill (SIGTERM, SIGINT, SIGHUP,
// SIGQUIT) lands between two hand-overs and still ends the child by that
// signal; SIGKILL cannot be held off, and may cut the hand-over that is in
// the kernel, but only at a page boundary (a multiple of 4096 bytes).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "harness.h"
#include "textio/channel.h"

namespace {

// Record i of file f: the file's letter, the record number and a filler of
// the file's own length. The records' lengths (49, 1013 and 17 bytes) are
// odd, so that a record end falls on a page boundary only once in as many
// pages, and a cut shows as a record that differs from the one expected.
constexpr std::array<std::size_t, 3> kFiller = {36, 1000, 4};
std::string record(std::size_t f, std::size_t i) {
  char head[32];
  std::snprintf(head, sizeof head, "%c%010zu", static_cast<char>('a' + f), i);
  return head + std::string(kFiller[f], static_cast<char>('k' + i % 7)) + "\r\n";
}

std::string name(std::size_t f) { return std::string(1, static_cast<char>('a' + f)) + ".txt"; }

// The child: writes records to the three files until a signal ends it (or,
// should none come, until the files are far larger than a kill lets them
// grow: exit status 3).
[[noreturn]] void write_forever(const harness::TempDir& d) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  prctl(PR_SET_DUMPABLE, 0);  // no core file from SIGQUIT
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
  std::array<textio::OutChannel, 3> ch;
  std::array<std::array<std::string, 7>, 3> filler;
  for (std::size_t f = 0; f < ch.size(); ++f) {
    ch[f].open(40 + static_cast<int>(f), d.file(name(f)), textio::OpenStatus::new_file);
    for (std::size_t j = 0; j < 7; ++j) filler[f][j] = record(f, j).substr(11, kFiller[f]);
  }
  char number[11] = "0000000000";  // record i's number, counted up in place
  for (std::size_t i = 0; i < 10'000'000; ++i) {
    for (std::size_t f = 0; f < ch.size(); ++f) {
      ch[f].put(static_cast<char>('a' + f));
      ch[f].put(std::string_view(number, 10));
      ch[f].put(filler[f][i % 7]);
      ch[f].end_record();
    }
    for (int j = 9; j >= 0 && ++number[j] > '9'; --j) number[j] = '0';
  }
  _exit(3);
}

// What a killed file holds: the count of whole records, and whether it is
// exactly the first records written, then (cut) a part of the next one.
struct Found {
  bool whole = true;       // ends after a whole record
  bool prefix = true;      // the bytes are those the child wrote, in order
  std::size_t records = 0;
};
Found examine(const std::string& bytes, std::size_t f) {
  Found r;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::string want = record(f, r.records);
    const std::size_t n = std::min(want.size(), bytes.size() - at);
    if (bytes.compare(at, n, want, 0, n) != 0) {
      r.prefix = false;
      return r;
    }
    if (n < want.size()) {
      r.whole = false;
      return r;
    }
    at += n;
    ++r.records;
  }
  return r;
}

struct Row {
  const char* what;
  int sig;
  bool may_cut;  // at a multiple of 4096 bytes only
};

TEST(Kills, EveryFileEndsAtAWholeRecordAndTheRunEndsByTheSignal) {
  const Row rows[] = {
      {"SIGTERM", SIGTERM, false}, {"SIGINT", SIGINT, false}, {"SIGHUP", SIGHUP, false},
      {"SIGQUIT", SIGQUIT, false}, {"SIGKILL", SIGKILL, true},
  };
  constexpr int kKills = 100;
  std::mt19937 random(13);
  for (const Row& row : rows) {
    int cut = 0;        // kills that left a file ending mid-record
    int bad_cut = 0;    // of them, cut elsewhere than at a page boundary, or not a prefix
    int wrong_end = 0;  // kills after which the child did not end by the signal
    for (int k = 0; k < kKills; ++k) {
      harness::TempDir d;
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) write_forever(d);
      // Part-way: a random moment after the first hand-over of the first file.
      struct stat st {};
      for (int i = 0; i < 100000 && !(stat(d.file(name(0)).c_str(), &st) == 0 && st.st_size > 0);
           ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      kill(pid, row.sig);
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      if (!WIFSIGNALED(status) || WTERMSIG(status) != row.sig) ++wrong_end;
      bool this_cut = false, this_bad = false;
      for (std::size_t f = 0; f < kFiller.size(); ++f) {
        const std::string bytes = d.read(name(f));
        const Found r = examine(bytes, f);
        if (!r.whole) this_cut = true;
        if (!r.prefix || (!r.whole && bytes.size() % 4096 != 0)) this_bad = true;
      }
      cut += this_cut;
      bad_cut += this_bad;
    }
    EXPECT_EQ(wrong_end, 0) << row.what << ": kills that did not end the child by the signal";
    EXPECT_EQ(bad_cut, 0) << row.what << ": of " << kKills << " kills, files not the first "
                          << "records written, or cut off a page boundary";
    if (!row.may_cut) {
      EXPECT_EQ(cut, 0) << row.what << ": " << cut << " of " << kKills
                        << " kills left a file ending mid-record";
    }
    std::printf("%s: %d of %d kills left a file ending mid-record\n", row.what, cut, kKills);
  }
}

}  // namespace
