#include "textio/error.h"

#include <cstdio>
#include <new>

#include "textio/channel.h"

namespace textio {

const char* error_kind_text(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::end_of_file: return "end of file";
    case ErrorKind::bad_value: return "value is not a number of its kind";
    case ErrorKind::unknown_name: return "name is not in the namelist group";
    case ErrorKind::subscript_range: return "subscript out of range";
    case ErrorKind::too_many_values: return "too many values";
    case ErrorKind::group_not_found: return "namelist group not found";
    case ErrorKind::open_failed: return "cannot open file";
    case ErrorKind::read_failed: return "read failed";
    case ErrorKind::write_failed: return "write failed";
    case ErrorKind::out_of_memory: return "memory exhausted";
  }
  return "error";
}

namespace {
// Control characters and bytes beyond ASCII are shown as \xHH so that the
// report stays one line of plain text whatever the input held.
void append_printable(std::string& out, const std::string& s, std::size_t limit) {
  static const char hex[] = "0123456789ABCDEF";
  std::size_t n = 0;
  for (unsigned char c : s) {
    if (n++ == limit) {
      out += "...";
      break;
    }
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
}
}  // namespace

IoError::IoError(ErrorKind kind, int unit, std::string file, std::int64_t record,
                 std::string text)
    : kind_(kind), unit_(unit), file_(std::move(file)), record_(record), text_(std::move(text)) {
  message_ = error_kind_text(kind_);
  message_ += ": unit ";
  message_ += std::to_string(unit_);
  message_ += ", file \"";
  append_printable(message_, file_, 256);
  message_ += '"';
  if (record_ > 0) {
    message_ += ", record ";
    message_ += std::to_string(record_);
  }
  if (!text_.empty()) {
    message_ += ", text \"";
    append_printable(message_, text_, 80);
    message_ += '"';
  }
}

int run_program(const char* program, void (*body)()) {
  // Before the report: every record written so far handed over (what cannot
  // be written is dropped), so the report comes after them.
  const auto flush_quietly = [] {
    try {
      OutChannel::flush_all_checked();
    } catch (const IoError&) {
    }
  };
  const auto report = [program](const IoError& e) {
    std::fprintf(stderr, "%s: error: %s\n", program, e.what());
    return 2;
  };
  // A failed run leaves no empty result file of its own behind, so that its
  // rerun is not refused for it.
  const auto failed = [](int status) {
    OutChannel::remove_empty_results();
    return status;
  };
  OutChannel::forget_results();
  try {
    body();
    // Records that could not be written end the run with the report, even
    // after the last phase: never a silent success.
    OutChannel::flush_all_checked();
    return 0;
  } catch (const RunEnd& end) {
    try {
      OutChannel::flush_all_checked();
    } catch (const IoError& e) {
      // The own check's message is among the records that were lost.
      return failed(report(e));
    }
    return end.status == 0 ? 0 : failed(end.status);
  } catch (const IoError& e) {
    flush_quietly();
    return failed(report(e));
  } catch (const std::bad_alloc&) {
    flush_quietly();
    std::fprintf(stderr, "%s: error: %s\n", program, error_kind_text(ErrorKind::out_of_memory));
    return failed(2);
  }
}

}  // namespace textio
