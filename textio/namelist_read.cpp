// Reading a namelist group.
#include <algorithm>

#include "textio/namelist.h"
#include "textio/scan.h"

namespace textio {

namespace {

using scan::Cursor;
using scan::ScanStatus;
using scan::Value;

inline bool is_name_char(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
inline bool is_letter(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline char upper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool same_name(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The name that starts at q, ended by the first byte that cannot be part of
// a name.
std::string_view name_at(const Cursor& c, const char* q) noexcept {
  const char* e = q;
  while (e < c.end && is_name_char(*e)) ++e;
  return {q, static_cast<std::size_t>(e - q)};
}

void skip_comment(Cursor& c) noexcept {
  while (c.p < c.end && *c.p != '\n') ++c.p;
}

// Passes blanks, line ends and comments.
void skip_gap(Cursor& c) noexcept {
  for (;;) {
    c.skip_blanks();
    if (c.p < c.end && *c.p == '!') skip_comment(c);
    else return;
  }
}

// Passes everything up to '&' or '$' followed at once by the group's name
// and a byte that cannot continue it; comments are passed over whole.
bool find_group(Cursor& c, std::string_view group) noexcept {
  while (c.p < c.end) {
    char ch = *c.p;
    if (ch == '\n') {
      ++c.record;
      ++c.p;
    } else if (ch == '!') {
      skip_comment(c);
    } else if ((ch == '&' || ch == '$') && same_name(name_at(c, c.p + 1), group)) {
      c.p += 1 + group.size();
      return true;
    } else {
      ++c.p;
    }
  }
  return false;
}

// The marks that end a group besides the slash: &END and $END in any letter
// case, and a '$' on its own.
bool is_end_mark(const Cursor& c) noexcept {
  std::string_view n = name_at(c, c.p + 1);
  return same_name(n, "END") || (*c.p == '$' && n.empty());
}

// At a letter in a value list: true when it begins the next assignment, a
// name followed by '=' or '(' (a logical value such as T or .FALSE. is not).
bool starts_assignment(const Cursor& c) noexcept {
  Cursor look = c;
  look.p += name_at(c, c.p).size();
  skip_gap(look);
  return look.p < look.end && (*look.p == '=' || *look.p == '(');
}

class GroupReader {
 public:
  GroupReader(InChannel& ch, const NmlGroup& group) : ch_(ch), group_(group), c_(ch) {}

  void read() {
    const std::int64_t start_record = c_.record;
    if (!find_group(c_, group_.name)) fail(ErrorKind::group_not_found, start_record, group_.name);
    for (;;) {
      skip_gap(c_);
      while (c_.p < c_.end && *c_.p == ',') {
        ++c_.p;
        skip_gap(c_);
      }
      if (c_.at_end()) fail(ErrorKind::end_of_file, c_.end_record(), {});
      char ch = *c_.p;
      if (ch == '/' || ((ch == '&' || ch == '$') && is_end_mark(c_))) {
        c_.next_record();
        c_.store(ch_);
        ch_.check_whole();  // a quoted text takes zero bytes as they are
        return;
      }
      assignment();
    }
  }

 private:
  [[noreturn]] void fail(ErrorKind kind, std::int64_t record, std::string_view text) {
    c_.store(ch_);
    scan::fail(ch_, kind, record, text);
  }

  // NAME = values or NAME(i) = values.
  void assignment() {
    const char* start = c_.p;
    const std::int64_t record = c_.record;
    std::string_view name = is_letter(*c_.p) ? name_at(c_, c_.p) : std::string_view{};
    if (name.empty()) {
      const char* te = scan::token_end(c_, c_.p, true);
      fail(ErrorKind::unknown_name, record,
           std::string_view(start, static_cast<std::size_t>(std::max(te, c_.p + 1) - start)));
    }
    const NmlVar* var = nullptr;
    for (const NmlVar& v : group_.vars)
      if (same_name(v.name, name)) var = &v;
    if (!var) fail(ErrorKind::unknown_name, record, name);
    c_.p += name.size();
    const Item& it = var->item;
    std::int64_t first = 0;  // element where the list begins
    skip_gap(c_);
    if (c_.p < c_.end && *c_.p == '(') {
      ++c_.p;
      skip_gap(c_);
      const char* sb = c_.p;
      while (c_.p < c_.end && (*c_.p == '+' || *c_.p == '-' || (*c_.p >= '0' && *c_.p <= '9'))) ++c_.p;
      std::string_view digits(sb, static_cast<std::size_t>(c_.p - sb));
      skip_gap(c_);
      std::int32_t sub = 0;
      bool closed = c_.p < c_.end && *c_.p == ')';
      if (closed) ++c_.p;
      std::string_view whole(start, static_cast<std::size_t>(c_.p - start));
      if (!closed) fail(ErrorKind::bad_value, record, whole);
      if (!parse_integer(digits, sub)) {
        // Digits too many for an integer still name an element outside the array.
        bool number = digits.find_first_of("0123456789") != std::string_view::npos &&
                      digits.find_first_of("+-", 1) == std::string_view::npos;
        fail(number ? ErrorKind::subscript_range : ErrorKind::bad_value, record, whole);
      }
      first = static_cast<std::int64_t>(sub) - var->lower;
      if (first < 0 || first >= it.count) fail(ErrorKind::subscript_range, record, whole);
      skip_gap(c_);
    }
    if (c_.at_end()) fail(ErrorKind::end_of_file, c_.end_record(), {});
    if (*c_.p != '=') {
      const char* te = scan::token_end(c_, c_.p, true);
      fail(ErrorKind::bad_value, c_.record,
           std::string_view(start, static_cast<std::size_t>(std::max(te, c_.p + 1) - start)));
    }
    ++c_.p;
    values(*var, first);
  }

  // The values of one assignment, up to the next name, the slash or an end
  // mark.
  void values(const NmlVar& var, std::int64_t index) {
    const Item& it = var.item;
    for (;;) {
      skip_gap(c_);
      if (c_.at_end()) fail(ErrorKind::end_of_file, c_.end_record(), {});
      char ch = *c_.p;
      if (ch == '/' || ch == '&' || ch == '$') return;
      if ((is_letter(ch) || ch == '_') && starts_assignment(c_)) return;
      const char* vstart = c_.p;
      const std::int64_t record = c_.record;
      Value v;
      std::int32_t repeat = 1;
      if (ch != ',') {
        std::string_view bad;
        if (scan::scan_value(c_, true, v, repeat, bad) != ScanStatus::ok)
          fail(ErrorKind::bad_value, record, bad);
      }
      std::string_view text(vstart, static_cast<std::size_t>(c_.p - vstart));
      if (repeat > it.count - index) fail(ErrorKind::too_many_values, record, var.name);
      for (; repeat > 0; --repeat, ++index)
        if (!scan::store_value(it, static_cast<std::int32_t>(index), v, true))
          fail(ErrorKind::bad_value, record, text);
      // The separator: blanks, line ends and comments, then at most one comma.
      skip_gap(c_);
      if (c_.p < c_.end && *c_.p == ',') ++c_.p;
    }
  }

  InChannel& ch_;
  const NmlGroup& group_;
  Cursor c_;
};

}  // namespace

void read_namelist(InChannel& ch, const NmlGroup& group) { GroupReader(ch, group).read(); }

std::size_t find_namelist_group(const InChannel& ch, std::string_view group_name) {
  Cursor c(ch);
  const std::int64_t start_record = c.record;
  if (!find_group(c, group_name)) scan::fail(ch, ErrorKind::group_not_found, start_record, group_name);
  return static_cast<std::size_t>(c.p - c.base);
}

}  // namespace textio
