// Items of the free-format and namelist records: a 32-bit integer, a 32-bit
// real, a logical, or a text of fixed length; an array item stands for its
// elements in order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace textio {

enum class Kind : std::uint8_t { integer, real, logical, text };

struct Item {
  Kind kind;
  void* data;           // first element
  std::int32_t count;   // elements (1 for a scalar)
  std::int32_t length;  // characters of one text element; 0 otherwise
};

inline Item item(std::int32_t& v) { return {Kind::integer, &v, 1, 0}; }
inline Item item(float& v) { return {Kind::real, &v, 1, 0}; }
inline Item item(bool& v) { return {Kind::logical, &v, 1, 0}; }
inline Item item_text(char* chars, std::int32_t length) {
  return {Kind::text, chars, 1, length};
}
inline Item items(std::int32_t* first, std::int32_t count) {
  return {Kind::integer, first, count, 0};
}
inline Item items(float* first, std::int32_t count) {
  return {Kind::real, first, count, 0};
}

// A namelist variable: its name in capitals, its storage and, for an array,
// the index of its first element (NAME(i) counts from it).
struct NmlVar {
  std::string_view name;
  Item item;
  std::int32_t lower = 1;
};

struct NmlGroup {
  std::string_view name;  // in capitals
  std::span<const NmlVar> vars;
};

}  // namespace textio
