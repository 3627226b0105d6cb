// The short path of real parsing, shared by parse_real and the free-format
// reader (which runs it straight on the record, before it knows where the
// value ends). Internal to textio.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace textio::detail {

inline bool is_exponent_letter(char c) noexcept {
  switch (c) {
    case 'E': case 'e': case 'D': case 'd': case 'Q': case 'q': return true;
    default: return false;
  }
}

// A decimal real at p whose digits, without the point, form an integer m of
// at most 2^24 and whose value is m * 10^k with |k| <= 10: both m and 10^k
// are floats exactly (5^10 < 2^24), so the one float multiplication or
// division rounds the exact value once, to the nearest float.
//
// With more digits (m < 2^53) and |k| <= 22, m and 10^k are doubles exactly,
// so d = m * 10^k in double is the exact value t rounded once to the nearest
// double, and 1e-22 <= d < 1e38 lies in the normal range of float. Rounding
// d to float then gives the float nearest to t unless d is itself a
// midpoint between two floats: a midpoint M strictly between t and d would
// be a double nearer to t than d. That one case (the 29 bits of d below
// float precision are 1 followed by zeros) is left to the exact path.
//
// Returns the end of the number and sets out; nullptr when the number at p
// does not take this path (another form, more digits, a larger exponent, a
// double on a float midpoint), which says nothing about whether it is a
// number.
inline const char* fast_real(const char* p, const char* e, float& out) noexcept {
  static constexpr float kExactPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                          1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  static constexpr double kExactPow10d[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  bool neg = false;
  if (p < e && (*p == '-' || *p == '+')) {
    neg = *p == '-';
    ++p;
  }
  std::uint64_t m = 0;  // wraps harmlessly past 19 digits, which are refused below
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
  if (digits == 0 || digits > 19 || m >= (std::uint64_t{1} << 53)) return nullptr;
  long exp = 0;
  if (p < e && is_exponent_letter(*p)) {
    ++p;
    bool eneg = false;
    if (p < e && (*p == '-' || *p == '+')) {
      eneg = *p == '-';
      ++p;
    }
    const char* d = p;
    while (p < e && p - d < 4 && static_cast<unsigned>(*p - '0') < 10) exp = exp * 10 + (*p++ - '0');
    if (p == d || (p < e && static_cast<unsigned>(*p - '0') < 10)) return nullptr;
    if (eneg) exp = -exp;
  }
  if (m == 0) {
    out = neg ? -0.0f : 0.0f;
    return p;
  }
  const long k = exp - frac;
  float f;
  if (m <= (std::uint64_t{1} << 24) && k >= -10 && k <= 10) {
    f = static_cast<float>(m);
    if (k < 0) f = f / kExactPow10[-k];
    else f = f * kExactPow10[k];
  } else if (k >= -22 && k <= 22) {
    double d = static_cast<double>(m);
    if (k < 0) d = d / kExactPow10d[-k];
    else d = d * kExactPow10d[k];
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
    if ((bits & kBelowFloat) == (std::uint64_t{1} << 28)) return nullptr;
    f = static_cast<float>(d);
  } else {
    return nullptr;
  }
  out = neg ? -f : f;
  return p;
}

// parse_real without its exact float path, for a token that has already
// failed to take it.
bool parse_real_slow(std::string_view token, float& out) noexcept;

}  // namespace textio::detail
