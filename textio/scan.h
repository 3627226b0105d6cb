// The pieces the free-format and namelist readers share: a cursor over the
// bytes of an input channel that counts the records it passes, the value
// forms (repeat counts, empty values, quoted texts) and the storing of one
// value into one element of an item. Internal to textio.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/channel.h"
#include "textio/error.h"
#include "textio/items.h"
#include "textio/numparse.h"

namespace textio::scan {

inline bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

// A position in the channel's bytes and the 1-based record that holds it.
struct Cursor {
  const char* p;
  const char* end;
  const char* base;
  std::int64_t record;

  explicit Cursor(const InChannel& ch) noexcept
      : p(ch.bytes().data() + ch.pos()),
        end(ch.bytes().data() + ch.bytes().size()),
        base(ch.bytes().data()),
        record(ch.record()) {}

  bool at_end() const noexcept { return p >= end; }

  // A carriage return that ends a record: one just before a line feed, or
  // the last byte of the file.
  bool cr_line_end(const char* q) const noexcept {
    return *q == '\r' && (q + 1 == end || q[1] == '\n');
  }
  // A byte that ends an unquoted value in both forms: a blank, a comma, a
  // slash or a line end.
  bool value_end(const char* q) const noexcept {
    char c = *q;
    return c == ' ' || c == ',' || c == '/' || c == '\n' || c == '\t' || cr_line_end(q);
  }

  // Passes blanks and line ends (a line end counts as a blank).
  void skip_blanks() noexcept {
    while (p < end) {
      char c = *p;
      if (c == ' ' || c == '\t') {
        ++p;
      } else if (c == '\n') {
        ++p;
        ++record;
      } else if (c == '\r' && cr_line_end(p)) {
        ++p;
      } else {
        break;
      }
    }
  }

  // Moves to the start of the record after the one that holds the position.
  void next_record() noexcept {
    if (p >= end) return;
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    if (nl) {
      p = static_cast<const char*>(nl) + 1;
      ++record;
    } else {
      p = end;
    }
  }

  // The record number an end-of-file error names: the record the read was
  // looking for, one past the last record of the file.
  std::int64_t end_record() const noexcept {
    return (end > base && end[-1] != '\n') ? record + 1 : record;
  }

  void store(InChannel& ch) const noexcept {
    ch.set_position(static_cast<std::size_t>(p - base), record);
  }
};

// One value as it stands in the record.
struct Value {
  enum Form : std::uint8_t { empty, token, quoted } form = empty;
  std::string_view text;   // token: the characters; quoted: between the quotes
  char quote = 0;          // quoted: the quote character
};

// The end of an unquoted token starting at q (namelist tokens also end at a
// comment).
inline const char* token_end(const Cursor& c, const char* q, bool comments) noexcept {
  while (q < c.end && !c.value_end(q) && !(comments && *q == '!')) ++q;
  return q;
}

enum class ScanStatus : std::uint8_t { ok, bad, unclosed };

// Reads one value at the cursor (which stands on its first character, not on
// a blank, comma or slash): an optional repeat count r*, then a quoted text,
// a token, or nothing. On return the cursor is just after the value; repeat
// is the count (1 without r*); bad_text is the offending text on failure.
inline ScanStatus scan_value(Cursor& c, bool comments, Value& v, std::int32_t& repeat,
                             std::string_view& bad_text) noexcept {
  const char* start = c.p;
  repeat = 1;
  const char* q = start;
  while (q < c.end && *q >= '0' && *q <= '9') ++q;
  if (q > start && q < c.end && *q == '*') {
    std::int32_t r = 0;
    if (!parse_integer(std::string_view(start, static_cast<std::size_t>(q - start)), r) ||
        r <= 0) {
      const char* te = token_end(c, q, comments);
      bad_text = std::string_view(start, static_cast<std::size_t>(te - start));
      c.p = te;
      return ScanStatus::bad;
    }
    repeat = r;
    c.p = q + 1;
  }
  if (c.p >= c.end || c.value_end(c.p) || (comments && *c.p == '!')) {
    v.form = Value::empty;
    return ScanStatus::ok;
  }
  char q0 = *c.p;
  if (q0 == '\'' || q0 == '"') {
    // A doubled quote stands for one quote; the text ends on its record.
    const char* b = c.p + 1;
    const char* s = b;
    for (;;) {
      if (s >= c.end || *s == '\n' || c.cr_line_end(s)) {
        bad_text = std::string_view(start, static_cast<std::size_t>(s - start));
        c.p = s;
        return ScanStatus::unclosed;
      }
      if (*s == q0) {
        if (s + 1 < c.end && s[1] == q0) {
          s += 2;
          continue;
        }
        break;
      }
      ++s;
    }
    v.form = Value::quoted;
    v.quote = q0;
    v.text = std::string_view(b, static_cast<std::size_t>(s - b));
    c.p = s + 1;
    // The closing quote must be followed by a separator.
    if (c.p < c.end && !c.value_end(c.p) && !(comments && *c.p == '!')) {
      const char* te = token_end(c, c.p, comments);
      bad_text = std::string_view(start, static_cast<std::size_t>(te - start));
      c.p = te;
      return ScanStatus::bad;
    }
    return ScanStatus::ok;
  }
  const char* te = token_end(c, c.p, comments);
  v.form = Value::token;
  v.text = std::string_view(c.p, static_cast<std::size_t>(te - c.p));
  c.p = te;
  return ScanStatus::ok;
}

// Fills a text element of length characters with a quoted text (a doubled
// quote giving one quote) or a token, padded with blanks or cut to length.
inline void store_text(char* dst, std::int32_t length, const Value& v) noexcept {
  std::int32_t n = 0;
  const char* s = v.text.data();
  const char* e = s + v.text.size();
  while (s < e && n < length) {
    dst[n++] = *s;
    s += (v.form == Value::quoted && *s == v.quote) ? 2 : 1;
  }
  if (n < length) std::memset(dst + n, ' ', static_cast<std::size_t>(length - n));
}

// Stores one value into element index of item; false when the value is not
// of the item's kind (a quoted text into a number, a token that is not a
// number or logical, or, where texts must be quoted, a token into a text).
inline bool store_value(const Item& it, std::int32_t index, const Value& v,
                        bool text_needs_quotes) noexcept {
  if (v.form == Value::empty) return true;
  switch (it.kind) {
    case Kind::integer: {
      std::int32_t x;
      if (v.form != Value::token || !parse_integer(v.text, x)) return false;
      static_cast<std::int32_t*>(it.data)[index] = x;
      return true;
    }
    case Kind::real: {
      float x;
      if (v.form != Value::token || !parse_real(v.text, x)) return false;
      static_cast<float*>(it.data)[index] = x;
      return true;
    }
    case Kind::logical: {
      bool x;
      if (v.form != Value::token || !parse_logical(v.text, x)) return false;
      static_cast<bool*>(it.data)[index] = x;
      return true;
    }
    case Kind::text:
      if (text_needs_quotes && v.form != Value::quoted) return false;
      store_text(static_cast<char*>(it.data) + static_cast<std::ptrdiff_t>(index) * it.length,
                 it.length, v);
      return true;
  }
  return false;
}

// A failed read reports the file cut short when it was (the zero bytes that
// stand for its lost pages are what failed).
[[noreturn]] inline void fail(const InChannel& ch, ErrorKind kind, std::int64_t record,
                              std::string_view text) {
  ch.check_whole();
  throw IoError(kind, ch.unit(), ch.name(), record, std::string(text));
}

}  // namespace textio::scan
