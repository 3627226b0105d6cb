// Fixed-width number fields: layout, rounding, overflow, non-finite values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "textio/numfmt.h"

namespace {

using textio::kGeneralWidth;

std::string fi(int w, std::int32_t v) {
  std::string s(static_cast<std::size_t>(w), '?');
  textio::format_i(s.data(), w, v);
  return s;
}
std::string ff(int w, int d, float v) {
  std::string s(static_cast<std::size_t>(w), '?');
  textio::format_f(s.data(), w, d, v);
  return s;
}
std::string fe(int w, int d, float v) {
  std::string s(static_cast<std::size_t>(w), '?');
  textio::format_e(s.data(), w, d, v);
  return s;
}
std::string fg(float v) {
  std::string s(kGeneralWidth, '?');
  textio::format_general(s.data(), v);
  return s;
}

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(GeneralForm, TableOfTheFreeFormatRecord) {
  struct Row {
    float v;
    const char* field;
  } rows[] = {
      {1.0f, "   1.000000    "},       {-2.5f, "  -2.500000    "},
      {0.1f, "  0.1000000    "},       {123.456f, "   123.4560    "},
      {12345.67f, "   12345.67    "},  {9999999.0f, "   9999999.    "},
      {1.0E7f, "  1.0000000E+07"},     {0.001f, "  1.0000000E-03"},
      {-0.001f, " -1.0000000E-03"},    {0.01f, "  9.9999998E-03"},
      {1.0E-10f, "  1.0000000E-10"},   {0.0f, "  0.0000000E+00"},
  };
  for (const Row& r : rows) EXPECT_EQ(fg(r.v), r.field) << r.v;
}

TEST(GeneralForm, ExponentFromSevenDigitRoundingAndTiesToEven) {
  // 0.099999994 rounds to 7 digits below 0.1: exponent form. 0.099999998 is
  // not a float; the float just below 0.1 is 0.0999999940395.
  EXPECT_EQ(fg(std::nextafter(0.1f, 0.0f)), "  9.9999994E-02");
  // Exact ties at the 8th digit, 2^20 + 0.5 and 2^20 + 1.5.
  EXPECT_EQ(fg(1048576.5f), "   1048576.    ");
  EXPECT_EQ(fg(1048577.5f), "   1048578.    ");
  EXPECT_EQ(fg(-0.0f), " -0.0000000E+00");
  EXPECT_EQ(fg(3.4028235E38f), "  3.4028235E+38");
  EXPECT_EQ(fg(1.4E-45f), "  1.4012985E-45");
  EXPECT_EQ(fg(kNaN), "            NaN");
  EXPECT_EQ(fg(kInf), "       Infinity");
  EXPECT_EQ(fg(-kInf), "      -Infinity");
}

TEST(FormattedFields, ExamplesOfTheEditDescriptors) {
  EXPECT_EQ(fe(12, 6, 12345.67f), "0.123457E+05");
  EXPECT_EQ(fe(12, 6, -2.5f), "-.250000E+01");
  EXPECT_EQ(fe(12, 6, 1.0f), "0.100000E+01");
  EXPECT_EQ(fe(12, 6, 0.001f), "0.100000E-02");
  EXPECT_EQ(fe(12, 6, 0.0f), "0.000000E+00");
  EXPECT_EQ(ff(6, 3, 7.25f), " 7.250");
  EXPECT_EQ(ff(6, 3, 0.0f), " 0.000");
  EXPECT_EQ(ff(6, 3, -2.5f), "-2.500");
  EXPECT_EQ(ff(10, 2, 12.5f), "     12.50");
  EXPECT_EQ(ff(10, 2, 1.0E7f), "**********");
  EXPECT_EQ(fi(2, 5), " 5");
  EXPECT_EQ(fi(2, 12), "12");
  EXPECT_EQ(fi(2, 123), "**");
}

TEST(FormattedFields, WidthsRoundingAndOverflow) {
  struct Row {
    std::string got, want;
  } rows[] = {
      // The exponent is taken after rounding.
      {fe(12, 6, 9.9999995f), "0.100000E+02"},
      // The zero before the point goes first, then the whole field.
      {fe(15, 6, -2.5f), "  -0.250000E+01"},
      {fe(11, 6, 2.5f), ".250000E+01"},
      {fe(10, 6, 2.5f), "**********"},
      {fe(12, 6, 3.4028235E38f), "0.340282E+39"},
      {fe(12, 6, 1.4E-45f), "0.140130E-44"},
      // Exact decimal ties round to even: 2^-10 = 0.0009765625, 1234565, 1234575.
      {fe(12, 6, 0.0009765625f), "0.976562E-03"},
      {fe(12, 6, 1234565.0f), "0.123456E+07"},
      {fe(12, 6, 1234575.0f), "0.123458E+07"},
      {ff(6, 3, 0.0625f), " 0.062"},
      {ff(6, 3, 0.1875f), " 0.188"},
      // A value that rounds up into overflow, and one that just fits.
      {ff(6, 3, 99.9996f), "******"},
      {ff(6, 3, 99.9994f), "99.999"},
      {ff(4, 1, 9.96f), "10.0"},
      {ff(3, 1, 9.96f), "***"},
      // No room for the zero before the point.
      {ff(4, 3, 0.25f), ".250"},
      {ff(5, 3, -0.25f), "-.250"},
      {ff(4, 3, -0.25f), "****"},
      {ff(5, 0, 3.0f), "   3."},
      {ff(10, 2, 9999999.0f), "9999999.00"},
      {ff(10, 2, 9999999.5f), "**********"},
      {ff(10, 2, -999999.9f), "-999999.88"},
      {fi(11, std::numeric_limits<std::int32_t>::min()), "-2147483648"},
      {fi(10, std::numeric_limits<std::int32_t>::min()), "**********"},
      {fi(3, -12), "-12"},
      {fi(2, -12), "**"},
      {fi(1, 0), "0"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(FormattedFields, NonFiniteValuesAndSignedZeros) {
  struct Row {
    std::string got, want;
  } rows[] = {
      {fe(12, 6, -0.0f), "-.000000E+00"},
      {ff(6, 3, -0.0f), "-0.000"},
      {ff(6, 3, -0.0001f), "-0.000"},
      {fe(12, 6, kNaN), "         NaN"},
      {fe(12, 6, kInf), "    Infinity"},
      {fe(12, 6, -kInf), "   -Infinity"},
      {ff(8, 1, kInf), "Infinity"},
      {ff(7, 1, kInf), "    Inf"},
      {ff(8, 1, -kInf), "    -Inf"},
      {ff(3, 1, -kInf), "***"},
      {ff(3, 1, kNaN), "NaN"},
      {ff(2, 1, kNaN), "**"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

}  // namespace
