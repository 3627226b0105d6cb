#include "textio/numparse.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <new>

namespace textio {

namespace {

inline bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

inline bool is_exponent_letter(char c) noexcept {
  switch (c) {
    case 'E': case 'e': case 'D': case 'd': case 'Q': case 'q': return true;
    default: return false;
  }
}

// Powers of ten that a float holds exactly (5^10 < 2^24).
constexpr float kExactPow10[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr std::uint64_t kFloatExactInt = std::uint64_t{1} << 24;

// Saturating limit for exponents: far beyond any value a float can tell
// apart from zero or infinity, whatever the number of mantissa digits a file
// of this size can hold.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 50;

}  // namespace

bool parse_integer(std::string_view token, std::int32_t& out) noexcept {
  const char* p = token.data();
  const char* e = p + token.size();
  bool neg = false;
  if (p < e && (*p == '+' || *p == '-')) {
    neg = *p == '-';
    ++p;
  }
  if (p == e) return false;
  // Magnitude up to 2^31 (the magnitude of the most negative value).
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 31;
  std::uint64_t v = 0;
  for (; p < e; ++p) {
    if (!is_digit(*p)) return false;
    v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    if (v > kLimit) return false;
  }
  if (neg) {
    out = static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
  } else {
    if (v == kLimit) return false;
    out = static_cast<std::int32_t>(v);
  }
  return true;
}

// The token is checked against the decimal form first (so hexadecimal,
// "inf" and "nan" texts are refused: they are not decimal reals). Short
// mantissas with small exponents take one exact float multiplication or
// division (a single rounding of exact operands, so the nearest float);
// every other token goes to std::from_chars<float>, which rounds the decimal
// value straight to float. A value that rounds beyond the largest float is
// refused; one too small for the smallest subnormal is a zero of its sign.
bool parse_real(std::string_view token, float& out) noexcept {
  const char* p = token.data();
  const char* const e = p + token.size();
  bool neg = false;
  if (p < e && (*p == '+' || *p == '-')) {
    neg = *p == '-';
    ++p;
  }
  const char* const mant = p;

  std::uint64_t m = 0;        // significant digits, while they fit
  int sig = 0;                // significant digits seen (capped)
  std::int64_t scale = 0;     // decimal exponent of m's last digit, before the exponent part
  std::int64_t order = 0;     // digits before the point after leading zeros, minus
                              // zeros after the point before the first digit
  bool any_digit = false;
  bool nonzero = false;

  for (; p < e && is_digit(*p); ++p) {
    any_digit = true;
    if (*p != '0') nonzero = true;
    if (nonzero) {
      if (sig < 19) m = m * 10 + static_cast<std::uint64_t>(*p - '0');
      else ++scale;
      if (sig < 20) ++sig;
      if (order < kExponentCap) ++order;
    }
  }
  if (p < e && *p == '.') {
    ++p;
    for (; p < e && is_digit(*p); ++p) {
      any_digit = true;
      if (*p != '0') nonzero = true;
      if (nonzero) {
        if (sig < 19) {
          m = m * 10 + static_cast<std::uint64_t>(*p - '0');
          if (scale > -kExponentCap) --scale;
        }
        if (sig < 20) ++sig;
      } else {
        if (scale > -kExponentCap) --scale;
        if (order > -kExponentCap) --order;
      }
    }
  }
  if (!any_digit) return false;
  const char* const mant_end = p;

  std::int64_t exp = 0;
  char letter = 0;
  if (p < e) {
    if (!is_exponent_letter(*p)) return false;
    letter = *p++;
    bool eneg = false;
    if (p < e && (*p == '+' || *p == '-')) {
      eneg = *p == '-';
      ++p;
    }
    if (p == e) return false;
    for (; p < e; ++p) {
      if (!is_digit(*p)) return false;
      if (exp < kExponentCap) exp = exp * 10 + (*p - '0');
    }
    if (eneg) exp = -exp;
  }

  if (!nonzero) {
    out = neg ? -0.0f : 0.0f;
    return true;
  }

  const std::int64_t e10 = scale + exp;
  if (sig <= 19 && m <= kFloatExactInt && e10 >= -10 && e10 <= 10) {
    float f = static_cast<float>(m);
    if (e10 < 0) f = f / kExactPow10[-e10];
    else f = f * kExactPow10[e10];
    out = neg ? -f : f;
    return true;
  }

  // from_chars takes a leading '-' but not '+', and only E or e as the
  // exponent letter: hand it the token without a '+' and, for D and Q, a copy
  // with the letter mapped.
  const char* first = neg ? mant - 1 : mant;
  std::size_t n = static_cast<std::size_t>(e - first);
  char small[128];
  std::unique_ptr<char[]> big;
  const char* text = first;
  if (letter != 0 && letter != 'e' && letter != 'E') {
    char* buf = small;
    if (n > sizeof small) {
      big.reset(new (std::nothrow) char[n]);
      if (!big) return false;
      buf = big.get();
    }
    std::memcpy(buf, first, n);
    buf[mant_end - first] = 'e';
    text = buf;
  }
  float f = 0.0f;
  auto r = std::from_chars(text, text + n, f, std::chars_format::general);
  if (r.ptr != text + n) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // A value of 1 or more can only have overflowed.
    if (order + exp > 0) return false;
    out = neg ? -0.0f : 0.0f;
    return true;
  }
  if (r.ec != std::errc()) return false;
  out = f;
  return true;
}

bool parse_logical(std::string_view token, bool& out) noexcept {
  std::size_t i = 0;
  if (i < token.size() && token[i] == '.') ++i;
  if (i >= token.size()) return false;
  switch (token[i]) {
    case 'T': case 't': out = true; return true;
    case 'F': case 'f': out = false; return true;
    default: return false;
  }
}

}  // namespace textio
