#pragma once
#include "support/TempDir.h"

#include "game/filesys/Packs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The bytes of an archive holding the given (name, contents) entries, data
// right after the directory in entry order.
inline std::string MakePackBytes(const std::vector<std::pair<std::string, std::string>>& files) {
  auto int32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  size_t directory = 12;
  for (const auto& f : files) directory += 12 + f.first.size();
  std::string out = "BFPK" + int32(0) + int32(static_cast<int32_t>(files.size()));
  size_t offset = directory;
  for (const auto& f : files) {
    out += int32(static_cast<int32_t>(f.first.size())) + f.first + int32(static_cast<int32_t>(f.second.size())) +
           int32(static_cast<int32_t>(offset));
    offset += f.second.size();
  }
  for (const auto& f : files) out += f.second;
  return out;
}

// A fresh working folder; whatever the test opened is closed at the end.
class PackTest : public ::testing::Test {
protected:
  void TearDown() override {
    if (GetOpenPackCount() > 0 || !isPackFile()) ClosePacks();
  }
  ScopedTempDir dir_;
};
