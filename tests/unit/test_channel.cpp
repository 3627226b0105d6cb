// Channels: whole records with CR LF, input records ending at LF.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness.h"
#include "textio/channel.h"
#include "textio/error.h"
#include "textio/freefmt.h"

namespace {

// Binary mode keeps CR and LF just as they lie in the file. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

TEST(OutChannel, RecordsEndWithCrLfAndNewFileIsRefusedWhenItExists) {
  harness::TempDir dir;
  std::string path = dir.file("a.txt");
  {
    textio::OutChannel ch;
    ch.open(21, path, textio::OpenStatus::new_file);
    ch.put("ab");
    // The column counts the characters put into the current record: 2 after "ab", and back to 0
    // once end_record has written CR LF.
    EXPECT_EQ(ch.column(), 2u);
    ch.end_record();
    EXPECT_EQ(ch.column(), 0u);
    ch.put('c');
    ch.end_record();
    ch.close();
  }
  EXPECT_EQ(slurp(path), "ab\r\nc\r\n");
  textio::OutChannel again;
  try {
    again.open(21, path, textio::OpenStatus::new_file);
    FAIL() << "opened an existing file as new";
  } catch (const textio::IoError& e) {
    EXPECT_EQ(e.kind(), textio::ErrorKind::open_failed);
    EXPECT_EQ(e.unit(), 21);
    EXPECT_EQ(e.file(), path);
  }
}

TEST(OutChannel, WriteToFullDiskIsReportedWithUnitAndFile) {
  textio::OutChannel ch;
  ch.open(11, "/dev/full", textio::OpenStatus::replace);
  // Both calls stand outside the try, so the bytes must wait in the channel until flush; an error
  // thrown earlier would end the test as an unexpected exception.
  ch.put("x");
  ch.end_record();
  try {
    ch.flush();
    FAIL() << "a write to /dev/full succeeded";
  } catch (const textio::IoError& e) {
    EXPECT_EQ(e.kind(), textio::ErrorKind::write_failed);
    EXPECT_EQ(e.unit(), 11);
    EXPECT_EQ(e.file(), "/dev/full");
  }
}

TEST(InChannel, RecordsEndAtLineFeedWithoutCarriageReturn) {
  textio::InChannel ch;
  // Three endings in one text: CR LF, a bare LF, and none at the end of the data, where "last"
  // must still count as record 3.
  ch.open_memory(12, "mem", "ab\r\ncd\nlast");
  EXPECT_EQ(ch.rest_of_record(), "ab");
  EXPECT_EQ(ch.record(), 1);
  ASSERT_TRUE(ch.next_record());
  EXPECT_EQ(ch.rest_of_record(), "cd");
  ASSERT_TRUE(ch.next_record());
  EXPECT_EQ(ch.rest_of_record(), "last");
  EXPECT_EQ(ch.record(), 3);
  EXPECT_FALSE(ch.next_record());
  EXPECT_TRUE(ch.at_end());
  ch.rewind();
  EXPECT_EQ(ch.rest_of_record(), "ab");
}

TEST(InChannel, UnknownStatusCreatesMissingFileEmpty) {
  harness::TempDir dir;
  std::string path = dir.file("missing.txt");
  textio::InChannel ch;
  ch.open(10, path, textio::OpenStatus::unknown);
  EXPECT_TRUE(ch.at_end());
  EXPECT_TRUE(std::filesystem::exists(path));
  textio::InChannel old;
  // The first channel still holds the file open, but removing its name is enough: old_file must
  // throw where unknown created the file.
  std::filesystem::remove(path);
  EXPECT_THROW(old.open(10, path, textio::OpenStatus::old_file), textio::IoError);
}

TEST(IoError, ReportNamesKindUnitFileRecordAndText) {
  // An empty text leaves the text part out of the report.
  textio::IoError e(textio::ErrorKind::end_of_file, 14, "model.dat", 7, "");
  EXPECT_STREQ(e.what(), "end of file: unit 14, file \"model.dat\", record 7");
  // The control byte must come out as the four printable characters \x01.
  textio::IoError b(textio::ErrorKind::bad_value, 12, "job.IN", 3, "1.x\x01");
  EXPECT_STREQ(b.what(),
               "value is not a number of its kind: unit 12, file \"job.IN\", record 3, text "
               "\"1.x\\x01\"");
}

// A mapped file cut short between its open and its reading: the read that
// meets the lost part reports the file cut short, whether the cut leaves a
// part of a page, a page boundary or nothing; in both forms of the read.
TEST(InChannel, FileCutShortAfterItsOpenIsReported) {
  harness::TempDir dir;
  const std::string path = dir.file("cut.txt");
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "1.5 2.5\n";
  const std::string report =
      "read failed: unit 14, file \"" + path + "\", text \"the file was cut short while it was read\"";
  // The text has 800000 bytes in 8-byte records. 12288 leaves 1536 whole records, 13289 leaves
  // 1661 and one byte, and 799997 ends in "1.5 2", which still looks like two numbers, so a parse
  // error alone cannot reveal that cut.
  for (std::uintmax_t cut : {std::uintmax_t{0}, std::uintmax_t{3 * 4096}, std::uintmax_t{3 * 4096 + 1001},
                             std::uintmax_t{text.size() - 3}}) {
    for (bool reporting : {false, true}) {
      {
        std::ofstream f(path, std::ios::binary);
        f << text;
      }
      textio::InChannel ch;
      ch.open(14, path, textio::OpenStatus::old_file);
      std::filesystem::resize_file(path, cut);
      float a = 0, b = 0;
      try {
        for (int i = 0; i < 100000; ++i) {
          // A nonzero code from try_read_free breaks out to the failure below: the cut must be
          // thrown in this form too, not returned.
          if (!reporting) textio::read_free(ch, {textio::item(a), textio::item(b)});
          else if (textio::try_read_free(ch, {textio::item(a), textio::item(b)}) != 0) break;
        }
        ADD_FAILURE() << "cut at " << cut << ": read to the end";
      } catch (const textio::IoError& e) {
        EXPECT_EQ(e.kind(), textio::ErrorKind::read_failed) << cut;
        EXPECT_EQ(std::string(e.what()), report) << cut;
      }
    }
  }
}

}  // namespace
