#pragma once

// The engine's own invariant check. A failed one is reported through the
// engine error reporter at severity 1 and never returns.
[[noreturn]] void eng_assert_fail(const char* expression, const char* sourceFile, int line);

#define ENG_CHECK(cond)                                                                                               \
  do {                                                                                                                 \
    if (!(cond)) eng_assert_fail(#cond, __FILE__, __LINE__);                                                           \
  } while (0)
