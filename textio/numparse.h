// Decimal text to 32-bit numbers, correctly rounded and independent of the
// locale. A token is the text of one value with no blanks around it.
#pragma once

#include <cstdint>
#include <string_view>

namespace textio {

// An optional sign and decimal digits; false when the token is not such an
// integer or does not fit in 32 bits.
bool parse_integer(std::string_view token, std::int32_t& out) noexcept;

// An optional sign, digits with or without a decimal point, and an optional
// exponent: one of E, D or Q in either case, an optional sign, digits. The
// result is the float nearest to the decimal value (never rounded twice); a
// value too small for the smallest subnormal gives a zero of its sign.
// false when the token is not such a real, and for a value that rounds
// beyond the largest float. Texts such as "inf", "Infinity" and "NaN", and
// hexadecimal reals, are not decimal reals and are refused.
bool parse_real(std::string_view token, float& out) noexcept;

// A logical: an optional point, then T or F in either case, then anything
// (.TRUE., T, false, ...). false when the token is not a logical.
bool parse_logical(std::string_view token, bool& out) noexcept;

}  // namespace textio
