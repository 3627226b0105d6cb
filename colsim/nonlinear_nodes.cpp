// The hysteretic law applied over the nonlinear half nodes' tables: the
// node's (point, node) columns of the store's branch, slope and backbone
// tables, its KSEG, IDIR and VIRGIN entries and its line, handed to the law
// of law/hysteresis.h.
//
// A step of the stress loop is two passes over the nodes, a block of them at
// a time. The first gives every node whose step stays on its line (most of
// them) its stress from the line alone, eight nodes at once where the
// processor allows, and lists the others; the second takes the listed nodes
// from their tables (a node that passes a point without reversing by the
// search alone, any other through the law in full) and sets their new
// lines. No node reads another's entries, so the order of the nodes' steps
// does not matter.
#include "colsim/nonlinear_nodes.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "law/hysteresis.h"

namespace colsim {

namespace {

constexpr law::Point0 kPoint0 = law::Point0::reversal_point;

// The nodes the first pass takes before the second: its list of the nodes
// left over fits on the stack.
constexpr std::int32_t kBlock = 256;

// What the stress loop hands to the law: node 0's columns, the column
// lengths, N, the per-node state arrays and the lines.
struct Nodes {
  law::Tables t0;
  std::int64_t points, segments;
  std::int32_t n;
  std::int32_t* kseg;
  std::int32_t* idir;
  bool* virgin;
  float* line_e;
  float* line_s;
  float* line_slope;
  float* line_next;
};

// The columns of node k + 1 follow those of node k: N+2 points in each
// branch and backbone table, N+1 segments in SLOPE. Only for L_NL >= 1.
Nodes nodes_of(Column& s) {
  const std::int64_t points = std::int64_t{s.N} + 2, segments = std::int64_t{s.N} + 1;
  const law::Tables t0{s.EYP.column(0), s.SYP.column(0),   s.EYN.column(0),
                       s.SYN.column(0), s.SLOPE.column(0), s.SYC.column(0)};
  assert(s.L_NL < 2 || (s.EYP.column(1) - t0.eyp == points && s.SYP.column(1) - t0.syp == points &&
                        s.EYN.column(1) - t0.eyn == points && s.SYN.column(1) - t0.syn == points &&
                        s.SYC.column(1) - t0.syc == points &&
                        s.SLOPE.column(1) - t0.slope == segments));
  return {t0,          points,         segments,         s.N,
          s.KSEG.at(0), s.IDIR.at(0),  s.VIRGIN.at(0),   s.LINE_E.at(0),
          s.LINE_S.at(0), s.LINE_SLOPE.at(0), s.LINE_NEXT.at(0)};
}

law::Tables tables_at(const Nodes& c, std::int64_t k) {
  const std::int64_t p = k * c.points, q = k * c.segments;
  return {c.t0.eyp + p, c.t0.syp + p, c.t0.eyn + p, c.t0.syn + p, c.t0.slope + q, c.t0.syc + p};
}

law::Line line_at(const Nodes& c, std::int32_t k) {
  return {c.line_e[k], c.line_s[k], c.line_slope[k], c.line_next[k]};
}

void set_line(const Nodes& c, std::int32_t k, const law::Line& l) {
  c.line_e[k] = l.e;
  c.line_s[k] = l.s;
  c.line_slope[k] = l.slope;
  c.line_next[k] = l.next;
}

// A step of node k through the law from its tables, whatever the step, and
// the node's line after it.
float law_step(const Nodes& c, std::int32_t k, float eps, float eps_old, float sig_old) {
  const law::Tables t = tables_at(c, k);
  law::State st{c.kseg[k], c.idir[k], c.virgin[k]};
  const float sig = law::step<kPoint0>(t, st, c.n, eps, eps_old, sig_old);
  c.kseg[k] = st.kseg;
  c.idir[k] = st.idir;
  c.virgin[k] = st.virgin;
  set_line(c, k, law::active_line(t, st, c.n));
  return sig;
}

// The nodes of a block that the first pass leaves: those whose step passes
// a point without reversing, and the others.
struct Lists {
  std::int32_t pass_nodes[kBlock + 8];
  std::int32_t left_nodes[kBlock + 8];
  std::int32_t passing = 0, left = 0;
};

// The step of node k that pass_step takes, and the node's new line.
float pass_step(const Nodes& c, std::int32_t k, float eps) {
  const law::Tables t = tables_at(c, k);
  law::State st{c.kseg[k], c.idir[k], false};
  const float sig = law::pass_step(t, st, c.n, eps);
  c.kseg[k] = st.kseg;
  set_line(c, k, law::active_line(t, st, c.n));
  return sig;
}

// The first pass one node at a time over nodes from..to-1: the stress of
// each node whose step stays on its line, the others appended to the list
// of those left.
void line_steps(const Nodes& c, std::int32_t from, std::int32_t to, const float* eps,
                const float* eps_old, float* sig, Lists& lists) {
  for (std::int32_t k = from; k < to; ++k) {
    float sg;
    if (law::line_step(line_at(c, k), c.virgin[k], c.idir[k], eps[k], eps_old[k], sg)) {
      sig[k] = sg;
    } else {
      lists.left_nodes[lists.left++] = k;
    }
  }
}

#if defined(LAW_EIGHT_LINES)
// For each set of lanes (bit l for lane l) the lanes' numbers in order, one
// byte each: how the eight-node pass lists the nodes it leaves without a jump
// per lane.
constexpr std::array<std::uint64_t, 256> lane_lists() {
  std::array<std::uint64_t, 256> t{};
  for (unsigned m = 0; m < 256; ++m) {
    std::uint64_t v = 0;
    unsigned b = 0;
    for (unsigned l = 0; l < 8; ++l) {
      if (m & (1u << l)) v |= std::uint64_t{l} << (8 * b++);
    }
    t[m] = v;
  }
  return t;
}
constexpr std::array<std::uint64_t, 256> kLaneLists = lane_lists();

// Appends to list the nodes k + l of the lanes l in m (bits 0..7), writing
// eight entries (the list has room for them).
[[gnu::target("avx2,popcnt"), gnu::always_inline]] inline std::int32_t append_lanes(
    std::int32_t* list, std::int32_t count, unsigned m, std::int32_t k) {
  const __m256i lanes =
      _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kLaneLists[m])));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(list + count),
                      _mm256_add_epi32(lanes, _mm256_set1_epi32(k)));
  return count + __builtin_popcount(m);
}

// The first pass eight nodes at a time over nodes from..to-1 (to - from a
// multiple of eight). The nodes left over are appended to the lists, each
// with room for eight entries past the last node of the block: to passing
// those that pass_step takes, to left the others. The processor must offer
// AVX2 and POPCNT. Out of line, so that the second pass's one-point code
// does not run with the vector registers' upper halves in use.
[[gnu::target("avx2,popcnt"), gnu::noinline]] void eight_line_steps(
    const Nodes& c, std::int32_t from, std::int32_t to, const float* eps, const float* eps_old,
    float* sig, Lists& lists) {
  std::int32_t passing = lists.passing, left = lists.left;
  for (std::int32_t k = from; k < to; k += 8) {
    const unsigned m =
        law::eight_line_steps(c.line_e + k, c.line_s + k, c.line_slope + k, c.line_next + k,
                              c.virgin + k, c.idir + k, eps + k, eps_old + k, sig + k);
    passing = append_lanes(lists.pass_nodes, passing, m & 0xFFu, k);
    left = append_lanes(lists.left_nodes, left, m >> 8, k);
  }
  lists.passing = passing;
  lists.left = left;
}
#endif

}  // namespace

int allocate_lines(Column& s) {
  const std::int64_t nl = s.L_NL;
  int st = s.LINE_E.allocate(0, nl - 1);
  if (st == 0) st = s.LINE_S.allocate(0, nl - 1);
  if (st == 0) st = s.LINE_SLOPE.allocate(0, nl - 1);
  if (st == 0) st = s.LINE_NEXT.allocate(0, nl - 1);
  return st;
}

void start_lines(Column& s) {
  if (s.L_NL <= 0) return;
  const Nodes c = nodes_of(s);
  for (std::int32_t k = 0; k < s.L_NL; ++k) {
    const law::State st{c.kseg[k], c.idir[k], c.virgin[k]};
    set_line(c, k, law::active_line(tables_at(c, k), st, c.n));
  }
}

float hysteresis_point(Column& s, std::int32_t k, float eps, float eps_old, float sig_old) {
  return law_step(nodes_of(s), k, eps, eps_old, sig_old);
}

void nonlinear_stress(Column& s) {
  const std::int32_t nodes = s.L_NL;
  if (nodes <= 0) return;
  const Nodes c = nodes_of(s);
  const float* eps = s.EPS.at(0);
  float* sig = s.SIG.at(0);
  const float* eps_old = s.EPS_OLD.at(0);
  const float* sig_old = s.SIG_OLD.at(0);
#if defined(LAW_EIGHT_LINES)
  static const bool eight = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
  Lists lists;
  for (std::int32_t from = 0; from < nodes; from += kBlock) {
    const std::int32_t to = std::min(nodes - from, kBlock) + from;
    std::int32_t k = from;
    lists.passing = lists.left = 0;
#if defined(LAW_EIGHT_LINES)
    if (eight) {
      k = from + (to - from) / 8 * 8;
      eight_line_steps(c, from, k, eps, eps_old, sig, lists);
    }
#endif
    line_steps(c, k, to, eps, eps_old, sig, lists);
    for (std::int32_t i = 0; i < lists.passing; ++i) {
      const std::int32_t j = lists.pass_nodes[i];
      sig[j] = pass_step(c, j, eps[j]);
    }
    for (std::int32_t i = 0; i < lists.left; ++i) {
      const std::int32_t j = lists.left_nodes[i];
      sig[j] = law_step(c, j, eps[j], eps_old[j], sig_old[j]);
    }
  }
  // The memory of this step, for the next: no node reads another's.
  std::copy_n(eps, nodes, s.EPS_OLD.at(0));
  std::copy_n(sig, nodes, s.SIG_OLD.at(0));
}

}  // namespace colsim
