#pragma once

#include "game/global/GVar.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

// Makes the game root the working folder: the sample data named by
// OLVEX_SAMPLE_DATA, else the built root beside the benchmarks' own folder,
// wherever they are started from.
inline bool EnterGameRoot() {
  const char* data = std::getenv("OLVEX_SAMPLE_DATA");
  if (data && chdir(data) == 0) return true;
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return false;
  const std::filesystem::path root = self.parent_path().parent_path() / "root";
  return chdir(root.c_str()) == 0;
}

// The GVars are indexed once per program, whichever harness starts first.
inline void IndexGVarsOnce() {
  static const bool ready = (InitGVars(), true);
  (void)ready;
}
