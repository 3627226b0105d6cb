// Real parsing in two steps, shared by parse_real and the free-format reader
// (which runs them straight on the record, before it knows where the value
// ends). Internal to textio.
#pragma once

#include <cstdint>
#include <cstring>

namespace textio::detail {

inline bool is_exponent_letter(char c) noexcept {
  switch (c) {
    case 'E': case 'e': case 'D': case 'd': case 'Q': case 'q': return true;
    default: return false;
  }
}

// A decimal real as it stands at p: an optional sign, digits with or without
// a point, an optional exponent (letter, optional sign, digits). end is the
// byte after it, nullptr when p does not begin such a real; letter is the
// exponent letter, nullptr when there is none.
//
// When the digits, without the point, form an integer m of at most 2^24 and
// the value is m * 10^k with |k| <= 10, exact is set and value holds the
// result: both m and 10^k are floats exactly (5^10 < 2^24), so the one float
// multiplication or division rounds the exact value once, to the nearest
// float.
//
// With more digits (m < 2^53) and |k| <= 22, m and 10^k are doubles exactly,
// so x = m * 10^k in double is the exact value t rounded once to the nearest
// double, and 1e-22 <= x < 1e38 lies in the normal range of float. Rounding
// x to float then gives the float nearest to t unless x is itself a
// midpoint between two floats: a midpoint strictly between t and x would be
// a double nearer to t than x. That one case (the 29 bits of x below float
// precision are 1 followed by zeros) is not exact here.
//
// Every other real goes to convert_decimal.
struct DecimalScan {
  const char* end = nullptr;
  const char* letter = nullptr;
  bool exact = false;
  float value = 0.0f;
};

[[gnu::always_inline]] inline DecimalScan scan_decimal(const char* p, const char* e) noexcept {
  static constexpr float kExactPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                          1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  static constexpr double kExactPow10d[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  DecimalScan d;
  bool neg = false;
  if (p < e && (*p == '-' || *p == '+')) {
    neg = *p == '-';
    ++p;
  }
  std::uint64_t m = 0;  // wraps harmlessly past 19 digits, which are not exact here
  const char* s = p;
  while (p < e && static_cast<unsigned>(*p - '0') < 10) m = m * 10 + static_cast<unsigned>(*p++ - '0');
  long digits = p - s;
  long frac = 0;
  if (p < e && *p == '.') {
    const char* f = ++p;
    while (p < e && static_cast<unsigned>(*p - '0') < 10) m = m * 10 + static_cast<unsigned>(*p++ - '0');
    frac = p - f;
    digits += frac;
  }
  if (digits == 0) return d;
  long exp = 0;
  if (p < e && is_exponent_letter(*p)) {
    d.letter = p++;
    bool eneg = false;
    if (p < e && (*p == '-' || *p == '+')) {
      eneg = *p == '-';
      ++p;
    }
    const char* ds = p;
    for (; p < e && static_cast<unsigned>(*p - '0') < 10; ++p)
      if (exp < 100000) exp = exp * 10 + (*p - '0');
    if (p == ds) return d;
    if (eneg) exp = -exp;
  }
  d.end = p;
  if (digits > 19 || m >= (std::uint64_t{1} << 53)) return d;
  if (m == 0) {
    d.exact = true;
    d.value = neg ? -0.0f : 0.0f;
    return d;
  }
  const long k = exp - frac;
  float f;
  if (m <= (std::uint64_t{1} << 24) && k >= -10 && k <= 10) {
    f = static_cast<float>(m);
    if (k < 0) f = f / kExactPow10[-k];
    else f = f * kExactPow10[k];
  } else if (k >= -22 && k <= 22) {
    double x = static_cast<double>(m);
    if (k < 0) x = x / kExactPow10d[-k];
    else x = x * kExactPow10d[k];
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
    if ((bits & kBelowFloat) == (std::uint64_t{1} << 28)) return d;
    f = static_cast<float>(x);
  } else {
    return d;
  }
  d.exact = true;
  d.value = neg ? -f : f;
  return d;
}

// The value of a real that scan_decimal found at start but could not give
// exactly: std::from_chars<float>, which rounds the decimal value straight to
// float. false for a value that rounds beyond the largest float; a value too
// small for the smallest subnormal gives a zero of its sign.
bool convert_decimal(const char* start, const DecimalScan& d, float& out) noexcept;

}  // namespace textio::detail
