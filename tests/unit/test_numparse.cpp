// Decimal text to 32-bit numbers: the accepted forms, and reals rounded once,
// straight to the nearest float.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <xmmintrin.h>

#include "textio/numparse.h"
#include "textio/platform.h"

namespace {

using textio::parse_integer;
using textio::parse_logical;
using textio::parse_real;

// A table of texts, whether each is accepted, and the value it gives.
template <class T>
struct Case {
  const char* text;
  bool ok;
  T want;
};

template <class T, std::size_t N, class Parse>
void expect_table(const Case<T> (&cases)[N], Parse parse) {
  for (const Case<T>& c : cases) {
    T v = static_cast<T>(!c.want);  // differs from the value wanted
    EXPECT_EQ(parse(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.want) << c.text;
    }
  }
}

TEST(ParseInteger, SignDigitsAndTheThirtyTwoBitRange) {
  const Case<std::int32_t> cases[] = {
      {"0", true, 0},           {"+12", true, 12},
      {"-7", true, -7},         {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"000000000000000000000042", true, 42},
      {"2147483648", false, 0}, {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"", false, 0},           {"+", false, 0},
      {"-", false, 0},          {"1.0", false, 0},
      {"1e3", false, 0},        {" 1", false, 0},
      {"12a", false, 0},        {"0x10", false, 0},
      {"+-1", false, 0},
  };
  expect_table(cases, parse_integer);
}

TEST(ParseLogical, PointThenTOrFThenAnything) {
  const Case<bool> cases[] = {
      {"T", true, true},      {"f", true, false},     {".TRUE.", true, true},
      {".false.", true, false}, {"true", true, true}, {".t", true, true},
      {"Fxyz", true, false},  {"", false, false},     {".", false, false},
      {"1", false, false},    {"x", false, false},    {"..T", false, false},
  };
  expect_table(cases, parse_logical);
}

TEST(ParseReal, AcceptedAndRefusedForms) {
  struct Case {
    const char* text;
    float want;  // NaN: refused
  } cases[] = {
      {"5.", 5},         {".5", 0.5f},        {"5", 5},
      {"+1.5E+2", 150},  {"-2.5e-1", -0.25f}, {"1d2", 100},
      {"1D-2", 0.01f},   {"1q-1", 0.1f},      {"1Q1", 10},
      {"1.e3", 1000},    {"0.1", 0.1f},       {"123456789", 123456792.0f},
      {"1e-50", 0.0f},   {"3.4028235e38", 3.4028235e38f},
      {"1e-45", 1e-45f},
      {"0e999999", 0.0f},  {"0.00000000000000000000000e5", 0.0f},
      {"1e0000000000000000000005", 1e5f},   {"1e-99999999999999999999", 0.0f},
      {"1234567890123456789012e-20", 12.345679f},
      {"1e99999999999999999999", NAN},
      {"", NAN},         {".", NAN},          {"+", NAN},
      {"e5", NAN},       {"1e", NAN},         {"1e+", NAN},
      {"1d", NAN},       {"inf", NAN},        {"Infinity", NAN},
      {"nan", NAN},      {"0x1p3", NAN},      {"1.0.0", NAN},
      {"1e5.0", NAN},    {"--1", NAN},        {"1e39", NAN},
      {"3.4028236e38", NAN}, {"-1e39", NAN},  {"1,0", NAN},
      {"1 ", NAN},       {"1f", NAN},         {"1.5x", NAN},
  };
  for (const Case& c : cases) {
    float v = 42;
    bool ok = parse_real(c.text, v);
    EXPECT_EQ(ok, !std::isnan(c.want)) << c.text;
    if (ok) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(v), std::bit_cast<std::uint32_t>(c.want)) << c.text;
    }
  }
  float v = 1;
  ASSERT_TRUE(parse_real("-0.0", v));
  EXPECT_TRUE(std::signbit(v));
  ASSERT_TRUE(parse_real("-1e-60", v));
  EXPECT_TRUE(std::signbit(v) && v == 0.0f);
}

// The float std::from_chars gives for a token written with 'e'; out of range
// stands for "refused" above the largest float and for a signed zero below.
bool reference(const std::string& text, float& out) {
  auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The token as the file may write it: the 'e' replaced by any exponent letter.
std::string with_letter(std::string s, char letter) {
  auto at = s.find('e');
  if (at != std::string::npos) s[at] = letter;
  return s;
}

TEST(ParseReal, RandomDecimalsMatchFromChars) {
  std::mt19937_64 rng(2026);
  const char letters[] = "eEdDqQ";
  for (int n = 0; n < 300000; ++n) {
    int digits = 1 + static_cast<int>(rng() % (n % 3 == 0 ? 30 : 9));
    std::string mant;
    for (int i = 0; i < digits; ++i) mant += static_cast<char>('0' + rng() % 10);
    std::size_t point = rng() % (mant.size() + 1);
    mant.insert(point, 1, '.');
    if (mant == ".") mant = "0.";
    int exp = static_cast<int>(rng() % 100) - 55;
    std::string s = (rng() % 2 ? "-" : "") + mant + "e" + std::to_string(exp);
    float want = 0, got = 0;
    bool in_range = reference(s, want);
    bool ok = parse_real(with_letter(s, letters[rng() % 6]), got);
    if (in_range) {
      ASSERT_TRUE(ok) << s;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << s;
    } else if (ok) {
      ASSERT_EQ(got, 0.0f) << s;  // below the smallest subnormal
    }
  }
}

// Exact decimal of the double d, written with many digits (trailing zeros
// removed): the midpoint of two adjacent floats has at most about 110
// significant digits.
std::string exact_decimal(double d) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 160);
  std::string s(buf, r.ptr);
  auto e = s.find('e');
  std::string mant = s.substr(0, e), exp = s.substr(e);
  while (mant.back() == '0') mant.pop_back();
  if (mant.back() == '.') mant.pop_back();
  return mant + exp;
}

// Halfway between two floats, exactly, and just above and just below it:
// the tie goes to the even float and the others to their side, which a
// reading through a double (rounding the near-ties to the tie) gets wrong.
TEST(ParseReal, RoundingTiesAreNeverRoundedTwice) {
  std::mt19937_64 rng(99);
  for (int n = 0; n < 100000; ++n) {
    std::uint32_t bits = static_cast<std::uint32_t>(rng()) & 0x7F7FFFFEu;
    if (n < 64) bits = static_cast<std::uint32_t>(n);  // the smallest subnormals
    float lo = std::bit_cast<float>(bits);
    float hi = std::nextafter(lo, INFINITY);
    if (std::isinf(hi)) continue;
    double mid = (static_cast<double>(lo) + static_cast<double>(hi)) / 2;
    std::string tie = exact_decimal(mid);
    auto e = tie.find('e');
    std::string above = tie.substr(0, e) + (tie.find('.') < e ? "" : ".") + "0000001" +
                        tie.substr(e);
    std::string below = tie;
    std::size_t last = e - 1;  // the last nonzero digit of the mantissa
    below[last] = static_cast<char>(below[last] - 1);
    below.insert(e, tie.find('.') < e ? "9999999" : ".9999999");
    float even = (bits & 1) ? hi : lo;
    struct {
      const std::string& text;
      float want;
    } cases[] = {{tie, even}, {above, hi}, {below, lo}};
    for (const auto& c : cases) {
      float got = 0;
      ASSERT_TRUE(parse_real(with_letter(c.text, n % 2 ? 'D' : 'e'), got)) << c.text;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(c.want))
          << c.text << " lo " << lo;
    }
  }
}

// Decimals of 9 to 16 significant digits next to a midpoint between two
// floats (the double nearest to them is often the midpoint itself): each
// reads to the float nearest to its exact value.
TEST(ParseReal, ManyDigitsNextToAMidpointRoundOnce) {
  std::mt19937_64 rng(4242);
  char buf[64];
  for (int n = 0; n < 200000; ++n) {
    // Floats of magnitude 1e-20 .. 1e20, the range the decimal exponent of
    // a 16-digit text reaches through one exact power of ten.
    float lo = std::ldexp(1.0f + static_cast<float>(rng() % (1u << 23)) * 0x1p-23f,
                          static_cast<int>(rng() % 130) - 65);
    float hi = std::nextafter(lo, INFINITY);
    double mid = (static_cast<double>(lo) + static_cast<double>(hi)) / 2;
    int digits = 9 + static_cast<int>(rng() % 8);
    auto r = std::to_chars(buf, buf + sizeof buf, mid, std::chars_format::scientific, digits - 1);
    std::string s(buf, r.ptr);
    float want = 0, got = 0;
    ASSERT_TRUE(reference(s, want)) << s;
    ASSERT_TRUE(parse_real(s, got)) << s;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << s;
  }
}

TEST(ParseReal, ShortestTextOfEveryKindOfFloatReadsBackToItsBits) {
  std::mt19937_64 rng(7);
  const char letters[] = "eEdDqQ";
  char buf[64];
  for (int n = 0; n < 3'000'000; ++n) {
    std::uint32_t bits = static_cast<std::uint32_t>(rng());
    float x = std::bit_cast<float>(bits);
    if (!std::isfinite(x)) continue;
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    std::string s(buf, r.ptr);
    float got = 0;
    ASSERT_TRUE(parse_real(with_letter(s, letters[n % 6]), got)) << s;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), bits) << s;
  }
}

// Both programs read their files with subnormals flushed to zero; the
// values read must be the same bits as without.
TEST(ParseReal, SameBitsWithSubnormalsFlushedToZero) {
  std::mt19937_64 rng(31);
  std::vector<std::string> texts;
  char buf[64];
  for (int n = 0; n < 200000; ++n) {
    std::uint32_t bits = static_cast<std::uint32_t>(rng());
    if (n % 2) bits &= 0x80FFFFFFu;  // subnormals and the smallest normals
    float x = std::bit_cast<float>(bits);
    if (!std::isfinite(x)) continue;
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, n % 12);
    texts.emplace_back(buf, r.ptr);
  }
  std::vector<std::uint32_t> plain;
  for (const std::string& t : texts) {
    float v = 0;
    ASSERT_TRUE(parse_real(t, v)) << t;
    plain.push_back(std::bit_cast<std::uint32_t>(v));
  }
  const unsigned saved = _mm_getcsr();
  textio::set_flush_to_zero();
  std::size_t differ = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    float v = 0;
    parse_real(texts[i], v);
    if (std::bit_cast<std::uint32_t>(v) != plain[i]) ++differ;
  }
  _mm_setcsr(saved);
  EXPECT_EQ(differ, 0u);
}

}  // namespace
