// Free-format reads and the whole-record text read.
#include <algorithm>
#include <memory>

#include "textio/fast_real.h"
#include "textio/freefmt.h"
#include "textio/scan.h"

namespace textio {

namespace {

using scan::Cursor;
using scan::ScanStatus;
using scan::Value;

std::size_t item_bytes(const Item& it) noexcept {
  if (it.count <= 0) return 0;
  auto n = static_cast<std::size_t>(it.count);
  switch (it.kind) {
    case Kind::integer: return n * sizeof(std::int32_t);
    case Kind::real: return n * sizeof(float);
    case Kind::logical: return n * sizeof(bool);
    case Kind::text: return it.length > 0 ? n * static_cast<std::size_t>(it.length) : 0;
  }
  return 0;
}

// A copy of the items' storage taken before the read, put back when the
// read fails, so that a failed read changes no item.
class Backup {
 public:
  explicit Backup(std::span<const Item> items) : items_(items) {
    std::size_t total = 0;
    for (const Item& it : items) total += item_bytes(it);
    buf_ = small_;
    if (total > sizeof small_) {
      big_ = std::make_unique_for_overwrite<char[]>(total);
      buf_ = big_.get();
    }
    char* q = buf_;
    for (const Item& it : items) {
      std::size_t n = item_bytes(it);
      if (n) std::memcpy(q, it.data, n);
      q += n;
    }
    total_ = total;
  }
  // In reverse order, so that an item given twice gets its first copy.
  void restore() const noexcept {
    const char* q = buf_ + total_;
    for (std::size_t i = items_.size(); i-- > 0;) {
      std::size_t n = item_bytes(items_[i]);
      q -= n;
      if (n) std::memcpy(items_[i].data, q, n);
    }
  }

 private:
  std::span<const Item> items_;
  char small_[256];
  std::unique_ptr<char[]> big_;
  char* buf_;
  std::size_t total_ = 0;
};

struct Outcome {
  enum Code : std::uint8_t { filled, end_of_file, bad_value } code;
  std::int64_t record = 0;
  std::string_view text;
};

// The read itself, from the cursor, which stands at a record start. On
// return the cursor stands at the start of the record where the next read
// begins.
Outcome read_items(Cursor& c, std::span<const Item> items) noexcept {
  const std::size_t n = items.size();
  std::size_t ii = 0;
  std::int32_t ei = 0;
  while (ii < n && items[ii].count <= 0) ++ii;
  if (ii == n) {
    // A read with no items still uses a record.
    if (c.at_end()) return {Outcome::end_of_file, c.end_record(), {}};
    c.next_record();
    return {Outcome::filled, 0, {}};
  }
  // Past the last element of the current item: on to the next item with
  // elements; false when every item is filled.
  auto next_item = [&]() noexcept {
    ei = 0;
    do ++ii;
    while (ii < n && items[ii].count <= 0);
    return ii < n;
  };
  for (;;) {
    c.skip_blanks();
    if (c.at_end()) return {Outcome::end_of_file, c.end_record(), {}};
    const char* vstart = c.p;
    const std::int64_t vrecord = c.record;
    if (*c.p == '/') {
      c.next_record();
      return {Outcome::filled, 0, {}};
    }
    // A real is taken straight from the record.
    if (items[ii].kind == Kind::real) {
      const detail::DecimalScan d = detail::scan_decimal(c.p, c.end);
      float x = d.value;
      // A repeat count, a bad value or one beyond the float range goes the
      // general way.
      bool taken = d.end && (d.end == c.end || c.value_end(d.end)) &&
                   (d.exact || detail::convert_decimal(c.p, d, x));
      if (taken) {
        c.p = d.end;
        static_cast<float*>(items[ii].data)[ei] = x;
        if (++ei >= items[ii].count && !next_item()) {
          c.next_record();
          return {Outcome::filled, 0, {}};
        }
        c.skip_blanks();
        if (c.p < c.end && *c.p == ',') ++c.p;
        continue;
      }
    }
    Value v;
    std::int32_t repeat = 1;
    if (*c.p != ',') {
      std::string_view bad;
      if (scan::scan_value(c, false, v, repeat, bad) != ScanStatus::ok) {
        c.next_record();
        return {Outcome::bad_value, vrecord, bad};
      }
    }
    for (; repeat > 0; --repeat) {
      if (!scan::store_value(items[ii], ei, v, false)) {
        std::string_view bad(vstart, static_cast<std::size_t>(c.p - vstart));
        c.next_record();
        return {Outcome::bad_value, vrecord, bad};
      }
      if (++ei >= items[ii].count && !next_item()) {
        c.next_record();
        return {Outcome::filled, 0, {}};
      }
    }
    // The separator: blanks and line ends, then at most one comma.
    c.skip_blanks();
    if (c.p < c.end && *c.p == ',') ++c.p;
  }
}

Outcome run_read(InChannel& ch, std::span<const Item> items) {
  Cursor c(ch);
  Outcome r = read_items(c, items);
  c.store(ch);
  return r;
}

// The reporting form: on failure the items are put back as they were. The
// form that ends the run needs no copy, so a long array read costs nothing
// extra.
Outcome run_read_keeping(InChannel& ch, std::span<const Item> items) {
  Backup backup(items);
  Outcome r = run_read(ch, items);
  if (r.code != Outcome::filled) backup.restore();
  return r;
}

}  // namespace

void read_free(InChannel& ch, std::span<const Item> items) {
  Outcome r = run_read(ch, items);
  if (r.code == Outcome::end_of_file) scan::fail(ch, ErrorKind::end_of_file, r.record, {});
  if (r.code == Outcome::bad_value) scan::fail(ch, ErrorKind::bad_value, r.record, r.text);
}

int try_read_free(InChannel& ch, std::span<const Item> items) {
  Outcome r = run_read_keeping(ch, items);
  if (r.code != Outcome::filled) ch.check_whole();
  switch (r.code) {
    case Outcome::filled: return 0;
    case Outcome::end_of_file: return kIostatEnd;
    case Outcome::bad_value: return kIostatBadValue;
  }
  return kIostatBadValue;
}

std::string read_record_text(InChannel& ch, std::size_t length) {
  if (ch.at_end()) {
    Cursor c(ch);
    scan::fail(ch, ErrorKind::end_of_file, c.end_record(), {});
  }
  std::string_view rec = ch.rest_of_record();
  std::string s(length, ' ');
  std::copy_n(rec.data(), std::min(length, rec.size()), s.data());
  ch.next_record();
  ch.check_whole();  // a text takes zero bytes as they are
  return s;
}

}  // namespace textio
