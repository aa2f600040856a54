#pragma once
#include <string>

// A prefix and a number as one name ("W3"), for the many entities and files a
// test makes. Built by appending: GCC 12 at -O2 takes `"W" + std::to_string(n)`
// for an overlapping copy and warns.
template <class Number>
std::string Numbered(const char* prefix, Number n) {
  std::string name = prefix;
  name += std::to_string(n);
  return name;
}
