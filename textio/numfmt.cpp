#include "textio/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace textio {

namespace {

// The helpers of a field are inlined into it: a field is a few dozen
// instructions, and calls would cost as much again.
#define INLINE [[gnu::always_inline]] inline

void fill(char* out, int w, char c) noexcept {
  if (w > 0) std::memset(out, c, static_cast<std::size_t>(w));
}

// s (n <= w characters) right-justified in w columns.
void right_justify(char* out, int w, const char* s, int n) noexcept {
  fill(out, w - n, ' ');
  std::memcpy(out + (w - n), s, static_cast<std::size_t>(n));
}

bool bad_field(int w, int d) noexcept { return w < 1 || w > kMaxFieldWidth || d < 0; }

// NaN, Infinity, -Infinity right-justified; Inf and -Inf where Infinity does
// not fit; asterisks where nothing fits. false for a finite value.
bool put_nonfinite(char* out, int w, float v) noexcept {
  if (std::isfinite(v)) return false;
  const char* s;
  if (std::isnan(v)) s = "NaN";
  else if (v > 0) s = w >= 8 ? "Infinity" : "Inf";
  else s = w >= 9 ? "-Infinity" : "-Inf";
  int n = static_cast<int>(std::strlen(s));
  if (n > w) fill(out, w, '*');
  else right_justify(out, w, s, n);
  return true;
}

// Two exponent digits after E and the exponent's sign.
INLINE char* put_exponent(char* p, int e) noexcept {
  // Without branches: the exponents of a record's fields change sign at
  // random.
  *p++ = 'E';
  *p++ = static_cast<char>('+' + 2 * (e < 0));  // '-' is '+' + 2
  int a = std::abs(e);
  *p++ = static_cast<char>('0' + a / 10);
  *p++ = static_cast<char>('0' + a % 10);
  return p;
}

// Begins a field of need characters right-justified in w columns: the blanks,
// the sign and the zero before the point. nullptr (and w asterisks) when the
// field does not fit.
INLINE char* begin_field(char* out, int w, int need, bool neg, bool zero) noexcept {
  if (need > w) {
    fill(out, w, '*');
    return nullptr;
  }
  char* p = out;
  if (w > need) {
    fill(out, w - need, ' ');
    p += w - need;
  }
  // Without branches on the sign: a character not wanted is overwritten.
  *p = '-';
  p += neg;
  *p = '0';
  p += zero;
  return p;
}

// Begins Ew.d, [-][0].ddddddE+xx, the zero left out when the field is too
// narrow for it: returns where the d significant digits go, the exponent
// after them; nullptr (and asterisks) when the field does not fit.
INLINE char* begin_e(char* out, int w, int d, bool neg) noexcept {
  int need = (neg ? 1 : 0) + 1 + d + 4;
  bool zero = need < w;
  char* p = begin_field(out, w, need + (zero ? 1 : 0), neg, zero);
  if (p) *p++ = '.';
  return p;
}

// Fw.d from the digits of the integer part (ilen = 0 when it is zero) and the
// d digits after the point, a zero before the point when the integer part is
// zero and there is room for it.
void layout_f(char* out, int w, int d, bool neg, const char* ip, int ilen, const char* fp) noexcept {
  int need = (neg ? 1 : 0) + ilen + 1 + d;
  bool zero = ilen == 0 && need < w;
  char* p = begin_field(out, w, need + (zero ? 1 : 0), neg, zero);
  if (!p) return;
  std::memcpy(p, ip, static_cast<std::size_t>(ilen));
  p += ilen;
  *p++ = '.';
  std::memcpy(p, fp, static_cast<std::size_t>(d));
}

// The general form for 0 <= n <= 7: the 7 significant digits in fixed form
// with 7 - n digits after the point, right-justified in 11 columns, then 4
// blanks.
void layout_general_fixed(char* out, bool neg, const char* digits, int n) noexcept {
  char buf[12];
  char* p = buf;
  if (neg) *p++ = '-';
  if (n == 0) *p++ = '0';
  std::memcpy(p, digits, static_cast<std::size_t>(n));
  p += n;
  *p++ = '.';
  std::memcpy(p, digits + n, static_cast<std::size_t>(7 - n));
  p += 7 - n;
  right_justify(out, 11, buf, static_cast<int>(p - buf));
  fill(out + 11, 4, ' ');
}

// The general form otherwise: d.dddddddE+xx from 8 significant digits,
// right-justified in 15 columns.
void layout_general_exp(char* out, bool neg, const char* digits, int e) noexcept {
  char buf[16];
  char* p = buf;
  if (neg) *p++ = '-';
  *p++ = digits[0];
  *p++ = '.';
  std::memcpy(p, digits + 1, 7);
  p = put_exponent(p + 7, e);
  right_justify(out, kGeneralWidth, buf, static_cast<int>(p - buf));
}

// Room for the longest std::to_chars output of a field: 39 integer digits of
// the largest float, a point and kMaxFieldWidth digits.
constexpr int kCharsBuffer = kMaxFieldWidth + 64;

// |v| in scientific form with sig significant digits: the digits (no point)
// into digits[0..sig), the decimal exponent of the first digit returned.
int scientific_digits(float a, int sig, char* digits) noexcept {
  char buf[kCharsBuffer];
  auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, sig - 1);
  const char* p = buf;
  int n = 0;
  while (p < r.ptr && *p != 'e') {
    if (*p != '.') digits[n++] = *p;
    ++p;
  }
  int e = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, e);
  return e;
}

}  // namespace

void format_i(char* out, int w, std::int32_t v) noexcept {
  if (bad_field(w, 0)) {
    fill(out, w, '*');
    return;
  }
  char buf[12];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  int n = static_cast<int>(r.ptr - buf);
  if (n > w) fill(out, w, '*');
  else right_justify(out, w, buf, n);
}

namespace exact {

void format_e(char* out, int w, int d, float v) noexcept {
  if (bad_field(w, d) || d < 1) {
    fill(out, w, '*');
    return;
  }
  if (put_nonfinite(out, w, v)) return;
  float a = std::fabs(v);
  char digits[kCharsBuffer];
  int e = scientific_digits(a, d, digits);
  if (char* p = begin_e(out, w, d, std::signbit(v))) {
    std::memcpy(p, digits, static_cast<std::size_t>(d));
    put_exponent(p + d, a == 0 ? 0 : e + 1);
  }
}

void format_f(char* out, int w, int d, float v) noexcept {
  if (bad_field(w, d)) {
    fill(out, w, '*');
    return;
  }
  if (put_nonfinite(out, w, v)) return;
  char buf[kCharsBuffer];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, d);
  int len = static_cast<int>(r.ptr - buf);
  int ilen = d > 0 ? len - d - 1 : len;
  const char* fp = buf + ilen + 1;
  if (ilen == 1 && buf[0] == '0') ilen = 0;
  layout_f(out, w, d, std::signbit(v), buf, ilen, fp);
}

void format_general(char* out, float v) noexcept {
  if (put_nonfinite(out, kGeneralWidth, v)) return;
  bool neg = std::signbit(v);
  float a = std::fabs(v);
  char digits[kCharsBuffer];
  if (a != 0) {
    // The decimal exponent n of the value rounded to 7 significant digits,
    // 0.1 <= |x| / 10^n < 1.
    int n = scientific_digits(a, 7, digits) + 1;
    if (n >= 0 && n <= 7) {
      char buf[kCharsBuffer];
      auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, 7 - n);
      int k = 0;
      for (const char* p = buf + (n == 0 ? 1 : 0); p < r.ptr; ++p)
        if (*p != '.') digits[k++] = *p;
      layout_general_fixed(out, neg, digits, n);
      return;
    }
  }
  int e = scientific_digits(a, 8, digits);
  layout_general_exp(out, neg, digits, e);
}

}  // namespace exact

// ------------------------------------------------------------------ fast path
//
// A real field needs the integer n nearest to t = x * 10^k (x = |v|, exact as
// a double), ties to even. The fast path computes s = fl(x * fl(10^k)): each
// of the two roundings is a relative error of at most u = 2^-53, so
// |s - t| <= (2u + u^2) t and, since t <= s / (1 - 2u - u^2),
// |s - t| < 4u s = 2^-51 s. When the fraction of s lies farther than 2^-51 s
// from one half, t lies on the same side of the half as s, is no tie, and
// rounds to the same integer as s; near the half the field is written through
// the exact path instead.

namespace {

// The doubles nearest to 10^k, k = kPow10Min .. 64 (the compiler converts
// each literal correctly rounded; 10^0 .. 10^22 are exact).
constexpr int kPow10Min = -64;
constexpr double kPow10[] = {
    1e-64, 1e-63, 1e-62, 1e-61, 1e-60, 1e-59, 1e-58, 1e-57,
    1e-56, 1e-55, 1e-54, 1e-53, 1e-52, 1e-51, 1e-50, 1e-49,
    1e-48, 1e-47, 1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41,
    1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33,
    1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25,
    1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17,
    1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
    1e-8, 1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1,
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23,
    1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31,
    1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39,
    1e40, 1e41, 1e42, 1e43, 1e44, 1e45, 1e46, 1e47,
    1e48, 1e49, 1e50, 1e51, 1e52, 1e53, 1e54, 1e55,
    1e56, 1e57, 1e58, 1e59, 1e60, 1e61, 1e62, 1e63,
    1e64};
INLINE double pow10(int k) noexcept { return kPow10[k - kPow10Min]; }

constexpr std::uint64_t kPow10Int[] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL,
                                       10000000000000000ULL};

// The largest digit counts the fast path serves.
constexpr int kFastSignificant = 9;
constexpr int kFastDecimals = 15;

// n nearest to the exact product of which s is the computed value (see
// above); false when s is too close to a half to decide, or too large for
// its fraction to be exact (s < 2^52 makes s - trunc(s) and frac - 1/2 exact).
INLINE bool nearest(double s, std::uint64_t& n) noexcept {
  if (!(s < 0x1p52)) return false;
  n = static_cast<std::uint64_t>(s);
  double off = (s - static_cast<double>(n)) - 0.5;
  if (!(std::fabs(off) > s * 0x1p-51)) return false;
  n += off > 0;
  return true;
}

INLINE bool scaled(double x, int k, std::uint64_t& n) noexcept { return nearest(x * pow10(k), n); }

// x (positive, finite) rounded to sig significant digits: m with
// 10^(sig-1) <= m < 10^sig and the exponent e with x ~ m * 10^(e - sig),
// taken after rounding. e is the smallest exponent for which the rounded
// x * 10^(sig - e) stays below 10^sig; a rounded value above 10^(sig-1) proves
// that one decade less gives at least 10^sig, so only the value 10^(sig-1)
// itself needs a look one decade down. false: take the exact path.
INLINE bool round_significant(double x, int sig, std::uint64_t& m, int& e) noexcept {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  int e2 = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  // floor(e2 * log10(2)) + 1, corrected by one comparison; an estimate only:
  // the checks below make the result exact whatever it is.
  e = ((e2 * 78913) >> 18) + 1;
  e += static_cast<int>(x >= pow10(e));
  std::uint64_t n;
  if (!scaled(x, sig - e, n)) return false;
  bool below_known = false;  // whether one decade down is known to reach 10^sig
  for (int tries = 0; tries < 4; ++tries) {
    if (n >= kPow10Int[sig]) {
      ++e;
      if (!scaled(x, sig - e, n)) return false;
      below_known = true;
      continue;
    }
    if (n > kPow10Int[sig - 1] || (n == kPow10Int[sig - 1] && below_known)) {
      m = n;
      return true;
    }
    std::uint64_t down;
    if (!scaled(x, sig - e + 1, down)) return false;
    if (down >= kPow10Int[sig]) {
      m = n;
      return true;
    }
    n = down;
    --e;
  }
  return false;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

INLINE void put_pair(char* out, std::uint32_t v) noexcept { std::memcpy(out, kDigitPairs + 2 * v, 2); }

// The n <= 4 digits of v < 10^n.
INLINE void put_short(char* out, int n, std::uint32_t v) noexcept {
  switch (n) {
    case 4:
      put_pair(out, v / 100);
      put_pair(out + 2, v % 100);
      break;
    case 3:
      out[0] = static_cast<char>('0' + v / 100);
      put_pair(out + 1, v % 100);
      break;
    case 2:
      put_pair(out, v);
      break;
    case 1:
      out[0] = static_cast<char>('0' + v);
      break;
    default:
      break;
  }
}

// The n decimal digits of m < 10^n, leading zeros included. The last eight
// are written as two independent halves of four.
INLINE void put_digits(char* out, int n, std::uint64_t m) noexcept {
  while (n > 8) {
    put_pair(out + n - 2, static_cast<std::uint32_t>(m % 100));
    m /= 100;
    n -= 2;
  }
  auto v = static_cast<std::uint32_t>(m);
  if (n > 4) {
    put_short(out + n - 4, 4, v % 10000);
    put_short(out, n - 4, v / 10000);
  } else {
    put_short(out, n, v);
  }
}

int count_digits(std::uint64_t m) noexcept {
  int n = 1;
  while (n < 20 && m >= kPow10Int[n]) ++n;
  return n;
}

}  // namespace

namespace {

// Ew.d for a finite value with d = D, the digit count a constant of the code.
template <int D>
void fast_e(char* out, int w, float v) noexcept {
  double x = std::fabs(static_cast<double>(v));
  std::uint64_t m = 0;
  int e = 0;
  if (x != 0 && !round_significant(x, D, m, e)) {
    exact::format_e(out, w, D, v);
    return;
  }
  if (char* p = begin_e(out, w, D, std::signbit(v))) {
    put_digits(p, D, m);
    put_exponent(p + D, e);
  }
}

}  // namespace

void format_e(char* out, int w, int d, float v) noexcept {
  if (bad_field(w, d) || d < 1 || d > kFastSignificant) {
    exact::format_e(out, w, d, v);
    return;
  }
  if (put_nonfinite(out, w, v)) return;
  static_assert(kFastSignificant == 9);
  switch (d) {
    case 1: fast_e<1>(out, w, v); break;
    case 2: fast_e<2>(out, w, v); break;
    case 3: fast_e<3>(out, w, v); break;
    case 4: fast_e<4>(out, w, v); break;
    case 5: fast_e<5>(out, w, v); break;
    case 6: fast_e<6>(out, w, v); break;
    case 7: fast_e<7>(out, w, v); break;
    case 8: fast_e<8>(out, w, v); break;
    default: fast_e<9>(out, w, v); break;
  }
}

void format_f(char* out, int w, int d, float v) noexcept {
  if (bad_field(w, d) || d > kFastDecimals) {
    exact::format_f(out, w, d, v);
    return;
  }
  if (put_nonfinite(out, w, v)) return;
  double x = std::fabs(static_cast<double>(v));
  // At least w + 1 digits before the point never fit (10^w is exact here).
  if (w <= 22 && x >= pow10(w)) {
    fill(out, w, '*');
    return;
  }
  std::uint64_t n;
  if (!scaled(x, d, n)) {
    exact::format_f(out, w, d, v);
    return;
  }
  std::uint64_t ip = n / kPow10Int[d];
  char idigits[20], fdigits[kFastDecimals];
  int ilen = ip == 0 ? 0 : count_digits(ip);
  put_digits(idigits, ilen, ip);
  put_digits(fdigits, d, n % kPow10Int[d]);
  layout_f(out, w, d, std::signbit(v), idigits, ilen, fdigits);
}

void format_general(char* out, float v) noexcept {
  if (put_nonfinite(out, kGeneralWidth, v)) return;
  bool neg = std::signbit(v);
  double x = std::fabs(static_cast<double>(v));
  char digits[20];  // room for put_digits of any count
  if (x == 0) {
    std::memset(digits, '0', sizeof digits);
    layout_general_exp(out, neg, digits, 0);
    return;
  }
  std::uint64_t m;
  int n;
  // Below 0.09 the value rounded to 7 digits stays below 0.1, and above
  // 1.1e7 it is at least 10^7: either way the exponent form, which needs
  // only the rounding to 8 digits.
  const bool exponent_form = x < 0.09 || x > 1.1e7;
  if (!exponent_form && !round_significant(x, 7, m, n)) {
    exact::format_general(out, v);
    return;
  }
  if (!exponent_form && n >= 0 && n <= 7) {
    put_digits(digits, 7, m);
    layout_general_fixed(out, neg, digits, n);
    return;
  }
  int e;
  if (!round_significant(x, 8, m, e)) {
    exact::format_general(out, v);
    return;
  }
  put_digits(digits, 8, m);
  layout_general_exp(out, neg, digits, e - 1);
}

#undef INLINE

}  // namespace textio
