// The free-format record writer driven by any items: integers, reals (every
// bit pattern), logicals and texts of any length up to 300 characters. The
// records read back must each hold at most 80 columns and end with a
// carriage return and a line feed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/memory_sink.h"
#include "textio/channel.h"
#include "textio/freefmt.h"

namespace {

// The records go to an in-memory file and are read back.
MemorySink sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  textio::OutChannel out;
  out.open(11, sink.path(), textio::OpenStatus::unknown);
  std::size_t p = 0;
  // Records end at a zero kind byte; each item: a kind byte, then its value.
  while (p < size) {
    textio::FreeRecord fr(out);
    while (p < size && data[p] != 0) {
      const unsigned kind = data[p++] % 4;
      if (kind == 0 || kind == 1) {
        if (size - p < 4) {
          p = size;
          break;
        }
        std::uint32_t bits;
        std::memcpy(&bits, data + p, 4);
        p += 4;
        if (kind == 0) {
          fr.integer(static_cast<std::int32_t>(bits));
        } else {
          float x;
          std::memcpy(&x, &bits, 4);
          fr.real(x);
        }
      } else if (kind == 2) {
        fr.logical(p < size && (data[p++] & 1));
      } else {
        const std::size_t len = p < size ? data[p++] % 301 : 0;
        std::string t(len, 'x');
        for (std::size_t k = 0; k < len; ++k) t[k] = static_cast<char>('!' + (k * 7 + len) % 90);
        fr.text(t);
      }
    }
    fr.end();
    ++p;
  }
  out.close();
  const std::string bytes = sink.contents();
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos || lf == start || bytes[lf - 1] != '\r') std::abort();
    if (lf - 1 - start > 80) std::abort();
    start = lf + 1;
  }
  return 0;
}
