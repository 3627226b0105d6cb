// Arrays with explicit lower bounds, as the store holds them: nodes from 0,
// receivers and source samples from 1, the injection points from LS-4, the
// shear modulus from L_NL, and the (point, node) tables of the nonlinear nodes
// with the point index varying fastest.
//
// allocate() reports like an allocation with a status result: 0 when it
// succeeds, 41 when memory is exhausted, 179 when the size of the array in
// bytes does not fit in an unsigned 32-bit number. An upper bound below the
// lower bound gives an empty array. Elements are zero after allocation.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdlib>

namespace colsim {

inline constexpr int kStatNoMemory = 41;
inline constexpr int kStatTooLarge = 179;

// Status of an allocation of `count` elements of `size` bytes, before it is
// attempted: 179 when the byte size does not fit in 32 bits, else 0.
inline int size_status(std::int64_t count, std::int64_t size) {
  if (count <= 0) return 0;
  if (count > INT64_C(0xFFFFFFFF) / size) return kStatTooLarge;
  return 0;
}

template <class T>
class OffsetArray {
 public:
  OffsetArray() = default;
  ~OffsetArray() { std::free(raw_); }
  OffsetArray(const OffsetArray&) = delete;
  OffsetArray& operator=(const OffsetArray&) = delete;

  int allocate(std::int64_t lo, std::int64_t hi) {
    release();
    std::int64_t n = hi >= lo ? hi - lo + 1 : 0;
    if (int st = size_status(n, sizeof(T))) return st;
    lo_ = lo;
    n_ = n;
    if (n == 0) return 0;
    // Each array starts on a page boundary plus a stagger that differs from
    // one array to the next, so that arrays the kernels sweep together do
    // not lie a multiple of 4 KiB apart (their loads and stores would then
    // alias in the processor's store buffer and slow every pass).
    const std::size_t stagger = next_stagger();
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
    // calloc keeps the zeroing of a large array lazy (fresh pages).
    void* raw = std::calloc(bytes + stagger + kPage, 1);
    if (!raw) {
      n_ = 0;
      return kStatNoMemory;
    }
    raw_ = raw;
    const std::uintptr_t page =
        (reinterpret_cast<std::uintptr_t>(raw) + kPage - 1) & ~std::uintptr_t{kPage - 1};
    base_ = reinterpret_cast<T*>(page + stagger);
    return 0;
  }
  void release() {
    std::free(raw_);
    raw_ = nullptr;
    base_ = nullptr;
    n_ = 0;
  }

  T& operator[](std::int64_t i) {
    assert(i >= lo_ && i < lo_ + n_);
    return base_[i - lo_];
  }
  const T& operator[](std::int64_t i) const {
    assert(i >= lo_ && i < lo_ + n_);
    return base_[i - lo_];
  }
  // Address of element i (for kernels that sweep a range); i may be one past
  // the end.
  T* at(std::int64_t i) { return base_ + (i - lo_); }
  const T* at(std::int64_t i) const { return base_ + (i - lo_); }

  bool allocated() const { return base_ != nullptr || n_ == 0; }
  std::int64_t lo() const { return lo_; }
  std::int64_t hi() const { return lo_ + n_ - 1; }
  std::int64_t size() const { return n_; }
  T* data() { return base_; }
  const T* data() const { return base_; }
  void fill(const T& v) {
    for (std::int64_t i = 0; i < n_; ++i) base_[i] = v;
  }

 private:
  static constexpr std::size_t kPage = 4096;
  static std::size_t next_stagger() {
    // 0, 320, 640, ... 3520 bytes: twelve distinct offsets, each a multiple
    // of 64 so every array stays aligned for the vector passes.
    static std::size_t count = 0;
    return (count++ % 12) * 320;
  }
  void* raw_ = nullptr;
  T* base_ = nullptr;
  std::int64_t lo_ = 0;
  std::int64_t n_ = 0;
};

// A (point, node) table: points p_lo..p_hi vary fastest, so the points of one
// node lie together.
template <class T>
class Table2 {
 public:
  int allocate(std::int64_t p_lo, std::int64_t p_hi, std::int64_t n_lo, std::int64_t n_hi) {
    p_lo_ = p_lo;
    np_ = p_hi >= p_lo ? p_hi - p_lo + 1 : 0;
    n_lo_ = n_lo;
    nn_ = n_hi >= n_lo ? n_hi - n_lo + 1 : 0;
    if (np_ > 0 && nn_ > 0 && np_ > INT64_C(0xFFFFFFFF) / nn_) return kStatTooLarge;
    std::int64_t total = np_ * nn_;
    return data_.allocate(0, total - 1);
  }
  T& operator()(std::int64_t p, std::int64_t n) {
    assert(p >= p_lo_ && p < p_lo_ + np_ && n >= n_lo_ && n < n_lo_ + nn_);
    return data_[(n - n_lo_) * np_ + (p - p_lo_)];
  }
  const T& operator()(std::int64_t p, std::int64_t n) const {
    assert(p >= p_lo_ && p < p_lo_ + np_ && n >= n_lo_ && n < n_lo_ + nn_);
    return data_[(n - n_lo_) * np_ + (p - p_lo_)];
  }
  // The points of node n, as a pointer to point 0 (p_lo must be 0).
  T* column(std::int64_t n) { return data_.data() + (n - n_lo_) * np_ - p_lo_; }
  const T* column(std::int64_t n) const { return data_.data() + (n - n_lo_) * np_ - p_lo_; }
  std::int64_t size() const { return data_.size(); }
  void fill(const T& v) { data_.fill(v); }

 private:
  OffsetArray<T> data_;
  std::int64_t p_lo_ = 0, np_ = 0, n_lo_ = 0, nn_ = 0;
};

}  // namespace colsim
