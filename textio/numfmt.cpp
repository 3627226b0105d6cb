#include "textio/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace textio {

namespace {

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
char* put_exponent(char* p, int e) noexcept {
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  int a = e < 0 ? -e : e;
  *p++ = static_cast<char>('0' + a / 10);
  *p++ = static_cast<char>('0' + a % 10);
  return p;
}

// Begins a field of need characters right-justified in w columns: the blanks,
// the sign and the zero before the point. nullptr (and w asterisks) when the
// field does not fit.
char* begin_field(char* out, int w, int need, bool neg, bool zero) noexcept {
  if (need > w) {
    fill(out, w, '*');
    return nullptr;
  }
  fill(out, w - need, ' ');
  char* p = out + (w - need);
  if (neg) *p++ = '-';
  if (zero) *p++ = '0';
  return p;
}

// Ew.d from the d significant digits and the exponent that puts the first of
// them right after the point: [-][0].ddddddE+xx, the zero left out when the
// field is too narrow for it.
void layout_e(char* out, int w, int d, bool neg, const char* digits, int e) noexcept {
  int need = (neg ? 1 : 0) + 1 + d + 4;
  bool zero = need < w;
  char* p = begin_field(out, w, need + (zero ? 1 : 0), neg, zero);
  if (!p) return;
  *p++ = '.';
  std::memcpy(p, digits, static_cast<std::size_t>(d));
  put_exponent(p + d, e);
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
  layout_e(out, w, d, std::signbit(v), digits, a == 0 ? 0 : e + 1);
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

void format_e(char* out, int w, int d, float v) noexcept { exact::format_e(out, w, d, v); }
void format_f(char* out, int w, int d, float v) noexcept { exact::format_f(out, w, d, v); }
void format_general(char* out, float v) noexcept { exact::format_general(out, v); }

}  // namespace textio
