// The namelist echo: names padded to multiples of 8, fields, commas.
#include <gtest/gtest.h>

#include <string>

#include "textio/namelist.h"
#include "unit/captured_output.h"

namespace {

using textio::item;
using textio::NmlGroup;
using textio::NmlVar;

// Each call writes into a fresh capture, so the tests compare one whole group byte for byte, line
// ends included.
std::string echo(const NmlGroup& g) {
  CapturedOutput out;
  textio::write_namelist(out.ch, g);
  return out.text();
}

TEST(NamelistEcho, KeysGroup) {
  bool tla = true, tlv = true, tld = false, tlss = false, gen = false;
  const NmlVar vars[] = {{"KEY_TLA", item(tla)}, {"KEY_TLV", item(tlv)}, {"KEY_TLD", item(tld)},
                         {"KEY_TLSS", item(tlss)}, {"KEY_GEN", item(gen)}};
  // The padding leaves at least one blank: the 7 characters of KEY_TLA grow to 8, but KEY_TLSS,
  // already 8 long, grows to 16. The last variable has no comma after it.
  EXPECT_EQ(echo({"KEYS", vars}),
            " &KEYS\r\n"
            " KEY_TLA = T,\r\n"
            " KEY_TLV = T,\r\n"
            " KEY_TLD = F,\r\n"
            " KEY_TLSS        = F,\r\n"
            " KEY_GEN = F\r\n"
            " /\r\n");
}

TEST(NamelistEcho, NamePaddingAndValueFields) {
  std::int32_t mz = 120;
  float dt = 0.001f, h = 2.5f;
  char name[6] = {'a', 'b', ' ', ' ', ' ', ' '};
  // Zero bytes are echoed unchanged, not turned into blanks.
  char never[3] = {0, 0, 0};
  std::int32_t irec[3] = {1, -2, 30};
  const NmlVar vars[] = {
      {"MZ", item(mz)},
      {"DT", item(dt)},
      {"ABCDEFGHIJKL", item(h)},
      {"JOB", textio::item_text(name, 6)},
      {"TEXT", textio::item_text(never, 3)},
      {"IREC", textio::items(irec, 3)},
  };
  // Integers take 12 columns each and reals 15, trailing blanks included. The three zero bytes are
  // joined on as a separate string because a literal would end at the first one.
  EXPECT_EQ(echo({"CONTROLDATA", vars}),
            std::string(" &CONTROLDATA\r\n"
                        " MZ      =         120,\r\n"
                        " DT      =  1.0000000E-03,\r\n"
                        " ABCDEFGHIJKL    =   2.500000    ,\r\n"
                        " JOB     = ab    ,\r\n"
                        " TEXT    = ") +
                std::string(3, '\0') +
                ",\r\n"
                " IREC    =           1,          -2,          30\r\n"
                " /\r\n");
}

}  // namespace
