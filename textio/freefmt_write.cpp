// Writing free-format records.
#include <algorithm>

#include "textio/freefmt.h"
#include "textio/numfmt.h"

namespace textio {

namespace {
// Columns of a free-format record.
constexpr std::size_t kRecordWidth = 80;
}  // namespace

FreeRecord::FreeRecord(OutChannel& ch) : ch_(ch) {}

// A numeric field that does not fit in the columns left begins a new record
// in column 1; a field may end exactly in column 80. Returns where its width
// columns go, already counted in the record.
char* FreeRecord::numeric_field(int width) {
  if (!empty_ && ch_.column() + static_cast<std::size_t>(width) > kRecordWidth) ch_.end_record();
  char* p = ch_.room(static_cast<std::size_t>(width));
  ch_.advance(static_cast<std::size_t>(width));
  last_numeric_ = true;
  empty_ = false;
  return p;
}

FreeRecord& FreeRecord::integer(std::int32_t v) {
  format_i(numeric_field(kIntegerWidth), kIntegerWidth, v);
  return *this;
}

FreeRecord& FreeRecord::real(float v) {
  format_general(numeric_field(kGeneralWidth), v);
  return *this;
}

FreeRecord& FreeRecord::logical(bool v) {
  char* p = numeric_field(kLogicalWidth);
  p[0] = ' ';
  p[1] = v ? 'T' : 'F';
  return *this;
}

// A text gets one blank before it when it begins the record or follows a
// numeric field. With N the columns left before that blank: a text longer
// than N ends a record that is not empty and begins the next one after one
// blank; a text that still does not fit with its blank, or that fits N but
// not N less its blank, is written up to column 80 and goes on in following
// records, each begun with one blank.
FreeRecord& FreeRecord::text(std::string_view s) {
  bool blank = empty_ || last_numeric_;
  std::size_t left = kRecordWidth - std::min(ch_.column(), kRecordWidth);
  if (!empty_ && (s.size() > left || (blank && left == 0))) {
    ch_.end_record();
    blank = true;
    left = kRecordWidth;
  }
  if (blank) ch_.put(' ');
  std::size_t room = left - (blank ? 1 : 0);
  while (s.size() > room) {
    ch_.put(s.substr(0, room));
    s.remove_prefix(room);
    ch_.end_record();
    ch_.put(' ');
    room = kRecordWidth - 1;
  }
  ch_.put(s);
  last_numeric_ = false;
  empty_ = false;
  return *this;
}

void FreeRecord::end() {
  ch_.end_record();
  last_numeric_ = false;
  empty_ = true;
}

}  // namespace textio
