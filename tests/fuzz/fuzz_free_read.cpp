// The free-format reader on any bytes: reads of mixed items (integers,
// reals, logicals, texts, arrays) one after another to the end of the file,
// in both forms. Every read ends in values or an error, and a read in the
// form that reports leaves every item as it was when it fails.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "textio/channel.h"
#include "textio/error.h"
#include "textio/freefmt.h"

namespace {

struct Storage {
  std::int32_t i = 0;
  float r = 0.0f;
  bool l = false;
  char t[6] = {};
  std::int32_t ia[3] = {};
  float ra[2] = {};
  bool la[2] = {};
  char ta[2][3] = {};
};

// The items a read fills: the bits of `pick` choose them, in the order of
// this list (no bit: all of them).
std::vector<textio::Item> choose(Storage& s, unsigned pick) {
  using textio::Item;
  using textio::Kind;
  const Item all[] = {
      textio::item(s.i),
      textio::item(s.r),
      textio::item(s.l),
      textio::item_text(s.t, 6),
      textio::items(s.ia, 3),
      textio::items(s.ra, 2),
      Item{Kind::logical, s.la, 2, 0},
      Item{Kind::text, s.ta, 2, 3},
  };
  std::vector<Item> v;
  for (unsigned k = 0; k < 8; ++k) {
    if (pick == 0 || (pick >> k) & 1) v.push_back(all[k]);
  }
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Byte 0 picks the items, byte 1 the form of each read; the rest is the
  // file.
  if (size < 2) return 0;
  const unsigned pick = data[0];
  const unsigned forms = data[1];
  textio::InChannel ch;
  ch.open_memory(14, "fuzz.dat",
                 std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
  Storage s;
  const std::vector<textio::Item> items = choose(s, pick);
  for (unsigned n = 0; !ch.at_end(); ++n) {
    if (n > size + 1) std::abort();  // every read uses at least one record
    Storage before;
    std::memcpy(static_cast<void*>(&before), &s, sizeof s);
    const std::size_t pos = ch.pos();
    bool failed = false;
    if ((forms >> (n % 8)) & 1) {
      const int st = textio::try_read_free(ch, items);
      failed = st != 0;
      if (st < 0 && st != textio::kIostatEnd) std::abort();
    } else if (n % 5 == 4) {
      try {
        static_cast<void>(textio::read_record_text(ch, 1 + n % 30));
      } catch (const textio::IoError&) {
        std::abort();  // a record is there: the loop runs only before the end
      }
    } else {
      try {
        textio::read_free(ch, items);
      } catch (const textio::IoError& e) {
        // The run would end here: the items read before keep their values.
        if (e.unit() != 14 || e.file() != "fuzz.dat" || *e.what() == '\0') std::abort();
      }
    }
    if (failed && std::memcmp(&before, &s, sizeof s) != 0) std::abort();
    if (ch.pos() <= pos && !ch.at_end()) std::abort();
  }
  return 0;
}
