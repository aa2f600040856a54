#pragma once

#include <cstdlib>
#include <unistd.h>

// Makes the game root the working folder: the sample data named by
// OLVEX_SAMPLE_DATA, else the built root next to the benchmarks' folder.
inline bool EnterGameRoot() {
  const char* data = std::getenv("OLVEX_SAMPLE_DATA");
  if (data && chdir(data) == 0) return true;
  return chdir("../root") == 0;
}
