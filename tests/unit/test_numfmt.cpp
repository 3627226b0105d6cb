// Fixed-width number fields: layout, rounding, overflow, non-finite values.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>
#include <string>

#include "textio/numfmt.h"
#include "numfmt_compare.h"

namespace {

using textio::kGeneralWidth;

std::string fi(int w, std::int32_t v) {
  std::string s(static_cast<std::size_t>(w), '?');
  textio::format_i(s.data(), w, v);
  return s;
}
std::string ff(int w, int d, float v) {
  std::string s(static_cast<std::size_t>(w), '?');
  textio::format_f(s.data(), w, d, v);
  return s;
}
std::string fe(int w, int d, float v) {
  std::string s(static_cast<std::size_t>(w), '?');
  textio::format_e(s.data(), w, d, v);
  return s;
}
std::string fg(float v) {
  std::string s(kGeneralWidth, '?');
  textio::format_general(s.data(), v);
  return s;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(GeneralForm, TableOfTheFreeFormatRecord) {
  struct Row {
    float v;
    const char* field;
  } rows[] = {
      {1.0f, "   1.000000    "},       {-2.5f, "  -2.500000    "},
      {0.1f, "  0.1000000    "},       {123.456f, "   123.4560    "},
      {12345.67f, "   12345.67    "},  {9999999.0f, "   9999999.    "},
      {1.0E7f, "  1.0000000E+07"},     {0.001f, "  1.0000000E-03"},
      {-0.001f, " -1.0000000E-03"},    {0.01f, "  9.9999998E-03"},
      {1.0E-10f, "  1.0000000E-10"},   {0.0f, "  0.0000000E+00"},
  };
  for (const Row& r : rows) EXPECT_EQ(fg(r.v), r.field) << r.v;
}

TEST(GeneralForm, ExponentFromSevenDigitRoundingAndTiesToEven) {
  // 0.099999994 rounds to 7 digits below 0.1: exponent form. 0.099999998 is
  // not a float; the float just below 0.1 is 0.0999999940395.
  EXPECT_EQ(fg(std::nextafter(0.1f, 0.0f)), "  9.9999994E-02");
  // Exact ties at the 8th digit, 2^20 + 0.5 and 2^20 + 1.5.
  EXPECT_EQ(fg(1048576.5f), "   1048576.    ");
  EXPECT_EQ(fg(1048577.5f), "   1048578.    ");
  EXPECT_EQ(fg(-0.0f), " -0.0000000E+00");
  EXPECT_EQ(fg(3.4028235E38f), "  3.4028235E+38");
  EXPECT_EQ(fg(1.4E-45f), "  1.4012985E-45");
  EXPECT_EQ(fg(kNaN), "            NaN");
  EXPECT_EQ(fg(kInf), "       Infinity");
  EXPECT_EQ(fg(-kInf), "      -Infinity");
}

TEST(FormattedFields, ExamplesOfTheEditDescriptors) {
  EXPECT_EQ(fe(12, 6, 12345.67f), "0.123457E+05");
  EXPECT_EQ(fe(12, 6, -2.5f), "-.250000E+01");
  EXPECT_EQ(fe(12, 6, 1.0f), "0.100000E+01");
  EXPECT_EQ(fe(12, 6, 0.001f), "0.100000E-02");
  EXPECT_EQ(fe(12, 6, 0.0f), "0.000000E+00");
  EXPECT_EQ(ff(6, 3, 7.25f), " 7.250");
  EXPECT_EQ(ff(6, 3, 0.0f), " 0.000");
  EXPECT_EQ(ff(6, 3, -2.5f), "-2.500");
  EXPECT_EQ(ff(10, 2, 12.5f), "     12.50");
  EXPECT_EQ(ff(10, 2, 1.0E7f), "**********");
  EXPECT_EQ(fi(2, 5), " 5");
  EXPECT_EQ(fi(2, 12), "12");
  EXPECT_EQ(fi(2, 123), "**");
}

TEST(FormattedFields, WidthsRoundingAndOverflow) {
  struct Row {
    std::string got, want;
  } rows[] = {
      // The exponent is taken after rounding.
      {fe(12, 6, 9.9999995f), "0.100000E+02"},
      // The zero before the point goes first, then the whole field.
      {fe(15, 6, -2.5f), "  -0.250000E+01"},
      {fe(11, 6, 2.5f), ".250000E+01"},
      {fe(10, 6, 2.5f), "**********"},
      {fe(12, 6, 3.4028235E38f), "0.340282E+39"},
      {fe(12, 6, 1.4E-45f), "0.140130E-44"},
      // Exact decimal ties round to even: 2^-10 = 0.0009765625, 1234565, 1234575.
      {fe(12, 6, 0.0009765625f), "0.976562E-03"},
      {fe(12, 6, 1234565.0f), "0.123456E+07"},
      {fe(12, 6, 1234575.0f), "0.123458E+07"},
      {ff(6, 3, 0.0625f), " 0.062"},
      {ff(6, 3, 0.1875f), " 0.188"},
      // A value that rounds up into overflow, and one that just fits.
      {ff(6, 3, 99.9996f), "******"},
      {ff(6, 3, 99.9994f), "99.999"},
      {ff(4, 1, 9.96f), "10.0"},
      {ff(3, 1, 9.96f), "***"},
      // No room for the zero before the point.
      {ff(4, 3, 0.25f), ".250"},
      {ff(5, 3, -0.25f), "-.250"},
      {ff(4, 3, -0.25f), "****"},
      {ff(5, 0, 3.0f), "   3."},
      {ff(10, 2, 9999999.0f), "9999999.00"},
      {ff(10, 2, 9999999.5f), "**********"},
      {ff(10, 2, -999999.9f), "-999999.88"},
      {fi(11, std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {fi(10, std::numeric_limits<std::int32_t>::min()), "**********"},
      {fi(3, -12), "-12"},
      {fi(2, -12), "**"},
      {fi(1, 0), "0"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(FormattedFields, NonFiniteValuesAndSignedZeros) {
  struct Row {
    std::string got, want;
  } rows[] = {
      {fe(12, 6, -0.0f), "-.000000E+00"},
      {ff(6, 3, -0.0f), "-0.000"},
      {ff(6, 3, -0.0001f), "-0.000"},
      {fe(12, 6, kNaN), "         NaN"},
      {fe(12, 6, kInf), "    Infinity"},
      {fe(12, 6, -kInf), "   -Infinity"},
      {ff(8, 1, kInf), "Infinity"},
      {ff(7, 1, kInf), "    Inf"},
      {ff(8, 1, -kInf), "    -Inf"},
      {ff(3, 1, -kInf), "***"},
      {ff(3, 1, kNaN), "NaN"},
      {ff(2, 1, kNaN), "**"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

}  // namespace

// ------------------------------------------------- fast path against exact

namespace {

using numfmt_compare::Field;

// Beside the fields of the programs, the other widths of the fast Fw.2 and
// Fw.3: the narrowest, the widest whose overflow the fast path decides itself
// (22), and one wider.
constexpr Field kCheckedFields[] = {
    {"E12.6", 'E', 12, 6}, {"F6.3", 'F', 6, 3},   {"F10.2", 'F', 10, 2}, {"general", 'G', 15, 0},
    {"F3.2", 'F', 3, 2},   {"F4.3", 'F', 4, 3},   {"F22.3", 'F', 22, 3}, {"F23.2", 'F', 23, 2},
    {"F40.3", 'F', 40, 3}};

void expect_same(float v) {
  const Field* f = numfmt_compare::first_difference(kCheckedFields, v);
  if (f) {
    char a[64] = {}, b[64] = {};
    numfmt_compare::write(*f, false, a, v);
    numfmt_compare::write(*f, true, b, v);
    ADD_FAILURE() << f->name << " of bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v)
                  << ": fast \"" << a << "\", exact \"" << b << "\"";
  }
}

// Floats x in [lo, hi) for which x * 10^q lies exactly half-way between two
// integers: the ties of rounding to q decimals (q < 0: to 10^-q). At most
// limit of them, evenly spread.
std::vector<float> ties(int q, double lo, double hi, std::size_t limit) {
  // x = r * step with r odd: step = 2^-(q+1) for q >= 0, 5^p 2^(p-1) for p = -q.
  double step = 1;
  double odd_max = 0x1p24;  // the odd factor of a float fits 24 bits
  if (q >= 0) {
    step = std::ldexp(1.0, -(q + 1));
  } else {
    double five = std::pow(5.0, -q);
    step = five * std::ldexp(1.0, -q - 1);
    odd_max = 0x1p24 / five;
  }
  double rlo = std::max(1.0, std::ceil(lo / step)), rhi = std::min(odd_max, std::ceil(hi / step));
  std::vector<float> out;
  if (rlo >= rhi) return out;
  double count = (rhi - rlo) / 2;
  double stride = std::max(1.0, std::floor(count / static_cast<double>(limit)));
  for (double r = rlo; r < rhi; r += 2 * stride) {
    double odd = std::fmod(r, 2.0) == 1.0 ? r : r + 1;
    if (odd >= rhi) break;
    double x = odd * step;
    if (x < lo || x >= hi || static_cast<double>(static_cast<float>(x)) != x) continue;
    out.push_back(static_cast<float>(x));
  }
  return out;
}

TEST(FastPath, SameAsExactOnRandomFloats) {
  std::mt19937_64 rng(20211);
  std::uniform_real_distribution<double> decade(-8.0, 9.0);
  for (int k = 0; k < 1'000'000; ++k) {
    // Every bit pattern alike, and values spread over the decades users write.
    expect_same(std::bit_cast<float>(static_cast<std::uint32_t>(rng())));
    float v = static_cast<float>(std::pow(10.0, decade(rng)));
    expect_same((rng() & 1) ? v : -v);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(FastPath, SameAsExactNextToEveryRoundingTie) {
  std::vector<float> values;
  auto add = [&](int q, double lo, double hi) {
    for (float x : ties(q, lo, hi, 20'000)) values.push_back(x);
  };
  // Significant digits 6 (E12.6), 7 and 8 (general) in each decade.
  for (int sig : {6, 7, 8})
    for (int e = -44; e <= 39; ++e) add(sig - e, std::pow(10.0, e - 1), std::pow(10.0, e));
  // Decimals of the fixed fields.
  for (int q : {2, 3}) add(q, 0, 1e16);
  ASSERT_GT(values.size(), 100'000u);
  for (float x : values)
    for (float v : {x, std::nextafter(x, 0.0f), std::nextafter(x, kInf)}) {
      expect_same(v);
      expect_same(-v);
    }
}

TEST(FastPath, SameAsExactAtPowersOfTenAndExtremes) {
  for (int e = -45; e <= 38; ++e) {
    float p = static_cast<float>(std::pow(10.0, e));
    for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, kInf)}) expect_same(v);
  }
  for (float v : {0.0f, -0.0f, 1.4E-45f, 1.17549435E-38f, 3.4028235E38f, kInf, -kInf, kNaN})
    expect_same(v);
}

}  // namespace

namespace {

// Iw against std::to_chars right-justified (asterisks when it does not fit),
// at every width, for the integers where the digit count changes and random
// ones.
TEST(IntegerField, SameAsToCharsAtEveryDigitCount) {
  std::vector<std::int32_t> values = {0, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max()};
  for (std::int64_t p = 1; p <= 1'000'000'000; p *= 10)
    for (std::int64_t v : {p - 1, p, p + 1}) {
      values.push_back(static_cast<std::int32_t>(v));
      values.push_back(static_cast<std::int32_t>(-v));
    }
  std::mt19937 rng(5);
  for (int k = 0; k < 100'000; ++k) values.push_back(static_cast<std::int32_t>(rng()));
  for (std::int32_t v : values) {
    char digits[16];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    const std::string s(digits, r.ptr);
    for (int w = 1; w <= 14; ++w) {
      std::string want = s.size() > static_cast<std::size_t>(w)
                             ? std::string(static_cast<std::size_t>(w), '*')
                             : std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
      ASSERT_EQ(fi(w, v), want) << v << " in I" << w;
    }
  }
}

}  // namespace
