// Formatted records: parsing an edit list into a flat program and writing
// records with it.
#include "textio/formatted.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "textio/numfmt.h"

namespace textio {

namespace {

// Unrolled programs larger than this are refused as malformed.
constexpr std::size_t kMaxOps = std::size_t{1} << 20;

using Op = EditList::Op;

class Parser {
 public:
  Parser(std::string_view text, std::vector<Op>& ops, std::string& literals)
      : t_(text), ops_(ops), literals_(literals) {}

  // The whole list; returns the op where the last top-level group begins
  // (0 when it has none).
  std::size_t list() {
    blanks();
    expect('(');
    std::size_t reversion = 0;
    items(true, reversion);
    blanks();
    if (p_ != t_.size()) fail("text after the closing parenthesis");
    return reversion;
  }

 private:
  [[noreturn]] void fail(const char* what) const {
    throw std::invalid_argument("edit list " + std::string(t_) + ": " + what + " at column " +
                                std::to_string(p_ + 1));
  }
  void blanks() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) ++p_;
  }
  bool at(char c) const { return p_ < t_.size() && t_[p_] == c; }
  bool at_letter(char c) const {
    return p_ < t_.size() && (t_[p_] == c || t_[p_] == c - 'A' + 'a');
  }
  void expect(char c) {
    blanks();
    if (!at(c)) fail(c == ')' ? "missing closing parenthesis" : "unexpected character");
    ++p_;
  }
  // A count of at least one; -1 when no digits stand here.
  int number() {
    blanks();
    if (p_ >= t_.size() || t_[p_] < '0' || t_[p_] > '9') return -1;
    long n = 0;
    while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') {
      n = n * 10 + (t_[p_++] - '0');
      if (n > 65535) fail("count too large");
    }
    return static_cast<int>(n);
  }
  int width() {
    int w = number();
    if (w < 1 || w > kMaxFieldWidth) fail("field width missing or out of range");
    return w;
  }
  int digits() {
    expect('.');
    int d = number();
    if (d < 0) fail("digit count missing");
    return d;
  }
  void push(const Op& op, int copies) {
    for (int k = 0; k < copies; ++k) {
      if (ops_.size() >= kMaxOps) fail("list too long");
      ops_.push_back(op);
    }
  }

  void items(bool top, std::size_t& reversion) {
    for (;;) {
      item(top, reversion);
      blanks();
      if (at(',')) {
        ++p_;
        continue;
      }
      expect(')');
      return;
    }
  }

  void item(bool top, std::size_t& reversion) {
    blanks();
    if (at('\'') || at('"')) {
      literal();
      return;
    }
    int r = number();
    if (r == 0) fail("repeat count of zero");
    int copies = r < 0 ? 1 : r;
    blanks();
    if (at('(')) {
      ++p_;
      std::size_t start = ops_.size();
      std::size_t inner = 0;
      items(false, inner);
      std::size_t end = ops_.size();
      for (int k = 1; k < copies; ++k)
        for (std::size_t i = start; i < end; ++i) push(ops_[i], 1);
      if (top) reversion = start;
      return;
    }
    Op op{};
    if (at_letter('I')) {
      ++p_;
      op.code = Op::int_edit;
      op.w = static_cast<std::uint16_t>(width());
    } else if (at_letter('F') || at_letter('E')) {
      bool e = at_letter('E');
      ++p_;
      op.code = e ? Op::e_edit : Op::f_edit;
      op.w = static_cast<std::uint16_t>(width());
      int d = digits();
      if (d >= op.w || (e && d < 1)) fail("digit count out of range");
      op.d = static_cast<std::uint16_t>(d);
    } else if (at_letter('X')) {
      ++p_;
      op.code = Op::skip;
      op.w = static_cast<std::uint16_t>(copies);
      copies = 1;
    } else if (at_letter('T')) {
      ++p_;
      if (!at_letter('R') || r >= 0) fail("unknown edit descriptor");
      ++p_;
      int n = number();
      if (n < 1) fail("move count missing");
      op.code = Op::skip;
      op.w = static_cast<std::uint16_t>(n);
    } else {
      fail("unknown edit descriptor");
    }
    push(op, copies);
  }

  // A quoted literal; a doubled quote inside stands for one.
  void literal() {
    char q = t_[p_++];
    std::size_t start = literals_.size();
    for (;;) {
      if (p_ >= t_.size()) fail("unterminated literal");
      char c = t_[p_++];
      if (c == q) {
        if (at(q)) ++p_;
        else break;
      }
      literals_.push_back(c);
    }
    Op op{};
    op.code = Op::literal;
    op.lit = static_cast<std::uint32_t>(start);
    op.lit_len = static_cast<std::uint32_t>(literals_.size() - start);
    push(op, 1);
  }

  std::string_view t_;
  std::size_t p_ = 0;
  std::vector<Op>& ops_;
  std::string& literals_;
};

bool is_data(const Op& op) {
  return op.code == Op::int_edit || op.code == Op::f_edit || op.code == Op::e_edit;
}

}  // namespace

EditList::EditList(std::string_view text) {
  std::vector<Op> parsed;
  std::size_t reversion = Parser(text, parsed, literals_).list();
  // Fold each run of moves into the op after it, so that a field is written
  // with its blanks in one step.
  std::uint32_t blanks = 0;
  for (std::size_t i = 0; i <= parsed.size(); ++i) {
    if (i == reversion) {
      // Moves before the reversion point belong to the first record only.
      if (blanks > 0) {
        Op move{};
        move.code = Op::skip;
        move.pre = blanks;
        ops_.push_back(move);
        blanks = 0;
      }
      reversion_ = ops_.size();
    }
    if (i == parsed.size()) break;
    Op op = parsed[i];
    if (op.code == Op::skip) {
      blanks += op.w;
      continue;
    }
    op.pre = blanks;
    blanks = 0;
    if (i >= reversion && is_data(op)) reversion_has_data_ = true;
    ops_.push_back(op);
  }
  // Moves at the end of the list add nothing.
  Op end{};
  end.code = Op::group_end;
  ops_.push_back(end);
}

FormattedRecord::FormattedRecord(OutChannel& ch, const EditList& list)
    : ch_(ch), list_(list), ops_(list.ops().data()) {}

void FormattedRecord::run_literals() {
  for (;;) {
    const Op& op = ops_[op_];
    if (op.code == Op::skip) {
      pending_blanks_ += op.pre;
    } else if (op.code == Op::literal) {
      std::size_t blanks = pending_blanks_ + op.pre;
      char* p = ch_.room(blanks + op.lit_len);
      put_blanks(p, blanks);
      std::memcpy(p + blanks, list_.literals().data() + op.lit, op.lit_len);
      ch_.advance(blanks + op.lit_len);
      pending_blanks_ = 0;
    } else {
      return;
    }
    ++op_;
  }
}

const EditList::Op& FormattedRecord::next_data() {
  for (;;) {
    run_literals();
    const Op& op = ops_[op_];
    if (op.code != Op::group_end) return op;
    // The items outlast the list: the record ends at its closing parenthesis
    // and the next one goes on from the last top-level group.
    if (!list_.reversion_has_data()) throw std::logic_error("edit list has no data edit for the item");
    ch_.end_record();
    pending_blanks_ = 0;
    op_ = list_.reversion();
  }
}

char* FormattedRecord::field(const Op& op, std::size_t& taken) {
  ++op_;
  std::size_t blanks = pending_blanks_ + op.pre;
  pending_blanks_ = 0;
  taken = blanks + op.w;
  char* p = ch_.room(taken);
  put_blanks(p, blanks);
  return p + blanks;
}

FormattedRecord& FormattedRecord::i_general(std::int32_t v) {
  const Op* op = ops_ + op_;
  if (op->code != Op::int_edit) op = &next_data();
  if (op->code != Op::int_edit) throw std::logic_error("integer item for a real edit");
  std::size_t taken;
  format_i(field(*op, taken), op->w, v);
  ch_.advance(taken);
  return *this;
}

FormattedRecord& FormattedRecord::r_general(float v) {
  const Op* op = ops_ + op_;
  if (op->code != Op::e_edit && op->code != Op::f_edit) op = &next_data();
  bool e = op->code == Op::e_edit;
  if (!e && op->code != Op::f_edit) throw std::logic_error("real item for an integer edit");
  std::size_t taken;
  (e ? format_e : format_f)(field(*op, taken), op->w, op->d, v);
  ch_.advance(taken);
  return *this;
}

void FormattedRecord::end() {
  // A move at the end of the record adds nothing: its blanks are written only
  // before a literal that follows it.
  run_literals();
  pending_blanks_ = 0;
  ch_.end_record();
}

}  // namespace textio
