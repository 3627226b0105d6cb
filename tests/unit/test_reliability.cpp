// Faults the fuzz targets found, kept as cases that the sanitizer build
// checks on every run.
#include <gtest/gtest.h>

#include <string>

#include "textio/error.h"
#include "textio/formatted.h"
#include "textio/freefmt.h"
#include "unit/captured_output.h"

namespace {

// An empty literal first in a record of a fresh channel: the channel's
// buffer did not exist yet, and copying nothing to it passed a null pointer.
TEST(FuzzFound, EmptyLiteralFirstOnAFreshChannel) {
  CapturedOutput out;
  const textio::EditList list("(\"\",I2,\":\")");
  textio::FormattedRecord(out.ch, list).i(7).end();
  EXPECT_EQ(out.text(), " 7:\r\n");
}

// A channel of static lifetime, constructed before any channel was opened:
// at exit it closes after the list of open channels would have been
// destroyed, and must still find that list to leave it.
TEST(FuzzFound, AChannelOfStaticLifetimeClosesAfterTheExitHandlers) {
  static textio::OutChannel ch;
  ch.open(30, "/dev/null", textio::OpenStatus::replace);
  textio::FormattedRecord(ch, textio::EditList("(I3)")).i(1).end();
  SUCCEED();
}

// Records that never reach a full disk end the run with the report, however
// the run ends: normally, at an own check, or with the channel destroyed
// before the end (its destructor cannot throw; the loss is reported at the
// end all the same).
TEST(LostRecords, EveryWayOutOfARunReportsThem) {
  struct Case {
    const char* what;
    void (*body)();
  };
  static textio::OutChannel kept;
  const Case cases[] = {
      {"normal end",
       [] {
         kept.open(11, "/dev/full", textio::OpenStatus::replace);
         textio::FreeRecord(kept).text("a record").end();
       }},
      {"own check",
       [] {
         kept.open(11, "/dev/full", textio::OpenStatus::replace);
         textio::FreeRecord(kept).text("the check's message").end();
         throw textio::RunEnd{1};
       }},
      {"channel gone before the end",
       [] {
         textio::OutChannel local;
         local.open(11, "/dev/full", textio::OpenStatus::replace);
         textio::FreeRecord(local).text("a record").end();
       }},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const int status = textio::run_program("prog", c.body);
    const std::string err = testing::internal::GetCapturedStderr();
    kept.close();
    EXPECT_EQ(status, 2) << c.what;
    EXPECT_EQ(err.rfind("prog: error: write failed: unit 11, file \"/dev/full\"", 0), 0u)
        << c.what << ": " << err;
  }
  // Nothing is left over for the next run.
  EXPECT_EQ(textio::run_program("prog", [] {}), 0);
}

}  // namespace
