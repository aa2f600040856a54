/*
 * Feeds the pack directory reader truncated, damaged and random bytes and checks that it either
 * refuses them or returns entries that lie inside the data. The bytes go through an in-memory
 * file, so no archive is written to disk. A small valid archive is the starting point for the cuts
 * and the damage, and a last series builds directories from little more than the magic word. An Ok
 * result on damaged bytes is no failure in itself, since a flipped content byte may leave the
 * directory intact; only the entries' bounds are then checked.
 */
#include "PackFixture.h"

#include "game/filesys/FileMem.h"
#include "game/filesys/PackDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Runs the directory reader over bytes held in memory; any read outside them
// would be a fatal check or a sanitizer report.
PackDirectoryStatus ReadFromBytes(std::string bytes, std::vector<PackDirectoryEntry>& entries) {
  cFileMem file(bytes.data(), static_cast<int>(bytes.size()), false);
  file.Open(nullptr, 1);
  return ReadPackDirectory(file, file.Size(), entries);
}

// The sign checks come first because the sum is done in size_t, where a negative offset or size
// would turn into a huge number. Adding as int could overflow when both are near the int maximum.
void ExpectEntriesInside(const std::vector<PackDirectoryEntry>& entries, size_t fileSize) {
  for (const PackDirectoryEntry& e : entries) {
    ASSERT_GE(e.size, 0);
    ASSERT_GE(e.offset, 12);
    ASSERT_LE(static_cast<size_t>(e.offset) + static_cast<size_t>(e.size), fileSize);
  }
}

TEST(PackFuzzTest, TruncatedArchivesAreRefusedAtEveryLength) {
  const std::string good =
      MakePackBytes({{"maps/level1/a.ini", "[Level]\n"}, {"2d/menu/back.dds", std::string(100, 'd')}, {"e", ""}});
  std::vector<PackDirectoryEntry> entries;
  ASSERT_EQ(ReadFromBytes(good, entries), PackDirectoryStatus::Ok);
  ASSERT_EQ(entries.size(), 3u);
  // Stops one byte short of the whole archive, whose full length is the Ok case checked above.
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_NE(ReadFromBytes(good.substr(0, n), entries), PackDirectoryStatus::Ok) << "length " << n;
}

TEST(PackFuzzTest, RandomDamageNeverReadsOutsideTheFile) {
  // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 rng(12345);
  const std::string good = MakePackBytes({{"a", "AAAA"}, {"bb/cc", "0123456789"}, {"d", "x"}});
  for (int round = 0; round < 4000; ++round) {
    std::string bytes = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < flips; ++i) {
      size_t at = rng() % bytes.size();
      // Mostly small integers and sign bits, which make believable lengths.
      const char values[] = {0, 1, 0x7F, static_cast<char>(0x80), static_cast<char>(0xFF), 12, 40};
      bytes[at] = (rng() % 2) ? values[rng() % sizeof values] : static_cast<char>(rng());
    }
    // About one round in three also loses its tail. The new length runs from 0 to one less than
    // the old, so the file may end up empty.
    if (rng() % 3 == 0) bytes.resize(rng() % bytes.size());
    std::vector<PackDirectoryEntry> entries;
    if (ReadFromBytes(bytes, entries) == PackDirectoryStatus::Ok) ExpectEntriesInside(entries, bytes.size());
  }
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = "BFPK" + std::string(4, '\0');
    size_t n = rng() % 64;
    // About one byte in eight is arbitrary and the others are 0 to 23, which keeps many of the
    // numbers read from them small.
    for (size_t i = 0; i < n; ++i) bytes += static_cast<char>(rng() % 8 == 0 ? rng() : rng() % 24);
    std::vector<PackDirectoryEntry> entries;
    if (ReadFromBytes(bytes, entries) == PackDirectoryStatus::Ok) ExpectEntriesInside(entries, bytes.size());
  }
}

} // namespace
