// The fast real fields against the exact ones (std::to_chars) on one value.
#pragma once

#include <cstring>

#include "textio/numfmt.h"

namespace numfmt_compare {

struct Field {
  const char* name;
  char kind;  // 'E', 'F' or 'G' (the general form)
  int w, d;
};

// The fields the programs write.
inline constexpr Field kProgramFields[] = {
    {"E12.6", 'E', 12, 6}, {"F6.3", 'F', 6, 3}, {"F10.2", 'F', 10, 2}, {"general", 'G', 15, 0}};

inline void write(const Field& f, bool exact, char* out, float v) {
  if (f.kind == 'E') (exact ? textio::exact::format_e : textio::format_e)(out, f.w, f.d, v);
  else if (f.kind == 'F') (exact ? textio::exact::format_f : textio::format_f)(out, f.w, f.d, v);
  else (exact ? textio::exact::format_general : textio::format_general)(out, v);
}

// The first field whose fast and exact forms of v differ, nullptr when none.
template <class Fields>
const Field* first_difference(const Fields& fields, float v) {
  for (const Field& f : fields) {
    char a[64], b[64];
    write(f, false, a, v);
    write(f, true, b, v);
    if (std::memcmp(a, b, static_cast<std::size_t>(f.w)) != 0) return &f;
  }
  return nullptr;
}

}  // namespace numfmt_compare
