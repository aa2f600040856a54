#include "SectorFixture.h"

#include "support/TempDir.h"

#include "game/filesys/Packs.h"

#include "game/engine3d/collision/CollisionFile.h"
#include "game/engine3d/collision/FloorHeight.h"

#include <chrono>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

// Two rooms joined by a door, read as "map.m3d" so that the floor keeps its
// collision in "map.amc" beside it.
class CollisionFileTest : public SectorTest {
protected:
  void SetUp() override {
    SectorTest::SetUp();
    OpenPackFile("Data", "", 0);
    scene_->Nombre.Set("map.m3d");
    WriteWholeFile(Scene(), "map");
    a_ = Room("RoomA", 0, 0, 100, 100);
    b_ = Room("RoomB", 100, 0, 200, 100, 5);
    Door("Door", {100, 30, 50}, 40, 60, a_, b_);
  }
  void TearDown() override {
    SectorTest::TearDown();
    ClosePacks();
  }
  std::string Scene() const { return dir_.File("map.m3d"); }
  std::string Amc() const { return dir_.File("map.amc"); }
  void Age(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::last_write_time(Scene()) + std::chrono::seconds(seconds));
  }
  // One floor's collision is alive at a time: the built one goes before
  // another is read.
  void DropBuiltCollision() { floor_->alturas.Release(); }
  // The floor's answers at a few points, to compare floors with.
  static std::string Heights(Suelo* floor) {
    std::string s;
    for (float x : {10.0f, 90.0f, 130.0f, 190.0f, 250.0f}) {
      GetYInfo info{GETY_INFO_MAXY | GETY_INFO_SECTOR, 0, 50, -1, nullptr, -9};
      const bool found = floor_height_at(floor, x, 37, &info);
      s += std::to_string(found) + ":" + std::to_string(info.Y) + ":" + std::to_string(info.Sector) + " ";
    }
    return s;
  }

  ScopedTempDir dir_;
  Nodo3D *a_ = nullptr, *b_ = nullptr;
};

TEST_F(CollisionFileTest, IsWrittenWithItsHeaderAndReadsBackTheSameFloor) {
  Finish();
  const std::string bytes = ReadWholeFile(Amc());
  ASSERT_GT(bytes.size(), 16u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("AMC\0", 4));
  int head[4];
  std::memcpy(head, bytes.data(), sizeof head);
  EXPECT_EQ(head[1] + 8 + 8, static_cast<int>(bytes.size())); // the main block and an empty second one
  EXPECT_EQ(head[2], 100);
  EXPECT_EQ(head[3], 1);
  const size_t mesh = bytes.find("CMSH");
  ASSERT_NE(mesh, std::string::npos);
  int meshHead[2];
  std::memcpy(meshHead, bytes.data() + mesh + 8, sizeof meshHead);
  EXPECT_EQ(meshHead[0], 2);
  EXPECT_EQ(meshHead[1], 52);
  EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("AMC\0\0\0\0\0", 8));
  EXPECT_FALSE(fs::exists(Amc() + ".tmp"));
  const std::string heights = Heights(floor_);
  DropBuiltCollision();

  Suelo loaded;
  ASSERT_EQ(LoadCollision(&loaded, "map.m3d"), 0);
  EXPECT_EQ(LogLines::Count("Collision data loaded: map.amc"), 1);
  EXPECT_EQ(Heights(&loaded), heights);
  // Written again, the loaded floor gives the same file.
  ASSERT_EQ(SaveCollision(&loaded, "again.m3d"), 0);
  EXPECT_EQ(ReadWholeFile(dir_.File("again.amc")), bytes);
}

TEST_F(CollisionFileTest, IsReusedWhenCurrentAndRebuiltWhenOlderThanTheScene) {
  Finish();
  DropBuiltCollision();
  Age(Amc(), 0);
  {
    Suelo same;
    EXPECT_EQ(LoadCollision(&same, "map.m3d"), 0);
  }
  Age(Amc(), -3);
  Suelo older;
  EXPECT_EQ(LoadCollision(&older, "map.m3d"), 1);
  EXPECT_EQ(LogLines::Count("WARN: [map.amc] is older than [map.m3d]"), 1);
  EXPECT_EQ(older.alturas.cuads.n, 0);
  // A scene read from its cache keeps the file written with that cache.
  EXPECT_EQ(LoadCollision(&older, "map.m3d", false), 0);
  EXPECT_GT(older.alturas.cuads.n, 0);
}

TEST_F(CollisionFileTest, AStaleFileIsRebuiltByTheFloor) {
  const std::string before = "stale";
  WriteWholeFile(Amc(), before);
  Age(Amc(), -10);
  Finish();
  EXPECT_EQ(LogLines::Count("CreateQuadCollision: Building AMC"), 1);
  EXPECT_NE(ReadWholeFile(Amc()), before);
  EXPECT_GE(fs::last_write_time(Amc()), fs::last_write_time(Scene()));
}

TEST_F(CollisionFileTest, ADamagedFileIsRebuiltNotFatal) {
  Finish();
  const std::string good = ReadWholeFile(Amc());
  DropBuiltCollision();
  // Every cut, a renamed sector and flipped bytes in the middle.
  std::vector<std::string> damaged;
  for (size_t cut = 0; cut < good.size(); cut += 7) damaged.push_back(good.substr(0, cut));
  std::string renamed = good;
  renamed.replace(renamed.find("RoomB"), 5, "RoomX");
  damaged.push_back(renamed);
  for (size_t at = 40; at + 4 < good.size(); at += good.size() / 16) {
    std::string flipped = good;
    for (int k = 0; k < 4; ++k) flipped[at + k] = static_cast<char>(0xFF);
    damaged.push_back(flipped);
  }
  for (const std::string& bytes : damaged) {
    WriteWholeFile(Amc(), bytes);
    Suelo floor;
    const int result = LoadCollision(&floor, "map.m3d");
    if (result == 0) {
      // Flipped bytes in heights or positions still make a usable file.
      floor.alturas.Release();
      continue;
    }
    EXPECT_EQ(result, -1) << bytes.size();
    EXPECT_EQ(floor.alturas.cuads.n, 0);
    EXPECT_EQ(gCollisionQuadCount, 0);
  }
  EXPECT_GT(LogLines::Count("it is built again"), static_cast<int>(good.size() / 7));
}

// A triangle whose corner lies past the mesh's vertices refuses the file; the
// triangles after it, whose stored cache slots mean nothing to this run, are
// freed without touching the cache.
TEST_F(CollisionFileTest, ATriangleOutsideItsMeshIsRefusedAndFreedCleanly) {
  Finish();
  std::string bytes = ReadWholeFile(Amc());
  DropBuiltCollision();
  auto word = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return static_cast<size_t>(v);
  };
  // A mesh block with two triangles or more: id, size, version, record size,
  // sector name, the fixed fields and the box, then the vertex and triangle
  // tables (count, element size, elements).
  size_t at = 0;
  for (size_t mesh = bytes.find("CMSH"); mesh != std::string::npos; mesh = bytes.find("CMSH", mesh + 4)) {
    size_t p = mesh + 16;
    p += 4 + word(p) + 8 + 24;
    p += 8 + 12 * word(p);
    if (word(p + 4) == 12 && word(p) >= 2) {
      at = p + 8;
      break;
    }
  }
  ASSERT_NE(at, 0u) << "a mesh with triangles";
  const uint16_t outside = 0xFFFE, slot = 0x7000;
  std::memcpy(&bytes[at + 4], &outside, 2);    // triangle 0, corner 0
  std::memcpy(&bytes[at + 12], &slot, 2);      // triangle 1's stored cache slot
  WriteWholeFile(Amc(), bytes);
  Suelo floor;
  EXPECT_EQ(LoadCollision(&floor, "map.m3d"), -1);
  EXPECT_EQ(floor.alturas.cuads.n, 0);
  EXPECT_EQ(gCollisionQuadCount, 0);
}
