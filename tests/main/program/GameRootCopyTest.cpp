// The game roots the program runs start in: the game rebuilds a cache that
// reads as older than its source by whole seconds, and a rebuilt sprite
// table is not the shipped one, so a root whose copy crossed a second
// between a cache and its image ran differently from the next.
#include "support/Process.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

namespace fs = std::filesystem;

TEST(MadeGameRoot, EveryFileOfTheSampleDataCarriesOneTime) {
  ScopedTempDir root;
  MakeGameRoot(root.Path());
  const fs::path data = std::getenv("OLVEX_SAMPLE_DATA");
  std::set<fs::file_time_type> times;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    times.insert(fs::last_write_time(fs::path(root.Path()) / fs::relative(entry.path(), data)));
    ++files;
  }
  EXPECT_GT(files, 100);
  EXPECT_EQ(times.size(), 1u) << "a cache may read as older than its source";
}

} // namespace
