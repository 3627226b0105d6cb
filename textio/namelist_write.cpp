// Writing the namelist echo of a group.

#include "textio/namelist.h"
#include "textio/numfmt.h"

namespace textio {

namespace {

// One element's value: an integer in its 12-column field, a real in the
// 15-column general form, a logical in 2 columns, a text as one blank and
// all of its characters as they are (zero bytes of a never-assigned text
// included).
void put_value(OutChannel& ch, const Item& it, std::int32_t i) {
  switch (it.kind) {
    case Kind::integer:
      format_i(ch.room(kIntegerWidth), kIntegerWidth, static_cast<const std::int32_t*>(it.data)[i]);
      ch.advance(kIntegerWidth);
      break;
    case Kind::real:
      format_general(ch.room(kGeneralWidth), static_cast<const float*>(it.data)[i]);
      ch.advance(kGeneralWidth);
      break;
    case Kind::logical:
      ch.put(' ');
      ch.put(static_cast<const bool*>(it.data)[i] ? 'T' : 'F');
      break;
    case Kind::text: {
      auto n = static_cast<std::size_t>(it.length > 0 ? it.length : 0);
      ch.put(' ');
      ch.put(std::string_view(static_cast<const char*>(it.data) + n * static_cast<std::size_t>(i), n));
      break;
    }
  }
}

}  // namespace

void write_namelist(OutChannel& ch, const NmlGroup& group) {
  ch.put(" &");
  ch.put(group.name);
  ch.end_record();
  for (std::size_t v = 0; v < group.vars.size(); ++v) {
    const NmlVar& var = group.vars[v];
    ch.put(' ');
    ch.put(var.name);
    // Blanks up to the next multiple of 8 columns counted from the start of
    // the name, at least one.
    std::size_t pad = 8 - var.name.size() % 8;
    for (std::size_t k = 0; k < pad; ++k) ch.put(' ');
    ch.put('=');
    for (std::int32_t i = 0; i < var.item.count; ++i) {
      if (i > 0) ch.put(',');
      put_value(ch, var.item, i);
    }
    if (v + 1 < group.vars.size()) ch.put(',');
    ch.end_record();
  }
  ch.put(" /");
  ch.end_record();
}

}  // namespace textio
