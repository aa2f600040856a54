#pragma once

#include "game/global/GVar.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "game/global/GVar.h"

// Indexes the GVars once for the whole program, whichever helper asks first.
inline void IndexGVarsOnce() {
  static const bool ready = (InitGVars(), true);
  (void)ready;
}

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

// Enters the game root, copies its folder `folder` (such as "Models/Misc")
// into a fresh temporary folder `copyName` and makes that the working
// folder, so that models read from it may leave their caches beside them.
// The failure's text, or "" when done.
inline std::string EnterCopyOfRootFolder(const char* folder, const char* copyName) {
  if (!EnterGameRoot()) return "no game root";
  const std::filesystem::path from = std::filesystem::current_path() / folder;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / copyName;
  std::error_code error;
  std::filesystem::create_directories((dir / folder).parent_path(), error);
  std::filesystem::copy(from, dir / folder,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                        error);
  if (error) return "no " + std::string(folder) + ": " + error.message();
  std::filesystem::current_path(dir);
  return "";
}
