// Formatted records: items written in the fixed-width fields of an edit list
// such as (I6,1X,F10.2) or (250(1X,E12.6)).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "textio/channel.h"
#include "textio/numfmt.h"

namespace textio {

// An edit list parsed once into a flat program; writing a record with it does
// not parse it again.
class EditList {
 public:
  // Parses an edit list; throws std::invalid_argument for a malformed list
  // (edit lists are constants of the program, not input).
  explicit EditList(std::string_view text);

  struct Op {
    enum Code : std::uint8_t { int_edit, f_edit, e_edit, skip, literal, group_end } code;
    std::uint16_t w = 0, d = 0;  // width, digits; skip (while parsing): columns
    std::uint32_t lit = 0, lit_len = 0;  // literal: offset and length in literals_
    // Blanks of the moves before this op (a skip op: its columns). Moves are
    // folded into the op that follows them, except before the reversion
    // point; moves at the end of the list are dropped.
    std::uint32_t pre = 0;
  };
  const std::vector<Op>& ops() const noexcept { return ops_; }
  std::size_t reversion() const noexcept { return reversion_; }
  std::string_view literals() const noexcept { return literals_; }
  // Whether the ops from reversion() on hold a data edit (without one, items
  // that outlast the list cannot be written).
  bool reversion_has_data() const noexcept { return reversion_has_data_; }

 private:
  std::vector<Op> ops_;     // the list unrolled; last op is group_end
  std::size_t reversion_ = 0;  // op where a new record resumes
  std::string literals_;
  bool reversion_has_data_ = false;
};

// One formatted record (or several, when the items outlast the list).
//   FormattedRecord(log, kStepLine).i(itile).r(t).i(year)...end();
class FormattedRecord {
 public:
  FormattedRecord(OutChannel& ch, const EditList& list);
  // An item whose edit is the current op, with no moves pending, is written
  // here; anything else (literals, moves, the end of the list, a wrong kind)
  // goes through the general path.
  [[gnu::always_inline]] FormattedRecord& i(std::int32_t v) {
    const EditList::Op& op = ops_[op_];
    if (op.code == EditList::Op::int_edit && pending_blanks_ == 0) [[likely]] {
      format_i(put_field(op), op.w, v);
      return *this;
    }
    return i_general(v);
  }
  [[gnu::always_inline]] FormattedRecord& r(float v) {
    const EditList::Op& op = ops_[op_];
    if (op.code == EditList::Op::e_edit && pending_blanks_ == 0) [[likely]] {
      format_e(put_field(op), op.w, op.d, v);
      return *this;
    }
    if (op.code == EditList::Op::f_edit && pending_blanks_ == 0) {
      format_f(put_field(op), op.w, op.d, v);
      return *this;
    }
    return r_general(v);
  }
  // Ends the record after the last item's field, with the literal texts that
  // stand before the next data edit.
  void end();

 private:
  // Writes the literals and collects the moves up to the next data edit,
  // ending the record and going back to the reversion point at the end of the
  // list; returns that edit, the current op. A list without a data edit for
  // the item throws std::logic_error (edit lists are constants).
  const EditList::Op& next_data();
  // Writes the literals and collects the moves up to the next data edit or
  // the end of the list.
  void run_literals();
  // Takes the data edit for the next item and returns where its w columns
  // go, after the blanks of the moves before it; advance() follows with
  // the count in `taken`.
  char* field(const EditList::Op& op, std::size_t& taken);
  // The current op's field with its blanks before it, the op passed: returns
  // where its w columns go (already counted in the record).
  [[gnu::always_inline]] char* put_field(const EditList::Op& op) {
    ++op_;
    const std::size_t taken = op.pre + op.w;
    char* p = ch_.room(taken);
    ch_.advance(taken);
    put_blanks(p, op.pre);
    return p + op.pre;
  }
  // n blanks at p: none before most fields, the 1X before the others.
  static void put_blanks(char* p, std::size_t n) {
    if (n == 1) *p = ' ';
    else if (n != 0) std::memset(p, ' ', n);
  }
  FormattedRecord& i_general(std::int32_t v);
  FormattedRecord& r_general(float v);
  OutChannel& ch_;
  const EditList& list_;
  const EditList::Op* ops_;  // list_.ops().data()
  std::size_t op_ = 0;
  std::size_t pending_blanks_ = 0;
};

}  // namespace textio
