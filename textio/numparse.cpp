#include "textio/numparse.h"

#include "textio/fast_real.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <new>

namespace textio {

namespace {

inline bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Saturating limit for exponents: far beyond any value a float can tell
// apart from zero or infinity, whatever the number of mantissa digits a file
// of this size can hold.
constexpr std::int64_t kExponentCap = std::int64_t{1} << 50;

// For a well-formed real out of the float range: the power of ten p with
// 10^(p-1) <= |value| < 10^p, saturated. The mantissa is [m, mant_end), the
// exponent part (letter, sign, digits) [mant_end, e).
std::int64_t decimal_order(const char* m, const char* mant_end, const char* e) noexcept {
  std::int64_t order = 0;
  bool nonzero = false;
  const char* q = m;
  for (; q < mant_end && is_digit(*q); ++q) {
    if (*q != '0') nonzero = true;
    if (nonzero && order < kExponentCap) ++order;
  }
  if (q < mant_end && *q == '.') {
    for (++q; q < mant_end && !nonzero; ++q) {
      if (*q != '0') nonzero = true;
      else if (order > -kExponentCap) --order;
    }
  }
  std::int64_t exp = 0;
  q = mant_end;
  if (q < e) ++q;  // the letter
  bool eneg = q < e && *q == '-';
  if (q < e && (*q == '+' || *q == '-')) ++q;
  for (; q < e; ++q)
    if (exp < kExponentCap) exp = exp * 10 + (*q - '0');
  return order + (eneg ? -exp : exp);
}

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

bool detail::convert_decimal(const char* start, const DecimalScan& d, float& out) noexcept {
  const char* const e = d.end;
  const bool neg = *start == '-';
  // from_chars takes a leading '-' but not '+', and only E or e as the
  // exponent letter: for D and Q it gets a copy with the letter mapped.
  const char* first = *start == '+' ? start + 1 : start;
  std::size_t n = static_cast<std::size_t>(e - first);
  char small[128];
  std::unique_ptr<char[]> big;
  const char* text = first;
  if (d.letter && *d.letter != 'e' && *d.letter != 'E') {
    char* buf = small;
    if (n > sizeof small) {
      big.reset(new (std::nothrow) char[n]);
      if (!big) return false;
      buf = big.get();
    }
    std::memcpy(buf, first, n);
    buf[d.letter - first] = 'e';
    text = buf;
  }
  float f = 0.0f;
  auto r = std::from_chars(text, text + n, f, std::chars_format::general);
  if (r.ptr != text + n) return false;
  if (r.ec == std::errc::result_out_of_range) {
    const char* digits = (*start == '+' || *start == '-') ? start + 1 : start;
    if (decimal_order(digits, d.letter ? d.letter : e, e) > 0) return false;
    out = neg ? -0.0f : 0.0f;
    return true;
  }
  if (r.ec != std::errc()) return false;
  out = f;
  return true;
}

// The form is checked by scan_decimal, so hexadecimal reals and words such
// as "inf" and "nan" never reach from_chars.
bool parse_real(std::string_view token, float& out) noexcept {
  const char* const b = token.data();
  const char* const e = b + token.size();
  detail::DecimalScan d = detail::scan_decimal(b, e);
  if (!d.end || d.end != e) return false;
  if (d.exact) {
    out = d.value;
    return true;
  }
  return detail::convert_decimal(b, d, out);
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
