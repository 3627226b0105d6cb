// Every one of the 2^32 float bit patterns through the fast and the exact
// writers of the program's real fields (E12.6, F6.3, F10.2, the general
// form); reports the values where they differ and the time taken, and exits
// with status 1 when any differs.
//   numfmt_exhaustive [threads]   (default: every hardware thread)
// It runs for minutes: ctest labels it "exhaustive", so that a quick run can
// leave it out with -LE exhaustive.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "numfmt_compare.h"

int main(int argc, char** argv) {
  int threads = argc > 1 ? std::atoi(argv[1]) : static_cast<int>(std::thread::hardware_concurrency());
  if (threads < 1) threads = 1;
  constexpr std::uint64_t kAll = std::uint64_t{1} << 32;
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
  std::atomic<std::uint64_t> next{0}, differences{0};
  std::mutex print;
  auto start = std::chrono::steady_clock::now();
  auto work = [&] {
    for (;;) {
      std::uint64_t first = next.fetch_add(kChunk);
      if (first >= kAll) return;
      for (std::uint64_t b = first; b < first + kChunk; ++b) {
        float v = std::bit_cast<float>(static_cast<std::uint32_t>(b));
        const numfmt_compare::Field* f =
            numfmt_compare::first_difference(numfmt_compare::kProgramFields, v);
        if (!f) continue;
        if (differences.fetch_add(1) < 20) {
          char a[64] = {}, e[64] = {};
          numfmt_compare::write(*f, false, a, v);
          numfmt_compare::write(*f, true, e, v);
          std::lock_guard<std::mutex> lock(print);
          std::printf("%s of bits 0x%08x: fast \"%s\", exact \"%s\"\n", f->name,
                      static_cast<unsigned>(b), a, e);
        }
      }
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu bit patterns, %d threads, %.1f s: %llu values differ\n",
              static_cast<unsigned long long>(kAll), threads, secs,
              static_cast<unsigned long long>(differences.load()));
  return differences.load() == 0 ? 0 : 1;
}
