// The namelist reader on any bytes: a group with a variable of every kind
// (integer, real, logical, a text of fixed length, arrays whose subscripts
// count from 0 and from 1, a logical array and a text array), read again and
// again until the file gives no more groups, each read echoed.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "textio/channel.h"
#include "textio/error.h"
#include "textio/namelist.h"

namespace {

struct Vars {
  std::int32_t i = 0;
  float r = 0.0f;
  bool l = false;
  char t[8] = {};
  std::int32_t ia[4] = {};   // IA(0..3)
  float ra[3] = {};          // RA(1..3)
  bool la[2] = {};           // LA(1..2)
  char ta[3][4] = {};        // TA(0..2), 4 characters each
};

textio::OutChannel& echo() {
  static textio::OutChannel ch;
  if (!ch.is_open()) ch.open(11, "/dev/null", textio::OpenStatus::replace);
  return ch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using textio::Item;
  using textio::Kind;
  Vars v;
  const textio::NmlVar vars[] = {
      {"I", textio::item(v.i)},
      {"R", textio::item(v.r)},
      {"L", textio::item(v.l)},
      {"T", textio::item_text(v.t, 8)},
      {"IA", textio::items(v.ia, 4), 0},
      {"RA", textio::items(v.ra, 3), 1},
      {"LA", Item{Kind::logical, v.la, 2, 0}, 1},
      {"TA", Item{Kind::text, v.ta, 3, 4}, 0},
  };
  const textio::NmlGroup group{"GRP", vars};
  textio::InChannel ch;
  ch.open_memory(12, "fuzz.IN", std::string_view(reinterpret_cast<const char*>(data), size));
  for (std::size_t n = 0;; ++n) {
    if (n > size + 1) std::abort();  // every read uses at least one record
    try {
      textio::read_namelist(ch, group);
    } catch (const textio::IoError& e) {
      if (e.unit() != 12 || e.file() != "fuzz.IN" || *e.what() == '\0') std::abort();
      break;
    }
    textio::write_namelist(echo(), group);
  }
  echo().flush();
  return 0;
}
