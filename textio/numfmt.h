// Correctly rounded formatting of 32-bit integers and reals into fixed-width
// fields. Every function writes exactly w characters (15 for the general form)
// at out and nothing else; it never allocates. A real is written as the exactly
// rounded decimal of the stored float, ties to even, the decimal exponent taken
// after rounding.
//
// Values that are not finite are written NaN, Infinity or -Infinity,
// right-justified (Inf and -Inf where Infinity does not fit, asterisks where
// nothing fits). A negative zero keeps its sign.
#pragma once

#include <cstdint>

namespace textio {

// Widths and digit counts of a field: 1 <= w <= kMaxFieldWidth, 0 <= d
// (Ew.d needs d >= 1). A field outside these bounds is written as w asterisks
// (nothing when w < 1).
inline constexpr int kMaxFieldWidth = 255;

// Iw: right-justified, at least one digit, w asterisks when it does not fit.
void format_i(char* out, int w, std::int32_t v) noexcept;

// Fw.d: fixed form, d digits after the point, a zero before the point when the
// integer part is zero and there is room; w asterisks when it does not fit.
void format_f(char* out, int w, int d, float v) noexcept;

// Ew.d: [-]0.ddddddE+xx, right-justified; the zero before the point is left out
// when the field is too narrow for it; w asterisks when nothing fits.
void format_e(char* out, int w, int d, float v) noexcept;

// The 15-column general form of the free-format record.
inline constexpr int kGeneralWidth = 15;
void format_general(char* out, float v) noexcept;

// Free-format integer field (12 columns) and logical field (2 columns).
inline constexpr int kIntegerWidth = 12;
inline constexpr int kLogicalWidth = 2;

// The same real fields computed through std::to_chars alone: slower, plainly
// correct, kept so that the fast writers above can be checked against them.
namespace exact {
void format_f(char* out, int w, int d, float v) noexcept;
void format_e(char* out, int w, int d, float v) noexcept;
void format_general(char* out, float v) noexcept;
}  // namespace exact

}  // namespace textio
