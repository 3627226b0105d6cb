// Namelist reads: finding the group, names in any case, subscripts against
// the array's own lower bound, lists, repeat counts, empty values, texts,
// comments, the end of the group, and every error with its record.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "textio/channel.h"
#include "textio/freefmt.h"
#include "textio/namelist.h"
#include "unit/io_error_probe.h"

namespace {

using textio::InChannel;
using textio::NmlGroup;
using textio::NmlVar;

// A group like the job parameters: scalars of every kind and a text.
struct Keys {
  // The starting values are the opposite of what the input sets, so a read that assigned nothing
  // would fail the checks on both switches.
  bool tla = false, tlv = true;
  std::int32_t n = 0, missing = 77;
  float h = 0;
  char title[8] = {};
  // Each entry refers to a member of this same object, and the read writes through it. A copied
  // Keys would carry entries that still lead to the members of the original.
  std::array<NmlVar, 6> vars{{
      {"KEY_TLA", textio::item(tla)},
      {"KEY_TLV", textio::item(tlv)},
      {"N", textio::item(n)},
      {"H", textio::item(h)},
      {"TITLE", textio::item_text(title, 8)},
      {"MISSING", textio::item(missing)},
  }};
  NmlGroup group() const { return {"KEYS", vars}; }
};

// The curve of the strain-path tool: EY and SY from element 0.
struct Curve {
  // The fill of -1 marks an element the read left alone; the cases that expect it never supply -1
  // as a value, so it differs from a 0 that was read.
  float ey[4] = {-1, -1, -1, -1};
  float sy[4] = {-1, -1, -1, -1};
  // The last number is the lower bound: with 0 and four elements the valid subscripts are 0 to 3,
  // so EY(3) is the last element and EY(4) is out of range.
  std::array<NmlVar, 2> vars{{
      {"EY", textio::items(ey, 4), 0},
      {"SY", textio::items(sy, 4), 0},
  }};
  NmlGroup group() const { return {"PARAMETRE", vars}; }
  std::vector<float> ey_v() const { return {ey, ey + 4}; }
  std::vector<float> sy_v() const { return {sy, sy + 4}; }
};

TEST(NamelistRead, GroupInAnyCaseAfterOtherTextVariablesInAnyOrder) {
  InChannel ch;
  // Three decoys come before the real group: a longer name that starts with KEYS, the right name
  // inside a comment, and another group. Taking either of the first two would leave n at 9 or 8
  // instead of 3.
  ch.open_memory(12, "job.IN",
                 "junk &KEYS_OLD n=9 /\n"
                 "! &KEYS n=8 / in a comment\n"
                 "&other x=5 /\n"
                 "&keys ! the output switches\n"
                 " key_tlv = .false., Key_Tla=T\n"
                 "   title = 'it''s',  n=3 ! trailing\n"
                 " h=1.5d0 / 4 5\n"
                 "after\n");
  Keys k;
  textio::read_namelist(ch, k.group());
  EXPECT_TRUE(k.tla);
  EXPECT_FALSE(k.tlv);
  EXPECT_EQ(k.n, 3);
  EXPECT_EQ(k.h, 1.5f);
  // The doubled apostrophe counts as one character, so four characters are stored and blanks fill
  // the other four of the field.
  EXPECT_EQ(std::string(k.title, 8), "it's    ");
  EXPECT_EQ(k.missing, 77);  // left out: keeps its value
  // The numbers after the slash are not read: the next read is the next record.
  EXPECT_EQ(textio::read_record_text(ch, 5), "after");
}

TEST(NamelistRead, ListsSubscriptsFromTheLowerBoundRepeatsAndEmptyValues) {
  // An empty value skips its element: in "1, , 3" element 1 stays -1, and "2*, 2*9" skips two
  // elements before filling two. A comma right after the equals sign is an empty first value,
  // while one before the slash adds nothing. Lists also run on over record ends.
  struct Case {
    const char* text;
    std::vector<float> ey, sy;
  } cases[] = {
      {"&PARAMETRE EY = 0, 1, 3, 7 SY=0 4 6 7 /", {0, 1, 3, 7}, {0, 4, 6, 7}},
      {"&parametre\n ey(0)=0,\n 1\n ey(2) = 3\n 7,\n sy( 3 )=7 /", {0, 1, 3, 7}, {-1, -1, -1, 7}},
      {"&PARAMETRE SY(1)=2*5 EY=4*0.5 /", {.5f, .5f, .5f, .5f}, {-1, 5, 5, -1}},
      {"&PARAMETRE EY = 1, , 3 SY=,2, /", {1, -1, 3, -1}, {-1, 2, -1, -1}},
      {"&PARAMETRE EY = 2*, 2*9 /", {-1, -1, 9, 9}, {-1, -1, -1, -1}},
      {"$PARAMETRE EY(3)=8 $END", {-1, -1, -1, 8}, {-1, -1, -1, -1}},
      {"&PARAMETRE EY(3)=8 &end", {-1, -1, -1, 8}, {-1, -1, -1, -1}},
      {"$Parametre SY=1 2 $", {-1, -1, -1, -1}, {1, 2, -1, -1}},
  };
  for (const Case& c : cases) {
    InChannel ch;
    ch.open_memory(1, "input.txt", c.text);
    Curve cv;
    textio::read_namelist(ch, cv.group());
    EXPECT_EQ(cv.ey_v(), c.ey) << c.text;
    EXPECT_EQ(cv.sy_v(), c.sy) << c.text;
  }
}

TEST(NamelistRead, LogicalsAndTextArrays) {
  bool l[6] = {};
  char t[3][4];
  // The braces give kind, address, element count and text length; the length is 0 for logicals,
  // and each text element has 4 characters with no terminator.
  std::array<NmlVar, 2> vars{{{"L", {textio::Kind::logical, l, 6, 0}},
                              {"T", {textio::Kind::text, t, 3, 4}}}};
  InChannel ch;
  // T is a value in the list of L but a name once an equals sign follows it. Inside quotes neither
  // the slash ends the group nor the exclamation mark starts a comment; the longer text is cut to
  // 4 characters.
  ch.open_memory(12, "f", "&G L=T .FALSE. .true. false, t, F T='a/b', \"x!y\" 'long text' /");
  textio::read_namelist(ch, {"G", vars});
  EXPECT_EQ(std::vector<bool>(l, l + 6), (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_EQ(std::string(t[0], 4), "a/b ");
  EXPECT_EQ(std::string(t[1], 4), "x!y ");
  EXPECT_EQ(std::string(t[2], 4), "long");
}

TEST(NamelistRead, EveryReadBeginsOnTheNextRecord) {
  InChannel ch;
  ch.open_memory(12, "job.IN", "&A X=1 / &B Y=2 /\n&B Y=3 /\n&REC MR=2 / 7 8\n5\n6 9\n");
  std::int32_t x = 0, y = 0, mr = 0;
  std::array<NmlVar, 1> a{{{"X", textio::item(x)}}}, b{{{"Y", textio::item(y)}}},
      rec{{{"MR", textio::item(mr)}}};
  textio::read_namelist(ch, {"A", a});
  textio::read_namelist(ch, {"B", b});
  EXPECT_EQ(y, 3);  // not the B on the line of A
  textio::read_namelist(ch, {"REC", rec});
  std::int32_t irec[2] = {};
  // The 7 and 8 behind the slash are passed over, then the two values come from two records, 5 and
  // 6.
  textio::read_free(ch, {textio::items(irec, 2)});
  EXPECT_EQ(irec[0], 5);
  EXPECT_EQ(irec[1], 6);
}

TEST(NamelistRead, ErrorsNameUnitFileRecordAndText) {
  using textio::ErrorKind;
  // Records count from 1, and the end of the file is reported one past the last record. A group
  // that is not found gives record 1, for three records as for empty input. The text keeps the
  // spelling of the input, as in sy(-1). EY(2)=1 2 3 fails because only elements 2 and 3 remain.
  struct Case {
    const char* text;
    ErrorKind kind;
    std::int64_t record;
    const char* bad;
  } cases[] = {
      {"&PARAMETRE\n ZY=1 /", ErrorKind::unknown_name, 2, "ZY"},
      {"&PARAMETRE EY=1 &B /", ErrorKind::unknown_name, 1, "&B"},
      {"&PARAMETRE 5 /", ErrorKind::unknown_name, 1, "5"},
      {"&PARAMETRE EY(4)=1 /", ErrorKind::subscript_range, 1, "EY(4)"},
      {"&PARAMETRE EY(99999999999)=1 /", ErrorKind::subscript_range, 1, "EY(99999999999)"},
      {"&PARAMETRE\n\n sy(-1) = 1 /", ErrorKind::subscript_range, 3, "sy(-1)"},
      {"&PARAMETRE EY(x)=1 /", ErrorKind::bad_value, 1, "EY("},
      {"&PARAMETRE EY(2)=1 2 3 /", ErrorKind::too_many_values, 1, "EY"},
      {"&PARAMETRE EY=5*0 /", ErrorKind::too_many_values, 1, "EY"},
      {"&PARAMETRE EY=1\n 2 X /", ErrorKind::bad_value, 2, "X"},
      {"&PARAMETRE EY=1 'a' /", ErrorKind::bad_value, 1, "'a'"},
      {"&PARAMETRE EY=1 SY 2 /", ErrorKind::bad_value, 1, "SY"},
      {"&PARAMETRE EY=1,\n\n", ErrorKind::end_of_file, 3, ""},
      {"&PARAMETRE EY=1", ErrorKind::end_of_file, 2, ""},
      {"\n&PARAM EY=1 /\n&PARAMETRES EY=1 /\n", ErrorKind::group_not_found, 1, "PARAMETRE"},
      {"", ErrorKind::group_not_found, 1, "PARAMETRE"},
  };
  for (const Case& c : cases) {
    InChannel ch;
    ch.open_memory(1, "input.txt", c.text);
    Curve cv;
    auto e = io_error_of([&] { textio::read_namelist(ch, cv.group()); });
    // The assertion ends the test here when no error came, since the lines below dereference e.
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->kind(), c.kind) << c.text;
    EXPECT_EQ(e->unit(), 1);
    EXPECT_EQ(e->file(), "input.txt");
    EXPECT_EQ(e->record(), c.record) << c.text;
    EXPECT_EQ(e->text(), c.bad) << c.text;
  }
}

TEST(NamelistRead, ValuesNotOfTheVariablesKind) {
  // A quoted text may not run over a record end: the report holds the part from the opening quote
  // to the end of record 1.
  struct Case {
    const char* text;
    const char* bad;
  } cases[] = {
      {"&KEYS N=1.5 /", "1.5"},
      {"&KEYS TITLE=abc /", "abc"},
      {"&KEYS H=X /", "X"},
      {"&KEYS KEY_TLA=1 /", "1"},
      {"&KEYS TITLE='abc\n' /", "'abc"},
      {"&KEYS KEY_TLA=.x /", ".x"},
  };
  for (const Case& c : cases) {
    InChannel ch;
    ch.open_memory(12, "job.IN", c.text);
    Keys k;
    auto e = io_error_of([&] { textio::read_namelist(ch, k.group()); });
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(e->kind(), textio::ErrorKind::bad_value) << c.text;
    EXPECT_EQ(e->record(), 1) << c.text;
    EXPECT_EQ(e->text(), c.bad) << c.text;
  }
}

// Any bytes after the group name give values or an error report, and the
// read ends.
TEST(NamelistRead, AnyBytesGiveValuesOrAnError) {
  std::mt19937_64 rng(4711);
  // The zero byte is appended as a character because a literal would be cut off there. Newline
  // appears three times to make record ends more frequent.
  const std::string alphabet =
      std::string("&$PARAMETREYS()=,/!'\"*0123456789.+-eDTF \t\r\n\n\n") + '\0' + "\xff";
  int completed = 0;
  for (int round = 0; round < 5000; ++round) {
    // Both openings match the group, so the random bytes reach the parser, either where a name is
    // due or inside a value list.
    std::string bytes = round % 2 ? "&PARAMETRE " : "&parametre EY=";
    for (std::size_t n = rng() % 80; n > 0; --n)
      bytes += (rng() % 8 == 0) ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()];
    InChannel ch;
    ch.open_memory(1, "input.txt", bytes);
    Curve cv;
    // Only IoError is caught; an exception of another type would fail the test.
    try {
      textio::read_namelist(ch, cv.group());
      ++completed;
    } catch (const textio::IoError& e) {
      EXPECT_EQ(e.unit(), 1);
    }
  }
  // Guards against a reader that passes by rejecting every input.
  EXPECT_GT(completed, 0);
}

}  // namespace
