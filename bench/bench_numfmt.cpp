// Writing speed of the real fields: receiver records of E12.6 fields through
// FormattedRecord into a channel on /dev/null, and the single fields alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "textio/channel.h"
#include "textio/formatted.h"
#include "textio/numfmt.h"

namespace {

// Values like those of a receiver record: amplitudes over several decades,
// both signs, some exact zeros.
std::vector<float> sample_values(std::size_t n) {
  // The fixed seed gives every call with the same n the same values, so the fast and exact writers
  // are timed on identical input.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> decade(-9.0, 2.0);
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    // Drawing the exponent uniformly spreads the magnitudes evenly over the decades from 1e-9 to
    // 1e2; a uniform draw of the value itself would leave almost none small.
    float a = static_cast<float>(std::pow(10.0, decade(rng)));
    v[i] = i % 97 == 0 ? 0.0f : (rng() & 1) ? a : -a;
  }
  return v;
}

// ns per field, from the time of one iteration of `fields` fields.
benchmark::Counter per_field(double fields) {
  // Inverting the rate gives time / (fields * iterations): 1000 iterations of 250 fields in 25 ms
  // come to 1e-7 s, shown as 100n.
  return benchmark::Counter(fields, benchmark::Counter::kIsIterationInvariantRate |
                                        benchmark::Counter::kInvert);
}

void BM_ReceiverRecordE12_6(benchmark::State& state) {
  // Built before the loop, so the timing leaves out the setting up of the edit list.
  const textio::EditList list("(250(1X,E12.6))");
  textio::OutChannel ch;
  ch.open(32, "/dev/null", textio::OpenStatus::replace);
  const std::vector<float> values = sample_values(250 * 64);
  std::size_t row = 0;
  for (auto _ : state) {
    textio::FormattedRecord rec(ch, list);
    // Cycles through 64 rows of 250 values; row 63 starts at 15750 and ends exactly at the 16000
    // allocated.
    const float* v = values.data() + 250 * (row++ % 64);
    for (int k = 0; k < 250; ++k) rec.r(v[k]);
    rec.end();
  }
  state.counters["s/field"] = per_field(250);
}
BENCHMARK(BM_ReceiverRecordE12_6);

template <void (*F)(char*, int, int, float)>
void BM_FieldE12_6(benchmark::State& state) {
  const std::vector<float> values = sample_values(4096);
  char out[12];
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index only because 4096 is a power of two: i = 4096 reads value 0 again.
    // Change both numbers together.
    F(out, 12, 6, values[i++ & 4095]);
    benchmark::DoNotOptimize(out);
  }
  state.counters["s/field"] = per_field(1);
}
BENCHMARK(BM_FieldE12_6<textio::format_e>)->Name("BM_FieldE12_6/fast");
BENCHMARK(BM_FieldE12_6<textio::exact::format_e>)->Name("BM_FieldE12_6/exact");

template <void (*F)(char*, float)>
void BM_FieldGeneral(benchmark::State& state) {
  const std::vector<float> values = sample_values(4096);
  char out[textio::kGeneralWidth];
  std::size_t i = 0;
  for (auto _ : state) {
    F(out, values[i++ & 4095]);
    benchmark::DoNotOptimize(out);
  }
  state.counters["s/field"] = per_field(1);
}
BENCHMARK(BM_FieldGeneral<textio::format_general>)->Name("BM_FieldGeneral/fast");
BENCHMARK(BM_FieldGeneral<textio::exact::format_general>)->Name("BM_FieldGeneral/exact");

void BM_StepLine(benchmark::State& state) {
  // The descriptors must match the ten values below in order and kind; 3I3 takes 14, 5 and 7.
  const textio::EditList list("(I6,1X,F10.2,1X,I4,I3,I3,I5,3I3,I4)");
  textio::OutChannel ch;
  ch.open(10, "/dev/null", textio::OpenStatus::replace);
  int step = 0;
  for (auto _ : state) {
    ++step;
    textio::FormattedRecord(ch, list).i(step).r(0.01f * static_cast<float>(step))
        .i(2021).i(3).i(9).i(60).i(14).i(5).i(7).i(step % 1000).end();
  }
}
BENCHMARK(BM_StepLine);

}  // namespace

BENCHMARK_MAIN();
