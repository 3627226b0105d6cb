// The readers on files of the sizes the programs meet: a model file of 10^6
// nodes (density and shear modulus per record), a source signal of 700,001
// time-value pairs, and a strain history of 10^7 records read the way the
// strain-path tool reads it (a counting pass of one value per record, then
// one read of the whole array). The readers alone work on bytes in memory;
// the "File" benchmarks open the file in the system's file cache each time,
// so that they count what the channel costs to take the file in as well.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "harness.h"
#include "textio/channel.h"
#include "textio/freefmt.h"

namespace {

// Records of `per_record` reals in the forms files hold: fixed and exponent
// forms, as other programs write them.
std::string make_records(std::size_t records, int per_record, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> dist(-1e3f, 1e8f);
  std::string s;
  s.reserve(records * static_cast<std::size_t>(per_record) * 16);
  char buf[32];
  for (std::size_t r = 0; r < records; ++r) {
    for (int k = 0; k < per_record; ++k) {
      float x = dist(rng);
      auto res = (r + static_cast<std::size_t>(k)) % 2
                     ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 6)
                     : std::to_chars(buf, buf + sizeof buf, x / 1e4f, std::chars_format::fixed, 7);
      s += "  ";
      s.append(buf, res.ptr);
    }
    s += "\r\n";
  }
  return s;
}

// The channel on the bytes: from memory, or from a file of these bytes that
// each iteration opens again (the file is written once, in a fresh temporary
// directory of its own).
struct Source {
  std::string bytes;
  std::unique_ptr<harness::TempDir> dir;  // null: read from memory
  std::filesystem::path path;

  Source(std::string b, const char* name, bool from_file) : bytes(std::move(b)) {
    if (!from_file) return;
    dir = std::make_unique<harness::TempDir>();
    path = dir->file(name);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void open(textio::InChannel& ch, int unit) const {
    if (path.empty()) {
      if (!ch.is_open()) ch.open_memory(unit, "memory", bytes);
      ch.rewind();
    } else {
      ch.open(unit, path.string(), textio::OpenStatus::old_file);
    }
  }
};

void read_pairs(benchmark::State& state, std::size_t records, bool from_file) {
  const Source src(make_records(records, 2, 1), "pairs", from_file);
  textio::InChannel ch;
  for (auto _ : state) {
    src.open(ch, 14);
    float a = 0, b = 0, sum = 0;
    for (std::size_t k = 0; k < records; ++k) {
      textio::read_free(ch, {textio::item(a), textio::item(b)});
      sum += a;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.bytes.size()));
}

void BM_ModelFile1e6Nodes(benchmark::State& state) { read_pairs(state, 1'000'000, false); }
void BM_SourceFile700001Pairs(benchmark::State& state) { read_pairs(state, 700'001, false); }
void BM_ModelFile1e6NodesFile(benchmark::State& state) { read_pairs(state, 1'000'000, true); }

void strain_history(benchmark::State& state, bool from_file) {
  const std::size_t records = 10'000'000;
  const Source src(make_records(records, 1, 2), "history", from_file);
  textio::InChannel ch;
  std::vector<float> eps;
  for (auto _ : state) {
    src.open(ch, 2);
    std::int32_t nrec = -1;
    float x = 0;
    while (textio::try_read_free(ch, {textio::item(x)}) != textio::kIostatEnd) ++nrec;
    eps.assign(static_cast<std::size_t>(nrec) + 1, 0.0f);
    ch.rewind();
    textio::read_free(ch, {textio::items(eps.data(), nrec + 1)});
    benchmark::DoNotOptimize(eps.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * src.bytes.size()));
}

void BM_StrainHistory1e7(benchmark::State& state) { strain_history(state, false); }
void BM_StrainHistory1e7File(benchmark::State& state) { strain_history(state, true); }

}  // namespace

BENCHMARK(BM_ModelFile1e6Nodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceFile700001Pairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrainHistory1e7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelFile1e6NodesFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrainHistory1e7File)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
