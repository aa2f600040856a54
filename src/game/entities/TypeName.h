#pragma once
#include <cstring>

// Whether the type name asked for is `name`, exactly; names come from scripts
// as well as from the code. Type tests run for every entity at every step:
// the code's askers pass the same literal as the class, which the linker
// keeps once, so the address answers at once, and a different first letter
// rules out most other names without a full comparison.
inline bool IsTypeName(const char* type, const char* name) {
  return type && (type == name || (*type == *name && std::strcmp(type, name) == 0));
}
