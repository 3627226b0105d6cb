// Free-format records: fields, the blank before a text, 80-column wrapping.
#include <gtest/gtest.h>

#include <string>

#include "textio/freefmt.h"
#include "unit/captured_output.h"

namespace {

using textio::FreeRecord;

TEST(FreeRecord, FieldsAndTheBlankBeforeAText) {
  // The lambdas capture nothing, so they convert to the plain function pointer. The wanted strings
  // fix the widths: an integer takes 12 columns, a real 15 with four trailing blanks in these
  // cases, a logical 2. A text gets a blank before it unless it follows another text.
  struct Case {
    const char* what;
    void (*write)(FreeRecord&);
    const char* want;
  } cases[] = {
      {"text then integer", [](FreeRecord& r) { r.text("ab").integer(12); }, " ab          12\r\n"},
      {"integer then text", [](FreeRecord& r) { r.integer(12).text("ab"); }, "          12 ab\r\n"},
      {"two texts", [](FreeRecord& r) { r.text("a").text("b"); }, " ab\r\n"},
      {"real between integers", [](FreeRecord& r) { r.integer(1).real(2.5f).integer(-3); },
       "           1   2.500000              -3\r\n"},
      {"logicals", [](FreeRecord& r) { r.logical(true).logical(false).text("x"); }, " T F x\r\n"},
      {"console time", [](FreeRecord& r) { r.text("Cas programu:").real(0.5f).text("sekund"); },
       " Cas programu:  0.5000000     sekund\r\n"},
      {"no items", [](FreeRecord&) {}, "\r\n"},
  };
  for (const Case& c : cases) {
    CapturedOutput out;
    FreeRecord r(out.ch);
    c.write(r);
    r.end();
    EXPECT_EQ(out.text(), c.want) << c.what;
  }
}

TEST(FreeRecord, WrapsAtEightyColumns) {
  // The lengths count the leading blank: 1 + 64 + 15 is exactly 80, while 1 + 65 + 15 is 81 and
  // pushes the real to the next record.
  const std::string t77(77, 'a'), t22(22, 'b'), t64(64, 'c'), t65(65, 'd'), t57(57, 'e');
  // The letter changes where a record must break, after 79 characters behind the blank, so a
  // shifted break shows in the output.
  const std::string t200 = std::string(79, 'x') + std::string(79, 'y') + std::string(42, 'z');
  struct Case {
    const char* what;
    std::string got, want;
  };
  // Runs one case on a scratch file of its own and returns the text by value, since the file is
  // gone when the lambda returns.
  auto record = [](auto write) {
    CapturedOutput out;
    FreeRecord r(out.ch);
    write(r);
    r.end();
    return out.text();
  };
  // After t57 and the integer, 1 + 57 + 12 = 70 columns are used. Ten digits would fit the ten
  // left, but their blank takes one, so "9" moves on. Six integers fill 72 columns, and a seventh
  // would need 84.
  Case cases[] = {
      {"77-character text, 22-character text, integer",
       record([&](FreeRecord& r) { r.text(t77).text(t22).integer(7); }),
       " " + t77 + "\r\n " + t22 + "           7\r\n"},
      {"a real may end in column 80", record([&](FreeRecord& r) { r.text(t64).real(1.0f); }),
       " " + t64 + "   1.000000    \r\n"},
      {"a real that does not fit begins a new record",
       record([&](FreeRecord& r) { r.text(t65).real(1.0f); }),
       " " + t65 + "\r\n   1.000000    \r\n"},
      {"a text longer than a record goes on after one blank",
       record([&](FreeRecord& r) { r.text(t200).integer(1); }),
       ' ' + t200.substr(0, 79) + "\r\n " + t200.substr(79, 79) + "\r\n " + t200.substr(158) +
           "           1\r\n"},
      {"a text that fits the columns left but not with its blank",
       record([&](FreeRecord& r) { r.text(t57).integer(5).text("0123456789"); }),
       " " + t57 + "           5 012345678\r\n 9\r\n"},
      {"seven integers", record([](FreeRecord& r) { for (int i = 1; i <= 7; ++i) r.integer(i); }),
       std::string(11, ' ') + "1" + std::string(11, ' ') + "2" + std::string(11, ' ') + "3" +
           std::string(11, ' ') + "4" + std::string(11, ' ') + "5" + std::string(11, ' ') + "6" +
           "\r\n" + std::string(11, ' ') + "7\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

}  // namespace
