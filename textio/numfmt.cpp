#include "textio/numfmt.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace textio {

namespace {

// The helpers of a fast field are inlined into it: a field is a few dozen
// instructions, and calls would cost as much again.
#define COLSIM_INLINE [[gnu::always_inline]] inline

void fill(char* out, int w, char c) noexcept {
  if (w > 0) std::memset(out, c, static_cast<std::size_t>(w));
}

bool bad_field(int w, int d) noexcept { return w < 1 || w > kMaxFieldWidth || d < 0; }

// NaN, Infinity, -Infinity right-justified; Inf and -Inf where Infinity does
// not fit; asterisks where nothing fits.
[[gnu::cold, gnu::noinline]] void put_nonfinite_field(char* out, int w, float v) noexcept {
  std::string_view s;
  if (std::isnan(v)) s = "NaN";
  else if (v > 0) s = w >= 8 ? "Infinity" : "Inf";
  else s = w >= 9 ? "-Infinity" : "-Inf";
  const int n = static_cast<int>(s.size());
  if (n > w) {
    fill(out, w, '*');
    return;
  }
  fill(out, w - n, ' ');
  std::memcpy(out + (w - n), s.data(), s.size());
}

// The field of a value that is not finite; false for a finite value.
COLSIM_INLINE bool put_nonfinite(char* out, int w, float v) noexcept {
  if (std::isfinite(v)) [[likely]]
    return false;
  put_nonfinite_field(out, w, v);
  return true;
}

// "E+xx" / "E-xx" of the exponents -99 .. 99, four characters each: every
// decimal exponent of a float's real field lies in that range.
struct ExponentTable {
  char s[199][4];
  constexpr ExponentTable() : s{} {
    for (int e = -99; e <= 99; ++e) {
      const int a = e < 0 ? -e : e;
      char* p = s[e + 99];
      p[0] = 'E';
      p[1] = e < 0 ? '-' : '+';
      p[2] = static_cast<char>('0' + a / 10);
      p[3] = static_cast<char>('0' + a % 10);
    }
  }
};
constexpr ExponentTable kExponents;

COLSIM_INLINE const char* exponent_text(int e) noexcept { return kExponents.s[e + 99]; }

// Room for the longest std::to_chars output of a field: 39 integer digits of
// the largest float, a point and kMaxFieldWidth digits.
constexpr int kCharsBuffer = kMaxFieldWidth + 64;

// The text of one field, built left to right.
class FieldText {
 public:
  void put(char c) noexcept { s_[n_++] = c; }
  void put(std::string_view t) noexcept {
    if (t.empty()) return;  // an empty view may hold no pointer at all
    std::memcpy(s_ + n_, t.data(), t.size());
    n_ += static_cast<int>(t.size());
  }
  // The text right-justified in w columns; w asterisks when it is longer.
  void write(char* out, int w) const noexcept {
    if (n_ > w) {
      fill(out, w, '*');
      return;
    }
    fill(out, w - n_, ' ');
    std::memcpy(out + (w - n_), s_, static_cast<std::size_t>(n_));
  }

 private:
  char s_[kCharsBuffer];
  int n_ = 0;
};

// a >= 0 rounded to sig >= 1 significant digits: a ~ d1.d2d3... * 10^exponent
// (exponent 0 for a = 0), the digits without the point.
struct Scientific {
  char buf[kCharsBuffer];
  std::string_view digits;
  int exponent = 0;
};

void scientific(float a, int sig, Scientific& s) noexcept {
  char text[kCharsBuffer];
  const auto r = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, sig - 1);
  // d.ddd...e+xx, or de+xx for one digit
  const std::string_view t(text, static_cast<std::size_t>(r.ptr - text));
  const std::size_t e = t.find('e');
  std::size_t n = 0;
  for (char c : t.substr(0, e))
    if (c != '.') s.buf[n++] = c;
  s.digits = std::string_view(s.buf, n);
  const char* exp = text + e + 1;
  if (*exp == '+') ++exp;
  std::from_chars(exp, r.ptr, s.exponent);
}

}  // namespace

// ------------------------------------------------------------- exact path
//
// Each field built from the correctly rounded digits that std::to_chars
// gives, laid out character by character.

namespace exact {

void format_e(char* out, int w, int d, float v) noexcept {
  if (bad_field(w, d) || d < 1) {
    fill(out, w, '*');
    return;
  }
  if (put_nonfinite(out, w, v)) return;
  const bool neg = std::signbit(v);
  const float a = std::fabs(v);
  // a ~ d1.d2...dd * 10^x = 0.d1d2...dd * 10^(x+1)
  Scientific s;
  scientific(a, d, s);
  const int e = a == 0 ? 0 : s.exponent + 1;
  // [-][0].ddddddE+xx, the zero only where there is room for it
  const int need = (neg ? 1 : 0) + 1 + d + 4;
  FieldText t;
  if (neg) t.put('-');
  if (need < w) t.put('0');
  t.put('.');
  t.put(s.digits);
  t.put(std::string_view(exponent_text(e), 4));
  t.write(out, w);
}

void format_f(char* out, int w, int d, float v) noexcept {
  if (bad_field(w, d)) {
    fill(out, w, '*');
    return;
  }
  if (put_nonfinite(out, w, v)) return;
  const bool neg = std::signbit(v);
  char text[kCharsBuffer];
  const auto r = std::to_chars(text, text + sizeof text, std::fabs(v), std::chars_format::fixed, d);
  // iii.ddd, or iii when d = 0
  const std::string_view digits(text, static_cast<std::size_t>(r.ptr - text));
  std::string_view ip = digits.substr(0, digits.find('.'));
  const std::string_view fp = d > 0 ? digits.substr(ip.size() + 1) : std::string_view();
  if (ip == "0") ip = {};
  // [-]iii.ddd, or [-][0].ddd, the zero only where there is room for it
  const int need = (neg ? 1 : 0) + static_cast<int>(ip.size()) + 1 + d;
  FieldText t;
  if (neg) t.put('-');
  if (ip.empty() && need < w) t.put('0');
  t.put(ip);
  t.put('.');
  t.put(fp);
  t.write(out, w);
}

void format_general(char* out, float v) noexcept {
  if (put_nonfinite(out, kGeneralWidth, v)) return;
  const bool neg = std::signbit(v);
  const float a = std::fabs(v);
  FieldText t;
  if (neg) t.put('-');
  if (a != 0) {
    // Rounded to 7 significant digits, a ~ 0.d1...d7 * 10^n.
    Scientific s7;
    scientific(a, 7, s7);
    const int n = s7.exponent + 1;
    if (n >= 0 && n <= 7) {
      // Fixed form: the point after the first n digits (a zero before it
      // when n = 0), right-justified in 11 columns, then 4 blanks.
      if (n == 0) t.put('0');
      t.put(s7.digits.substr(0, static_cast<std::size_t>(n)));
      t.put('.');
      t.put(s7.digits.substr(static_cast<std::size_t>(n)));
      t.write(out, 11);
      fill(out + 11, 4, ' ');
      return;
    }
  }
  // d.dddddddE+xx from 8 significant digits, right-justified in 15 columns.
  Scientific s8;
  scientific(a, 8, s8);
  t.put(s8.digits[0]);
  t.put('.');
  t.put(s8.digits.substr(1));
  t.put(std::string_view(exponent_text(s8.exponent), 4));
  t.write(out, kGeneralWidth);
}

}  // namespace exact

// -------------------------------------------------------------- fast path
//
// The fields the programs write have writers of their own: Ew.6 of the
// receiver records at width 12, Fw.2 and Fw.3 of the progress lines, the general
// form of the free-format records, and Iw. Every other field is written
// through the exact path.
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

// n >= 0 blanks at out: the few blanks before a number in its field with two
// overlapping stores instead of a call.
COLSIM_INLINE void blanks(char* out, int n) noexcept {
  constexpr std::uint64_t b8 = 0x2020202020202020ULL;
  constexpr std::uint32_t b4 = 0x20202020U;
  if (n >= 8) {
    if (n > 16) {
      std::memset(out, ' ', static_cast<std::size_t>(n));
      return;
    }
    std::memcpy(out, &b8, 8);
    std::memcpy(out + n - 8, &b8, 8);
  } else if (n >= 4) {
    std::memcpy(out, &b4, 4);
    std::memcpy(out + n - 4, &b4, 4);
  } else if (n > 0) {
    out[0] = ' ';
    out[n / 2] = ' ';
    out[n - 1] = ' ';
  }
}

// floor(log10(2) * 2^18) and floor(log10(2) * 2^12): (b * kLog10Of2Q18) >> 18
// is floor(b * log10(2)) for |b| <= 1650, (b * kLog10Of2Q12) >> 12 for
// 0 <= b <= 64, the two ranges where they are used.
constexpr int kLog10Of2Q18 = 78913;
constexpr int kLog10Of2Q12 = 1233;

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
COLSIM_INLINE double pow10(int k) noexcept { return kPow10[k - kPow10Min]; }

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

// The largest significant digit count the fast path serves (the 8 of the
// general form's exponent form).
constexpr int kFastSignificant = 8;

// n nearest to the exact product of which s is the computed value (see
// above); false when s is too close to a half to decide, or too large for
// its fraction to be exact (s < 2^52 makes s - trunc(s) and frac - 1/2 exact).
COLSIM_INLINE bool nearest(double s, std::uint64_t& n) noexcept {
  if (!(s < 0x1p52)) return false;
  n = static_cast<std::uint64_t>(s);
  double off = (s - static_cast<double>(n)) - 0.5;
  if (!(std::fabs(off) > s * 0x1p-51)) return false;
  n += off > 0;
  return true;
}

COLSIM_INLINE bool scaled(double x, int k, std::uint64_t& n) noexcept {
  return nearest(x * pow10(k), n);
}

// x (positive, finite) rounded to sig significant digits: m with
// 10^(sig-1) <= m < 10^sig and the exponent e with x ~ m * 10^(e - sig),
// taken after rounding. e is the smallest exponent for which the rounded
// x * 10^(sig - e) stays below 10^sig; a rounded value above 10^(sig-1) proves
// that one decade less gives at least 10^sig, so only the value 10^(sig-1)
// itself needs a look one decade down. false: take the exact path.
COLSIM_INLINE bool round_significant(double x, int sig, std::uint64_t& m, int& e) noexcept {
  const int e2 = static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7ff) - 1023;
  // floor(e2 * log10(2)) + 1, corrected by one comparison; an estimate only:
  // the checks below make the result exact whatever it is.
  e = ((e2 * kLog10Of2Q18) >> 18) + 1;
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

// For each biased exponent of a normal float and a digit count D: the
// estimate k of round_significant (floor(e2 * log10(2)) + 1, e2 the binary
// exponent), 10^k, and the scale factors 10^(D - k) and 10^(D - k - 1) for a
// value below and at or above 10^k.
template <int D>
struct DecadeTable {
  struct Entry {
    double ten_k;
    double scale[2];
    int k;
  };
  Entry at[256];
  constexpr DecadeTable() : at{} {
    for (int be = 1; be < 255; ++be) {
      int k = (((be - 127) * kLog10Of2Q18) >> 18) + 1;
      at[be] = {kPow10[k - kPow10Min], {kPow10[D - k - kPow10Min], kPow10[D - k - 1 - kPow10Min]}, k};
    }
  }
};
template <int D>
constexpr DecadeTable<D> kDecades{};

// round_significant for a digit count known to the code, its first try
// inlined: the decade from the float's binary exponent through a table and
// one comparison, one product, taken when its nearest integer lies strictly
// between 10^(D-1) and 10^D (the case round_significant takes at once).
// Anything else, and a subnormal a, goes through round_significant from its
// start. x is a as a double, not 0.
//
// The nearest integer comes from adding 2^52 to s (s < 10^(D+1) < 2^52
// whatever the estimate, so the sum is that integer, ties to even, and its
// low bits are it); d, the distance from s to it, is exact, and s is far
// enough from a half when 1/2 - |d| exceeds the bound s * 2^-51 of the
// fast path (1/2 - |d| is exact wherever it is near the bound).
template <int D>
COLSIM_INLINE bool round_significant_fixed(double x, float a, std::uint64_t& m, int& e) noexcept {
  static_assert(D >= 1 && D <= kFastSignificant);
  const unsigned be = (std::bit_cast<std::uint32_t>(a) >> 23) & 0xff;
  if (be != 0) [[likely]] {
    const auto& t = kDecades<D>.at[be];
    const int up = x >= t.ten_k ? 1 : 0;
    const double s = x * t.scale[up];
    const double r = s + 0x1p52;
    const double d = (r - 0x1p52) - s;
    const std::uint64_t n = std::bit_cast<std::uint64_t>(r) - std::bit_cast<std::uint64_t>(0x1p52);
    if (0.5 - std::fabs(d) > s * 0x1p-51 &&
        n - (kPow10Int[D - 1] + 1) < kPow10Int[D] - kPow10Int[D - 1] - 1) {
      m = n;
      e = t.k + up;
      return true;
    }
  }
  return round_significant(x, D, m, e);
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

COLSIM_INLINE void put_pair(char* out, std::uint32_t v) noexcept {
  std::memcpy(out, kDigitPairs + 2 * v, 2);
}

// The n <= 4 digits of v < 10^n.
COLSIM_INLINE void put_short(char* out, int n, std::uint32_t v) noexcept {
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
COLSIM_INLINE void put_digits(char* out, int n, std::uint64_t m) noexcept {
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

// The decimal digits of a (at least one), written backwards so that the last
// one goes just before end; returns where the first one went.
template <class U>
COLSIM_INLINE char* put_uint_backwards(char* end, U a) noexcept {
  while (a >= 100) {
    end -= 2;
    put_pair(end, static_cast<std::uint32_t>(a % 100));
    a /= 100;
  }
  if (a >= 10) {
    end -= 2;
    put_pair(end, static_cast<std::uint32_t>(a));
  } else {
    *--end = static_cast<char>('0' + a);
  }
  return end;
}

// The number of decimal digits of a < 10^16 (1 for 0).
COLSIM_INLINE int count_digits(std::uint64_t a) noexcept {
  // floor(log10(2^b)) from the bit length b, then one comparison (a | 1 is
  // below a power of ten 10^n >= 10 exactly when a is, and counts 0 as 1).
  a |= 1;
  int b = 64 - std::countl_zero(a);
  int n = (b * kLog10Of2Q12) >> 12;
  return n + 1 - static_cast<int>(a < kPow10Int[n]);
}

// The exponent of a real field, |e| <= 99.
COLSIM_INLINE void put_exponent(char* p, int e) noexcept { std::memcpy(p, exponent_text(e), 4); }

// The six digits of 10^5 <= m < 10^6 (or m = 0) as three pairs from one
// product: m * ceil(2^40 / 10^4) holds m / 10^4 above bit 40 and the rest
// as a binary fraction below, from which each multiplication by 100 lifts the
// next pair. The product exceeds m * 2^40 / 10^4 by less than m; after two
// multiplications by 100 that is below 10^10 / 2^40 < 0.01 of a unit, less
// than the distance of the exact fraction (a multiple of 0.01, at most 0.99)
// from the next integer, so every pair is the exact one.
COLSIM_INLINE void put_six_digits(char* out, std::uint32_t m) noexcept {
  constexpr std::uint64_t kMask = (std::uint64_t{1} << 40) - 1;
  std::uint64_t t = std::uint64_t{m} * 109951163u;  // ceil(2^40 / 10^4)
  put_pair(out, static_cast<std::uint32_t>(t >> 40));
  t = (t & kMask) * 100;
  put_pair(out + 2, static_cast<std::uint32_t>(t >> 40));
  t = (t & kMask) * 100;
  put_pair(out + 4, static_cast<std::uint32_t>(t >> 40));
}

// E12.6: 0.ddddddE+xx, or -.ddddddE+xx for a negative value (twelve columns
// leave room for the zero before the point only without the sign).
[[gnu::noinline]] void fast_e12_6(char* out, float v) noexcept {
  if (put_nonfinite(out, 12, v)) [[unlikely]]
    return;
  const double x = std::fabs(static_cast<double>(v));
  std::uint64_t m = 0;
  int e = 0;
  if (x != 0 && !round_significant_fixed<6>(x, v, m, e)) {
    exact::format_e(out, 12, 6, v);
    return;
  }
  out[0] = std::signbit(v) ? '-' : '0';
  out[1] = '.';
  put_six_digits(out + 2, static_cast<std::uint32_t>(m));
  put_exponent(out + 8, e);
}

// Fw.d for a finite value with d = D: [-][0].dd or [-]iii.dd right-justified,
// written from its end; the zero before the point only where the integer part
// is zero and there is room for it.
template <int D>
void fast_f(char* out, int w, float v) noexcept {
  double x = std::fabs(static_cast<double>(v));
  // At least w + 1 digits before the point never fit (10^w is exact here).
  if (w <= 22 && x >= pow10(w)) {
    fill(out, w, '*');
    return;
  }
  std::uint64_t n;
  if (!scaled(x, D, n)) {
    exact::format_f(out, w, D, v);
    return;
  }
  const std::uint64_t ip = n / kPow10Int[D];
  const int neg = std::signbit(v) ? 1 : 0;
  const int ilen = ip == 0 ? 0 : count_digits(ip);
  const int need = neg + ilen + 1 + D;
  const bool zero = ilen == 0 && need < w;
  if (need + (zero ? 1 : 0) > w) {
    fill(out, w, '*');
    return;
  }
  char* p = out + (w - D);
  put_digits(p, D, n % kPow10Int[D]);
  *--p = '.';
  if (ilen > 0) p = put_uint_backwards(p, ip);
  else if (zero) *--p = '0';
  if (neg) *--p = '-';
  blanks(out, static_cast<int>(p - out));
}

}  // namespace

void format_i(char* out, int w, std::int32_t v) noexcept {
  // 0 .. 99 in a field of 2 to 18 columns, the most common case (the
  // calendar fields of the log line): one pair, a blank over its first digit
  // below 10.
  if (static_cast<std::uint32_t>(v) < 100 && w >= 2 && w <= 18) {
    blanks(out, w - 2);
    put_pair(out + w - 2, static_cast<std::uint32_t>(v));
    if (v < 10) out[w - 2] = ' ';
    return;
  }
  if (bad_field(w, 0)) {
    fill(out, w, '*');
    return;
  }
  bool neg = v < 0;
  std::uint32_t a = neg ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  int n = count_digits(a) + (neg ? 1 : 0);
  if (n > w) {
    fill(out, w, '*');
    return;
  }
  char* p = put_uint_backwards(out + w, a);
  if (neg) *--p = '-';
  blanks(out, w - n);
}

void format_e(char* out, int w, int d, float v) noexcept {
  if (w == 12 && d == 6) {
    fast_e12_6(out, v);
    return;
  }
  exact::format_e(out, w, d, v);
}

void format_f(char* out, int w, int d, float v) noexcept {
  if (bad_field(w, d) || (d != 2 && d != 3)) {
    exact::format_f(out, w, d, v);
    return;
  }
  if (put_nonfinite(out, w, v)) return;
  if (d == 2) fast_f<2>(out, w, v);
  else fast_f<3>(out, w, v);
}

void format_general(char* out, float v) noexcept {
  if (put_nonfinite(out, kGeneralWidth, v)) return;
  const bool neg = std::signbit(v);
  double x = std::fabs(static_cast<double>(v));
  std::uint64_t m = 0;
  int n = 0;
  if (x != 0) {
    if (!round_significant_fixed<7>(x, v, m, n)) {
      exact::format_general(out, v);
      return;
    }
    if (n >= 0 && n <= 7) {
      // The 7 digits with the point after the first n of them, ending in
      // column 11, then 4 blanks. The digits and the point go in as one
      // eight-byte word: digit i is byte i, which is the word's i-th lowest
      // byte on a little-endian processor.
      static_assert(std::endian::native == std::endian::little,
                    "the general form's fixed layout assumes a little-endian word");
      char d7[20] = {};  // room for put_digits of any count
      put_digits(d7, 7, m);
      std::uint64_t digits;
      std::memcpy(&digits, d7, 8);
      const std::uint64_t low = (std::uint64_t{1} << (8 * n)) - 1;  // n <= 7
      const std::uint64_t word =
          (digits & low) | (std::uint64_t{'.'} << (8 * n)) | ((digits & ~low) << 8);
      char* p = out + 3;
      std::memcpy(p, &word, 8);
      if (n == 0) *--p = '0';
      if (neg) *--p = '-';
      blanks(out, static_cast<int>(p - out));
      std::memcpy(out + 11, "    ", 4);
      return;
    }
    if (!round_significant_fixed<8>(x, v, m, n)) {
      exact::format_general(out, v);
      return;
    }
    --n;
  }
  // d.dddddddE+xx in columns 3 to 15, the sign before it.
  put_digits(out + 3, 8, m);
  out[2] = out[3];
  out[3] = '.';
  put_exponent(out + 11, n);
  out[0] = ' ';
  out[1] = neg ? '-' : ' ';
}

#undef COLSIM_INLINE

}  // namespace textio
