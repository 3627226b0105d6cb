// Free-format reads: records, separators, repeat counts, empty values, the
// slash, quoted texts, the two error forms, and bytes that are not text.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "textio/channel.h"
#include "textio/freefmt.h"
#include "unit/io_error_probe.h"

namespace {

using textio::InChannel;
using textio::Item;

// Feeds in-memory records to the free-format reader and checks the stored values, the record the
// channel stands on and the reported errors. A test opens the text on a channel, binds variables
// or arrays as items and passes them to read_free, which throws, or to try_read_free, which
// returns a status. The channel keeps its position between reads, so the order of reads on one
// channel matters. Destinations often start at this sentinel, which shows when an empty value or a
// failed read left them untouched.
constexpr float kUnset = -99.0f;

// Reads pairs of reals, one read per model node, until `reads` reads are done.
std::vector<float> read_pairs(const std::string& text, int reads) {
  // One channel serves all the reads, so each starts where the one before stopped; the result
  // holds two values per read.
  InChannel ch;
  ch.open_memory(14, "model.dat", text);
  std::vector<float> got;
  for (int i = 0; i < reads; ++i) {
    // Set again for each read, so that a value left empty shows as the sentinel and not as the
    // previous node's number.
    float a = kUnset, b = kUnset;
    textio::read_free(ch, {textio::item(a), textio::item(b)});
    got.push_back(a);
    got.push_back(b);
  }
  return got;
}

TEST(FreeRead, EachReadBeginsOnANewRecordAndSkipsTheRestOfItsLast) {
  struct Case {
    const char* text;
    std::vector<float> want;  // two reads of two reals
  } cases[] = {
      {"1 2\n3 4\n", {1, 2, 3, 4}},
      {"1\n2\n3\n4", {1, 2, 3, 4}},              // a node over two lines
      {"1 2 8 9\n3 4\n", {1, 2, 3, 4}},          // two nodes on a line: only the first
      {"1\n2 8 junk\n3\n\n\n4 x\n", {1, 2, 3, 4}},  // blank lines are passed over
      {"1,\n2\r\n3\r\n4\r\n", {1, 2, 3, 4}},     // a comma at a line end is one separator
  };
  // In the fourth case the first read takes 1 and 2 from records 1 and 2 and never parses "8
  // junk". The second takes 3 from record 3, passes two blank records and takes 4 from record 6.
  for (const Case& c : cases) EXPECT_EQ(read_pairs(c.text, 2), c.want) << c.text;
}

TEST(FreeRead, SeparatorsRepeatCountsEmptyValuesAndSlash) {
  struct Case {
    const char* text;
    std::vector<float> want;  // one read of three reals
  } cases[] = {
      {"1,2,3", {1, 2, 3}},
      {"1 ,  2\t,3", {1, 2, 3}},
      {"1\t\t2   3", {1, 2, 3}},
      {"1,,3", {1, kUnset, 3}},
      {",2,3", {kUnset, 2, 3}},
      {"1 , , 3", {1, kUnset, 3}},
      {"1,\n,3", {1, kUnset, 3}},
      {"2*5 7", {5, 5, 7}},
      {"3*", {kUnset, kUnset, kUnset}},
      {"2*,4", {kUnset, kUnset, 4}},
      {"1*2.5,2*1e1", {2.5f, 10, 10}},
      {"9*1", {1, 1, 1}},
      {"1 /", {1, kUnset, kUnset}},
      {"1,2/3", {1, 2, kUnset}},
      {"/ 1 2 3", {kUnset, kUnset, kUnset}},
      {"1e2 1D2 -1q-1", {100, 100, -0.1f}},
      {"+1.5 -.5 5.", {1.5f, -0.5f, 5}},
      {"7 8 9 'not read' ,, x", {7, 8, 9}},
  };
  for (const Case& c : cases) {
    InChannel ch;
    ch.open_memory(14, "f", c.text);
    float v[3] = {kUnset, kUnset, kUnset};
    // A repeat count without a value skips that many destinations: "2*,4" leaves two unset and
    // stores 4 in the third. "9*1" fills three and drops the other six repeats. In "1,\n,3" the
    // line end does not merge the two commas, so an empty value lies between them.
    textio::read_free(ch, {textio::items(v, 3)});
    EXPECT_EQ(std::vector<float>(v, v + 3), c.want) << c.text;
  }
}

TEST(FreeRead, SlashEndsTheReadAndTheNextReadBeginsOnTheFollowingRecord) {
  InChannel ch;
  ch.open_memory(14, "f", "1 / 2\n3 4\n");
  std::int32_t a = 0, b = 0;
  textio::read_free(ch, {textio::item(a), textio::item(b)});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  textio::read_free(ch, {textio::item(a), textio::item(b)});
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  // A finished read leaves the channel past the last record it used, so the number is 3 although
  // the text has only two records.
  EXPECT_EQ(ch.record(), 3);
}

TEST(FreeRead, ReadWithNoItemsPassesOneRecord) {
  InChannel ch;
  ch.open_memory(12, "job.IN", "1 2\n3\n");
  std::int32_t a = 0;
  textio::read_free(ch, std::span<const Item>{});
  textio::read_free(ch, {textio::item(a)});
  EXPECT_EQ(a, 3);
  // Both records are used up by now, and even a read without items needs a record to pass, so it
  // reports the end of the file.
  EXPECT_EQ(textio::try_read_free(ch, std::span<const Item>{}), textio::kIostatEnd);
}

TEST(FreeRead, IntegersLogicalsAndTexts) {
  InChannel ch;
  ch.open_memory(12, "f", "12 -7 T .false. 'it''s' \"q\" abc\n\"a, b/c\" 2*'xy'\n");
  std::int32_t i[2] = {};
  bool l[2] = {false, true};
  char t1[6], t2[3], t3[2], t4[8], t5[2], t6[3];
  // The first record supplies the items up to t3 and the second the rest. Quotes keep the comma,
  // blank and slash inside t4, and the repeat count 2 gives the same text to t5 and t6.
  textio::read_free(ch, {textio::items(i, 2), textio::item(l[0]), textio::item(l[1]),
                         textio::item_text(t1, 6), textio::item_text(t2, 3),
                         textio::item_text(t3, 2), textio::item_text(t4, 8),
                         textio::item_text(t5, 2), textio::item_text(t6, 3)});
  EXPECT_EQ(i[0], 12);
  EXPECT_EQ(i[1], -7);
  EXPECT_TRUE(l[0]);
  EXPECT_FALSE(l[1]);
  // The buffers are blank-padded and have no terminating zero, so each string is built with an
  // explicit length. The doubled apostrophe stands for one, which leaves four characters and two
  // blanks of padding.
  EXPECT_EQ(std::string(t1, 6), "it's  ");
  EXPECT_EQ(std::string(t2, 3), "q  ");
  EXPECT_EQ(std::string(t3, 2), "ab");  // unquoted, cut to length
  EXPECT_EQ(std::string(t4, 8), "a, b/c  ");
  EXPECT_EQ(std::string(t5, 2), "xy");
  EXPECT_EQ(std::string(t6, 3), "xy ");
}

TEST(FreeRead, ValueNotOfItsKindNamesRecordAndText) {
  struct Case {
    const char* text;
    textio::Kind kind;
    std::int64_t record;
    const char* bad;
  } cases[] = {
      {"1\n1.5\n", textio::Kind::integer, 2, "1.5"},
      {"1 abc", textio::Kind::integer, 1, "abc"},
      {"\n\n2.0 x", textio::Kind::real, 3, "x"},
      {"1 'q'", textio::Kind::real, 1, "'q'"},
      {"1 0*5", textio::Kind::real, 1, "0*5"},
      {"1 'open", textio::Kind::real, 1, "'open"},
      {"T 1", textio::Kind::logical, 1, "1"},
      {"1 1e39", textio::Kind::real, 1, "1e39"},
      {"5 999999999999", textio::Kind::integer, 1, "999999999999"},
  };
  for (const Case& c : cases) {
    InChannel ch;
    ch.open_memory(14, "model.dat", c.text);
    std::int32_t iv[2] = {0, 0};
    float rv[2] = {0, 0};
    bool lv[2] = {false, false};
    // Only the array of the case's kind is bound to the item; the other two keep their initial
    // values, so the later checks on them hold in any case.
    Item it = c.kind == textio::Kind::integer ? textio::items(iv, 2)
              : c.kind == textio::Kind::real  ? textio::items(rv, 2)
                                               : Item{textio::Kind::logical, lv, 2, 0};
    auto e = io_error_of([&] { textio::read_free(ch, {it}); });
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->kind(), textio::ErrorKind::bad_value) << c.text;
    EXPECT_EQ(e->unit(), 14);
    EXPECT_EQ(e->file(), "model.dat");
    // Blank records count: in "\n\n2.0 x" the bad value is in record 3.
    EXPECT_EQ(e->record(), c.record) << c.text;
    // The error quotes the token as written, with its repeat count or quotes, as in "0*5" and
    // "'q'".
    EXPECT_EQ(e->text(), c.bad) << c.text;
    // The reporting form changes nothing, not even the values read before
    // the bad one (the form that ends the run leaves them as they fell).
    InChannel again;
    again.open_memory(14, "model.dat", c.text);
    // In every case the second value is the bad one, so the throwing read may already have stored
    // the first. Clearing element 0 lets the checks below see whether the status form wrote to it.
    iv[0] = 0;
    rv[0] = 0.0f;
    lv[0] = false;
    EXPECT_GT(textio::try_read_free(again, {it}), 0) << c.text;
    EXPECT_EQ(iv[0], 0);
    EXPECT_EQ(rv[0], 0.0f);
    EXPECT_FALSE(lv[0]);
  }
}

TEST(FreeRead, EndOfFileNamesTheRecordTheReadLookedFor) {
  struct Case {
    const char* text;
    std::int64_t record;
  } cases[] = {{"", 1}, {"1 2", 2}, {"1 2\n", 2}, {"1\n2\n\n", 4}, {"1,", 2}};
  // The record named is the one where the next value was sought. "1\n2\n\n" has three records, the
  // last blank, so the third value is sought in record 4. A final LF opens no further record, so
  // "1 2" and "1 2\n" both give 2.
  for (const Case& c : cases) {
    InChannel ch;
    ch.open_memory(14, "model.dat", c.text);
    float v[3] = {7, 7, 7};
    auto e = io_error_of([&] { textio::read_free(ch, {textio::items(v, 3)}); });
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->kind(), textio::ErrorKind::end_of_file);
    EXPECT_EQ(e->unit(), 14);
    EXPECT_EQ(e->file(), "model.dat");
    EXPECT_EQ(e->record(), c.record) << c.text;
    // Position 0 means the message begins with this text; the record number that follows is not
    // compared here.
    EXPECT_EQ(std::string(e->what()).find("end of file: unit 14, file \"model.dat\""), 0u);
    InChannel again;
    again.open_memory(14, "model.dat", c.text);
    v[0] = 7.0f;
    EXPECT_EQ(textio::try_read_free(again, {textio::items(v, 3)}), textio::kIostatEnd);
    EXPECT_EQ(v[0], 7.0f) << c.text;
  }
}

TEST(FreeRead, StatusFormReportsAndChangesNothing) {
  InChannel ch;
  ch.open_memory(2, "deformacia.txt", "0.5\n1.x 2\n3\n4\n");
  float a = kUnset, b = kUnset;
  // 0.5 goes in, then 1.x fails: nothing changes; the next read is at record 3.
  EXPECT_EQ(textio::try_read_free(ch, {textio::item(a), textio::item(b)}),
            textio::kIostatBadValue);
  EXPECT_EQ(a, kUnset);
  EXPECT_EQ(b, kUnset);
  EXPECT_EQ(ch.record(), 3);
  EXPECT_EQ(textio::try_read_free(ch, {textio::item(a)}), 0);
  EXPECT_EQ(a, 3.0f);
  // 4 goes in, then the file ends: nothing changes.
  EXPECT_EQ(textio::try_read_free(ch, {textio::item(a), textio::item(b)}), textio::kIostatEnd);
  EXPECT_EQ(a, 3.0f);
  EXPECT_EQ(b, kUnset);
  // The end of the file persists: a further read reports it again.
  EXPECT_EQ(textio::try_read_free(ch, {textio::item(a)}), textio::kIostatEnd);
}

TEST(FreeRead, StrainHistoryCountedOnePerRecordThenReadWhole) {
  // Blank lines add no entry; a record of two values counts once, but the
  // read of the whole array takes both.
  InChannel ch;
  ch.open_memory(2, "deformacia.txt", "0\n\n0.5 9\n  2\r\n5\n");
  // Starting at -1 makes the result the highest zero-based index: four non-blank records give 3,
  // and the array below needs nrec + 1 elements.
  int nrec = -1;
  for (;;) {
    float x = 0;
    // Only the end of the file stops the loop; a record with a bad value would still be counted.
    if (textio::try_read_free(ch, {textio::item(x)}) == textio::kIostatEnd) break;
    ++nrec;
  }
  EXPECT_EQ(nrec, 3);
  ch.rewind();
  std::vector<float> eps(static_cast<std::size_t>(nrec + 1));
  // The four elements fill with 0, 0.5, 9 and 2. The second value of record 3 takes a place, so
  // the final 5 is never reached.
  textio::read_free(ch, {textio::items(eps.data(), nrec + 1)});
  EXPECT_EQ(eps, (std::vector<float>{0, 0.5f, 9, 2}));
}

TEST(RecordText, PaddedOrCutToItsLengthThenEndOfFile) {
  InChannel ch;
  ch.open_memory(10, "ORVELLO", "  job name that is long\r\n\r\nnext");
  EXPECT_EQ(textio::read_record_text(ch, 17), "  job name that i");
  // Unlike the free-format reads, a text read does not pass over an empty record but returns it as
  // blanks.
  EXPECT_EQ(textio::read_record_text(ch, 17), std::string(17, ' '));
  EXPECT_EQ(textio::read_record_text(ch, 6), "next  ");
  auto e = io_error_of([&] { textio::read_record_text(ch, 17); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind(), textio::ErrorKind::end_of_file);
  EXPECT_EQ(e->unit(), 10);
  EXPECT_EQ(e->file(), "ORVELLO");
  EXPECT_EQ(e->record(), 4);
}

// Any bytes give values or a status, and every read moves on, so a loop of
// reads until the end of the file ends.
TEST(FreeRead, AnyBytesGiveValuesOrAnError) {
  // The fixed seed repeats the same byte sequences on every run, so a failing round can be
  // reproduced.
  std::mt19937_64 rng(12345);
  // The zero byte is appended as a character because the string built from a literal would stop at
  // it.
  const std::string alphabet = std::string("0123456789+-.eEdDqQ*,/ '\"\t\r\nTFx") + '\0' + "\xff";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(rng() % 300, ' ');
    for (char& b : bytes)
      b = (rng() % 4 == 0) ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
    InChannel ch;
    ch.open_memory(2, "noise", bytes);
    std::int32_t i = 0;
    float r[2] = {};
    bool l = false;
    char t[4];
    int reads = 0;
    while (textio::try_read_free(ch, {textio::item(i), textio::items(r, 2), textio::item(l),
                                      textio::item_text(t, 4)}) != textio::kIostatEnd) {
      // Each read must use up at least one record, and n bytes hold at most n + 1 of them. A read
      // that does not advance therefore fails here instead of looping forever.
      ASSERT_LE(++reads, static_cast<int>(bytes.size()) + 1);
    }
  }
}

TEST(FreeRead, HugeRecordsAndTokens) {
  std::string digits(1'000'000, '1');
  std::string tiny = "0." + std::string(999'998, '0') + "1";
  std::string text = std::string(1'000'000, ' ') + "4.5\n" + digits + "\n" + tiny + "\n" +
                     std::string(1'000'000, 'x') + "\n" + std::string(1000, '\0') + "\n";
  InChannel ch;
  ch.open_memory(2, "big", text);
  float x = 0;
  ASSERT_EQ(textio::try_read_free(ch, {textio::item(x)}), 0);
  EXPECT_EQ(x, 4.5f);
  EXPECT_GT(textio::try_read_free(ch, {textio::item(x)}), 0);  // beyond the float range
  std::int32_t k = 0;
  // The tiny fraction underflows to zero and is accepted, while the million ones above overflow
  // and are refused.
  ASSERT_EQ(textio::try_read_free(ch, {textio::item(x)}), 0);
  EXPECT_EQ(x, 0.0f);
  EXPECT_GT(textio::try_read_free(ch, {textio::item(k)}), 0);
  EXPECT_GT(textio::try_read_free(ch, {textio::item(k)}), 0);
  // Five records were read, two with success and three with a bad value, and each read moved on by
  // exactly one.
  EXPECT_EQ(ch.record(), 6);
  EXPECT_EQ(textio::try_read_free(ch, {textio::item(k)}), textio::kIostatEnd);
}

}  // namespace
