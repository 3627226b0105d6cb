// Free-format records: writing a record of items, and reading items.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textio/channel.h"
#include "textio/items.h"

namespace textio {

// Writes one free-format record: integers in 12 columns, reals in the
// 15-column general form, logicals in 2, texts at their length, at most 80
// columns a record with the wrapping rules of the format, one blank before a
// text that begins the record or follows a numeric field.
//
//   FreeRecord(log).text("LOG_FILE: JOB_NAME =").text(job).end();
class FreeRecord {
 public:
  explicit FreeRecord(OutChannel& ch);
  FreeRecord& integer(std::int32_t v);
  FreeRecord& real(float v);
  FreeRecord& logical(bool v);
  FreeRecord& text(std::string_view s);
  void end();

 private:
  // Room for a numeric field of width columns, on a new record when it does
  // not fit in this one; the caller writes the field there.
  char* numeric_field(int width);
  OutChannel& ch_;
  bool last_numeric_ = false;
  bool empty_ = true;
};

// Status of the reads that report instead of ending the run.
inline constexpr int kIostatEnd = -1;
// The positive status of a read that met a value not of its item's kind.
inline constexpr int kIostatBadValue = 1;

// One free-format read: begins at the start of the next record (the first
// record for the first read), fills the items from as many records as it
// needs and skips what is left of the last record it used. An empty value or
// r* leaves its item unchanged; a slash ends the read. A text may be quoted
// with ' or " (a doubled quote stands for one) and must close on its record;
// an unquoted text runs to the next separator. Throws IoError (end_of_file,
// bad_value) naming the unit, the file, the record and the text; an
// end_of_file names the record the read was looking for, one past the last.
// The items read before a failure keep their new values: the run ends there.
void read_free(InChannel& ch, std::span<const Item> items);
inline void read_free(InChannel& ch, std::initializer_list<Item> items) {
  read_free(ch, std::span<const Item>(items.begin(), items.size()));
}

// The same read in the form that reports: 0 when every item is filled or the
// read ended at a slash, kIostatEnd at the end of the file, a positive status
// for any other error. On a non-zero status the items are unchanged and the
// next read begins at the record after the one where the read stopped.
int try_read_free(InChannel& ch, std::span<const Item> items);
inline int try_read_free(InChannel& ch, std::initializer_list<Item> items) {
  return try_read_free(ch, std::span<const Item>(items.begin(), items.size()));
}

// The whole-record text read: the next record's characters fill a text of
// length characters from its first character, blank-padded, a longer record
// giving only its first characters. Throws IoError(end_of_file).
std::string read_record_text(InChannel& ch, std::size_t length);

}  // namespace textio
