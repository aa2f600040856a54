// The sample sky behind the sample level's map: drawn behind the map, turned
// by SkyRotation, never in front of the map, with or without a depth test of
// its own, following the camera by its parallax, only where its sectors are
// seen, and drawn after the opaque map only where that leaves the frame as
// the sky drawn first gives it.
#include "EngineFixture.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/Camera/Cam.h"
#include "game/world/World.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Rgb {
  int r, g, b;
};

class SkyDrawTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    InitEngine3D();
    g_World = new World();
    cam_ = static_cast<Cam*>(g_World->CreateEntity("View", 0, 0, 0, "Cam"));
    ASSERT_EQ(g_World->SetCam(0, "View"), 0);
  }
  void TearDown() override {
    delete g_World;
    g_World = nullptr;
    EngineTest::TearDown();
  }
  // The level's camera spot in the first room, turned to `yaw` degrees
  // (90: through the doorway, towards the sun's side of the sky) and tilted
  // down by `pitch` degrees (up when negative).
  void Look(double yaw, double x = 250, double z = 500, double y = 150, double pitch = 0) {
    double roll = 0;
    cam_->GetSetVector("camPos", &x, &y, &z, true);
    cam_->GetSetVector("camAng", &pitch, &yaw, &roll, true);
    DrawFrame();
  }
  Rgb At(int x, int y) {
    const uint32_t p = Pixel(x, y);
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
  }
  static bool Sky(Rgb c) { return c.b > c.r + 30 && c.b > 120; }
  static bool Sun(Rgb c) { return c.r > 230 && c.g > 215 && c.b > 140; }
  static bool Black(Rgb c) { return c.r + c.g + c.b < 30; }
  // A row that shows the sky through the doorway above the second room's
  // far wall, seen from low in the first room looking up by 10 degrees.
  static constexpr int kSkyThroughTheDoorRow = 238;
  // Sky pixels along the band above the walls, and where the sun's pixels lie.
  int SkyAbove() {
    int n = 0;
    for (int x = 0; x < kWidth; x += 8) n += Sky(At(x, 12));
    return n;
  }
  // Where sun-coloured pixels lie in the upper half of the picture (the
  // lamps of the map are sun-coloured too).
  std::vector<bool> SunColoured() {
    std::vector<bool> mask(size_t(kWidth) * kHeight / 2);
    for (int y = 0; y < kHeight / 2; ++y)
      for (int x = 0; x < kWidth; ++x) mask[size_t(y) * kWidth + x] = Sun(At(x, y));
    return mask;
  }
  struct SunSpot {
    int count = 0;
    double x = 0;
  };
  // The pixels sun-coloured in `view` and not in `without`: the sun's own.
  static SunSpot SunOnly(const std::vector<bool>& view, const std::vector<bool>& without) {
    SunSpot s;
    for (size_t i = 0; i < view.size(); ++i)
      if (view[i] && !without[i]) {
        ++s.count;
        s.x += double(i % kWidth);
      }
    if (s.count) s.x /= s.count;
    return s;
  }

  // Where the sun shows looking through the doorway from (250, 150, z):
  // the sun-coloured pixels that are not there with the sky turned away.
  SunSpot SunFrom(double z) {
    Look(90, 250, z);
    const std::vector<bool> view = SunColoured();
    ScopedGVar<GVarFloat, float> turned(gvSkyRotation, 180.0f);
    Look(90, 250, z);
    return SunOnly(view, SunColoured());
  }

  // The whole frame shown, as 32-bit pixels.
  std::vector<uint32_t> Shown() {
    Direct3DDevice8* device = g_pD3DApp->m_pd3dDevice;
    Direct3DSurface8* shot = nullptr;
    std::vector<uint32_t> pixels;
    if (device->CreateImageSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, &shot) != D3D_OK) return pixels;
    D3DLOCKED_RECT locked;
    if (device->GetFrontBuffer(shot) == D3D_OK && shot->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
      for (int y = 0; y < kHeight; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(locked.pBits) + y * locked.Pitch);
        pixels.insert(pixels.end(), row, row + kWidth);
      }
      shot->UnlockRect();
    }
    shot->Release();
    return pixels;
  }

  Cam* cam_ = nullptr;
};

// Sky materials that pass every depth test cannot go behind the map: while
// this lives the sky is drawn first, as when it could not.
class SkyDrawnFirst {
public:
  SkyDrawnFirst() {
    const TablaMaterial& materials = gMundo->GetSkyScene()->TabMaterial;
    for (int i = 0; i < materials.n; ++i) {
      saved_.push_back(materials.p[i]->params.zfunc);
      materials.p[i]->params.zfunc = D3DCMP_ALWAYS;
    }
  }
  ~SkyDrawnFirst() {
    const TablaMaterial& materials = gMundo->GetSkyScene()->TabMaterial;
    for (int i = 0; i < materials.n; ++i) materials.p[i]->params.zfunc = saved_[size_t(i)];
  }

private:
  std::vector<int> saved_;
};

// Only the second room (sector 1) is a sky sector while this lives; the
// sample map has none, so the sky may show everywhere.
class SecondRoomAloneSeesTheSky {
public:
  SecondRoomAloneSeesTheSky() {
    EXPECT_STREQ(GetSectorName(1), "SectorB");
    Zonas[1]->sky = 1;
    num_sky_zonas = 1;
  }
  ~SecondRoomAloneSeesTheSky() {
    Zonas[1]->sky = 0;
    num_sky_zonas = 0;
  }
};

TEST_F(SkyDrawTest, TheSkyShowsAboveTheWallsWithItsSunAndTurns) {
  Look(90);
  EXPECT_EQ(SkyAbove(), kWidth / 8) << "sky above the walls";
  const std::vector<bool> ahead = SunColoured();
  std::vector<bool> behind, farAhead, farBehind;
  {
    ScopedGVar<GVarFloat, float> turned(gvSkyRotation, 180.0f);
    Look(90);
    behind = SunColoured();
    EXPECT_EQ(SkyAbove(), kWidth / 8);
    // From the far side of the room, whose near wall would hide a low sun.
    Look(-90, 750);
    farAhead = SunColoured();
  }
  const SunSpot sun = SunOnly(ahead, behind);
  EXPECT_GT(sun.count, 30) << "the sun low on the +X side";
  EXPECT_NEAR(sun.x, kWidth / 2, 12) << "straight ahead";
  EXPECT_EQ(SunOnly(behind, ahead).count, 0) << "turned behind the camera, it shows nowhere else";
  Look(-90, 750);
  farBehind = SunColoured();
  const SunSpot far = SunOnly(farAhead, farBehind);
  EXPECT_GT(far.count, 30) << "turned, found from the far side";
  EXPECT_NEAR(far.x, kWidth / 2, 12) << "and found there";
}

TEST_F(SkyDrawTest, TheMapStaysInFrontOfTheSkyWithOrWithoutItsDepthTest) {
  // Through the doorway the second room's far wall stands beyond the sky's
  // sides: the sky must neither hide it nor be hidden by what it wrote.
  for (int depth : {0, 1}) {
    ScopedGVar<GVarInt, int> zbuffer(gvSkyZBuffer, depth);
    Look(90);
    const Rgb door = At(kWidth / 2, kHeight / 2);
    EXPECT_FALSE(Sky(door)) << "the far wall through the doorway, SkyZBuffer " << depth;
    EXPECT_FALSE(Black(door));
    EXPECT_EQ(SkyAbove(), kWidth / 8) << "SkyZBuffer " << depth;
  }
}

TEST_F(SkyDrawTest, TheSkyFollowsTheCameraByItsParallax) {
  const float levelFactor = gMundo->skyFactor;
  const struct {
    float percent, posScale;
    bool stays;
  } cases[] = {
      {0, 1, true},    // centred on the camera: the sun stays ahead
      {100, 1, false}, // kept in place: the sun slides by
      {0, 0, false},   // kept in place by the position scale
  };
  for (const auto& c : cases) {
    gMundo->SetSkyParallax(c.percent);
    ScopedGVar<GVarFloat, float> scale(gvSkyPosScale, c.posScale);
    const SunSpot here = SunFrom(500), aside = SunFrom(300);
    const std::string name = "parallax " + std::to_string(c.percent) + ", scale " + std::to_string(c.posScale);
    ASSERT_GT(here.count, 30) << name;
    ASSERT_GT(aside.count, 30) << name;
    if (c.stays)
      EXPECT_NEAR(here.x, aside.x, 4) << name;
    else
      EXPECT_GT(std::abs(here.x - aside.x), 40) << name;
  }
  gMundo->skyFactor = levelFactor;
}

TEST_F(SkyDrawTest, TheSkyBehindTheOpaqueMapGivesTheFrameOfTheSkyDrawnFirst) {
  // Low and looking up: sky above the walls and through the doorway.
  auto look = [&] { Look(90, 250, 500, 20, -10); };
  ASSERT_TRUE(bsp_opaque_lists_cover());
  look();
  const std::vector<uint32_t> behind = Shown();
  ASSERT_EQ(behind.size(), size_t(kWidth) * kHeight);
  EXPECT_EQ(SkyAbove(), kWidth / 8);
  {
    SkyDrawnFirst first;
    look();
    EXPECT_TRUE(Shown() == behind) << "the same frame, bit for bit";
  }
  // Opaque-class lists that add themselves to what lies under them need the
  // sky under them: it is drawn first again.
  std::vector<MaterialParams> saved;
  std::vector<CMaterial*> walls;
  for (CTriLMap* list : gBspMap->lists) {
    if (!list->Mat || MapListClass(list->Mat) != 0 || std::find(walls.begin(), walls.end(), list->Mat) != walls.end())
      continue;
    walls.push_back(list->Mat);
    saved.push_back(list->Mat->params);
    list->Mat->params.dif_alpha = 1;
    list->Mat->params.atrib |= MAT_DECAL;
    list->Mat->params.orig = D3DBLEND_ONE;
    list->Mat->params.dest = D3DBLEND_ONE;
  }
  ASSERT_FALSE(walls.empty());
  EXPECT_FALSE(bsp_opaque_lists_cover());
  look();
  const std::vector<uint32_t> added = Shown();
  {
    SkyDrawnFirst first;
    look();
    EXPECT_TRUE(Shown() == added) << "the sky under the added map";
  }
  EXPECT_FALSE(added == behind) << "the map's lists did add themselves";
  for (size_t i = 0; i < walls.size(); ++i) walls[i]->params = saved[i];
}

TEST_F(SkyDrawTest, TheSkyIsDrawnOnlyWhereItsSectorsAreSeen) {
  // Low in the first room, looking up a little through the doorway: the sky
  // shows above the first room's walls and, through the doorway, above the
  // second room's far wall.
  auto look = [&] { Look(90, 250, 500, 20, -10); };
  // Portals nearer than 10 near distances are not narrowed: the doorway is
  // 750 units away.
  ScopedGVar<GVarFloat, float> near(gvR_PortalDist, 5.0f);
  auto overTheDoor = [&] {
    int n = 0;
    for (int x = kWidth / 2 - 24; x <= kWidth / 2 + 24; x += 8) n += Sky(At(x, kSkyThroughTheDoorRow));
    return n;
  };
  look();
  EXPECT_EQ(SkyAbove(), kWidth / 8) << "without sky sectors the whole screen may show the sky";
  EXPECT_EQ(overTheDoor(), 7);
  {
    SecondRoomAloneSeesTheSky second;
    look();
    EXPECT_EQ(SkyAbove(), 0) << "not above the first room";
    EXPECT_EQ(overTheDoor(), 7) << "where the second room is seen";
    ScopedGVar<GVarInt, int> noClip(gvR_PortalClip, 0);
    look();
    EXPECT_EQ(SkyAbove(), kWidth / 8) << "unclipped";
  }
}

} // namespace
