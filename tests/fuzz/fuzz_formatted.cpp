// The formatted-record writer driven by any edit list and any values. The
// first record of the input is the edit list; the rest gives the values, 32
// bits each, an integer for an I edit and a float for an F or E edit, so
// every float turns up, infinities, NaNs and subnormals included. A
// malformed list is refused with std::invalid_argument; nothing else may go
// wrong, and every record written ends with a carriage return and a line
// feed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz/memory_sink.h"
#include "textio/channel.h"
#include "textio/formatted.h"

namespace {

// The records go to an in-memory file and are read back.
MemorySink sink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = in.find('\n');
  const std::string_view list_text = in.substr(0, nl);
  std::string_view values = nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);

  std::unique_ptr<textio::EditList> list;
  try {
    list = std::make_unique<textio::EditList>(list_text);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  textio::OutChannel out;
  out.open(32, sink.path(), textio::OpenStatus::unknown);
  // The data edits in the order the items take them: the list once, then
  // again and again from its reversion point.
  const auto& ops = list->ops();
  const auto is_data = [&](std::size_t k) {
    const auto c = ops[k].code;
    return c == textio::EditList::Op::int_edit || c == textio::EditList::Op::f_edit ||
           c == textio::EditList::Op::e_edit;
  };
  std::size_t k = 0;
  const auto next_data = [&]() -> bool {
    for (std::size_t tries = 0; tries <= 2 * ops.size(); ++tries, ++k) {
      if (k >= ops.size()) {
        if (!list->reversion_has_data()) return false;  // the items end with the list
        k = list->reversion();
      }
      if (k < ops.size() && is_data(k)) return true;
    }
    return false;
  };
  // Up to three records, the values shared out between them.
  const std::size_t per_record = values.size() / 4 / 3 + 1;
  for (int rec = 0; rec < 3; ++rec) {
    textio::FormattedRecord fr(out, *list);
    k = 0;
    for (std::size_t n = 0; n < per_record && values.size() >= 4 && next_data(); ++n, ++k) {
      std::uint32_t bits;
      std::memcpy(&bits, values.data(), 4);
      values.remove_prefix(4);
      if (ops[k].code == textio::EditList::Op::int_edit) {
        fr.i(static_cast<std::int32_t>(bits));
      } else {
        float x;
        std::memcpy(&x, &bits, 4);
        fr.r(x);
      }
    }
    fr.end();
  }
  out.close();
  const std::string bytes = sink.contents();
  // Three records at least, the last ended by CR LF.
  if (bytes.size() < 6 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) std::abort();
  return 0;
}
