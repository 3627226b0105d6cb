// Formatted records: edit lists, literals, moves, reversion, end of items.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "textio/formatted.h"
#include "unit/captured_output.h"

namespace {

using textio::EditList;
using textio::FormattedRecord;

const EditList kWallClock("(\"CurreNt time: \",I2,\":\",I2,\":\",F6.3)");
const EditList kStepLine("(I6,1X,F10.2,1X,I4,I3,I3,I5,3I3,I4)");
const EditList kReceiver("(250(1X,E12.6))");

TEST(FormattedRecord, LinesOfTheTimeLoop) {
  CapturedOutput out;
  FormattedRecord(out.ch, kStepLine).i(250).r(12.5f).i(2021).i(3).i(9).i(60).i(14).i(5).i(7).i(250).end();
  FormattedRecord(out.ch, kWallClock).i(14).i(5).r(7.25f).end();
  EXPECT_EQ(out.text(),
            "   250      12.50 2021  3  9   60 14  5  7 250\r\n"
            "CurreNt time: 14: 5: 7.250\r\n");
}

TEST(FormattedRecord, ReceiverRecordsOf250Fields) {
  CapturedOutput out;
  {
    FormattedRecord rec(out.ch, kReceiver);
    for (int k = 0; k < 251; ++k) rec.r(-2.5f);
    rec.end();
  }
  FormattedRecord(out.ch, kReceiver).r(12345.67f).end();
  std::string field = " -.250000E+01";
  std::string line;
  for (int k = 0; k < 250; ++k) line += field;
  ASSERT_EQ(line.size(), 3250u);
  EXPECT_EQ(out.text(), line + "\r\n" + field + "\r\n" + " 0.123457E+05\r\n");
}

TEST(FormattedRecord, ReversionEndOfItemsAndMoves) {
  struct Case {
    const char* list;
    std::vector<int> items;
    const char* want;
  } cases[] = {
      // Reversion goes back to the last top-level group with its repeat count.
      {"(\"H\",I1,2(I2))", {1, 2, 3, 4, 5}, "H1 2 3\r\n 4 5\r\n"},
      // A move before the group belongs to the first record only.
      {"(1X,2(I2))", {1, 2, 3}, "  1 2\r\n 3\r\n"},
      // Without a group the whole list starts again, literals included.
      {"('a',I2)", {1, 2}, "a 1\r\na 2\r\n"},
      // Literals before the next data edit are written when the items run out.
      {"(\"CurreNt time: \",I2,\":\",I2,\":\",F6.3)", {14}, "CurreNt time: 14:\r\n"},
      // A move at the end adds nothing, a move before a literal does.
      {"(I2,3X)", {5}, " 5\r\n"},
      {"(I2,TR3,'a',2X)", {5}, " 5   a\r\n"},
      {"(2X,'''q''',\"\"\"\",I1)", {}, "  'q'\"\r\n"},
      {"( 3i2 , 1x, i3 )", {1, 2, 3, 4}, " 1 2 3   4\r\n"},
      {"(I2)", {123}, "**\r\n"},
  };
  for (const Case& c : cases) {
    CapturedOutput out;
    EditList list(c.list);
    FormattedRecord rec(out.ch, list);
    for (int v : c.items) rec.i(v);
    rec.end();
    EXPECT_EQ(out.text(), c.want) << c.list;
  }
}

TEST(EditList, MalformedListsAndMisusedItemsAreRefused) {
  for (const char* bad : {"I2", "(I2", "(I0)", "(F6)", "(E12.0)", "(F6.6)", "(0(I2))", "(Q3)",
                          "('abc)", "(I2) x", "(2TR3)", "(I256)"})
    EXPECT_THROW(EditList{bad}, std::invalid_argument) << bad;
  CapturedOutput out;
  EditList ints("(I3)");
  EXPECT_THROW(FormattedRecord(out.ch, ints).r(1.0f), std::logic_error);
  EditList reals("(F6.2)");
  EXPECT_THROW(FormattedRecord(out.ch, reals).i(1), std::logic_error);
  EditList none("('only text')");
  EXPECT_THROW(FormattedRecord(out.ch, none).i(1), std::logic_error);
}

}  // namespace
