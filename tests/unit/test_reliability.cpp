// Faults the fuzz targets found, kept as cases that the sanitizer build
// checks on every run.
#include <gtest/gtest.h>

#include <string>

#include "unit/captured_output.h"
#include "textio/formatted.h"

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

}  // namespace
