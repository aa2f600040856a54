// The lightmap compiler on small maps built in code: lists and their
// rectangles, direct light with soft and fading shadows, area lights and
// radiosity bounces, the TXF cache, pages, and a whole compilation written
// and read back.
#include "CollisionFixture.h"
#include "M3DFixture.h"
#include "platform/System.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "game/engine3d/lightmap/LightmapCompiler.h"
#include "game/engine3d/lightmap/LightmapPages.h"
#include "game/engine3d/lightmap/LightmapStages.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/filesys/Packs.h"

#include <cstring>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

// A square [x0, x1] x [z0, z1] at height y facing up.
FloorMesh UpSquare(float x0, float z0, float x1, float z1, float y) {
  FloorMesh m = Square(x0, z0, x1, z1, y);
  m.tris = {{0, 2, 1}, {0, 3, 2}};
  return m;
}

// A wall in the plane x = x facing towards lower x.
FloorMesh WallFacingDown(float x, float z0, float z1, float y0, float y1) {
  FloorMesh m = WallX(x, z0, z1, y0, y1);
  m.tris = {{0, 2, 1}, {0, 3, 2}};
  return m;
}

// A grid of squares of `cell` over [0, size] x [0, size] at height 0, up.
FloorMesh Tiles(float size, float cell) {
  FloorMesh m;
  const int n = static_cast<int>(size / cell);
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.verts.push_back({i * cell, 0, j * cell});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      m.tris.push_back({a, c, b});
      m.tris.push_back({a, d, c});
    }
  return m;
}

// Maps built twice: the collision floor from `floorMeshes`, and the map
// scene the compiler lights, which holds its own copies.
class LightmapTest : public CollisionTest {
protected:
  void SetUp() override {
    CollisionTest::SetUp();
    OpenPackFile("Data", "", 0);
    LightmapSettings& s = MapLightSettings();
    s = LightmapSettings{};
    s.scale = 1.0f;
    s.resolution = 1.0f;
    s.textureWidth = s.textureHeight = 64;
    NewMapScene();
  }
  // No ambient light: texels show the lights alone.
  void NewMapScene() {
    map_ = std::make_unique<SceneRef>();
    Map()->ambient.intensity = 0;
  }
  CEscena* Map() const { return map_->get(); }
  void TearDown() override {
    MapLightSettings() = saved_;
    ClosePacks();
    CollisionTest::TearDown();
  }
  Nodo3D* MapMesh(const char* name, const FloorMesh& m, CMaterial* material = nullptr, unsigned flags = 0) {
    Nodo3D* n = AddNode(Map(), name, nullptr, MakeMesh(m.verts, m.tris, material));
    n->flags |= flags;
    return n;
  }
  // A directional light along `dir`, white at intensity 1.
  Luz* Sun(const Vector3& dir, bool shadows) {
    auto* l = new Luz;
    Nodo3D* n = AddNode(Map(), "Sun", nullptr, l);
    l->SetNode(n);
    l->kind = LUZ_DIREC;
    l->direction = dir;
    l->shadow = shadows ? 1 : 0;
    return l;
  }
  void Job(LightmapJob& job) {
    job.map = &bsp_;
    job.scene = Map();
    job.floor = floor_;
    job.mapName = "m.m3d";
    job.settings = MapLightSettings();
    job.s = job.settings.scale * job.settings.resolution;
    job.D = 2.0f * floor_->Dim.Length();
    Map()->TransformAllNodes();
    ASSERT_TRUE(lightmap_collect_lights(job));
    lightmap_gather(job);
    ASSERT_TRUE(lightmap_group_faces(job));
  }
  // The primary light at world texel (x, z) of a floor list (y up).
  static const TexelF& At(const LmList& l, int x, int z) { return *l.primary.Texel(x - l.col0, z - l.row0); }

  std::unique_ptr<SceneRef> map_;
  CBspMap bsp_{"m.m3d"};
  LightmapSettings saved_ = MapLightSettings();
  ScopedTempDir dir_;
};

} // namespace

TEST_F(LightmapTest, ListsFollowSmoothEdgesWithinOnePage) {
  MapLightSettings().textureWidth = MapLightSettings().textureHeight = 32;
  Build({Square(-1, -1, 101, 101, 0)});
  // A floor of 10 x 10 cells over 100 units: more than a page of 32 texels.
  MapMesh("floor", Tiles(100, 10));
  // A floor and a wall on one edge: two lists, one per dominant axis.
  MapMesh("corner", Joined({UpSquare(0, 0, 5, 5, 50), WallFacingDown(0, 0, 5, 50, 55)}));
  // A sliver far below a texel.
  MapMesh("sliver", {{{20, 60, 20}, {20.05f, 60, 20}, {20, 60, 20.05f}}, {{0, 2, 1}}});
  LightmapJob job;
  Job(job);
  int floorLists = 0, floorTris = 0, cornerAxes = 0;
  for (const auto& l : job.lists) {
    EXPECT_GE(l->width, 2);
    EXPECT_GE(l->height, 2);
    EXPECT_LE(l->width, 32);
    EXPECT_LE(l->height, 32);
    const std::string node = l->nodo->Name();
    if (node == "floor") {
      ++floorLists;
      floorTris += static_cast<int>(l->tris.size());
    }
    if (node == "corner") cornerAxes |= 1 << l->Axis();
    for (const LmTri& t : l->tris) EXPECT_EQ(t.eje, l->Axis());
  }
  EXPECT_GT(floorLists, 1);
  EXPECT_EQ(floorTris, 200);
  EXPECT_EQ(cornerAxes, 1 << 0 | 1 << 1);
  // The gathered nodes gave up their meshes and are hidden.
  EXPECT_EQ(Map()->NextNodeOfClass(nullptr, CLASE_OBJ3D_MALLATRI), nullptr);
}

TEST_F(LightmapTest, BadTrianglesAreSkippedAndTwoSidedOnesComeTwice) {
  Build({Square(-1, -1, 11, 11, 0)});
  CMaterial twoSided;
  twoSided.params.twoSided = 1;
  FloorMesh m = UpSquare(0, 0, 10, 10, 0);
  m.tris.push_back({0, 0, 1}); // two equal corners
  MapMesh("floor", m, &twoSided);
  LogCapture log;
  LightmapJob job;
  job.scene = Map();
  lightmap_gather(job);
  ASSERT_EQ(job.chain.size(), 4u);
  EXPECT_TRUE(log.Contains("Invalid triangle #2 in object: floor"));
  const LmTri &front = job.chain[0], &back = job.chain[2];
  EXPECT_TRUE(Vector3::Equal(back.v[1], front.v[2]));
  EXPECT_EQ(back.n[0].y, -front.n[0].y);
  EXPECT_EQ(back.plano.b, -front.plano.b);
}

TEST_F(LightmapTest, SoftAndFadingShadows) {
  // A sliver of an occluder 5 above the centre of texel (10, 10) only.
  Build({Square(-1, -1, 21, 21, 0), Square(10.4f, 10.4f, 10.6f, 10.6f, 5)});
  struct Case {
    bool soft;
    float fading;
    float shadowed;
  };
  const Case cases[] = {
      {false, 0, 0.0f},
      {true, 0, 0.8f},                   // the centre blocked, the four corners lit
      {false, 0.2f, 1.0f - 1.0f / 2.0f}, // faded by the occluder's distance 5
      {true, 0.2f, 1.0f - 0.2f / 2.0f},
  };
  for (const Case& c : cases) {
    LightmapSettings& s = MapLightSettings();
    s.softShadows = c.soft;
    s.shadowAttenuation = c.fading;
    NewMapScene();
    MapMesh("floor", UpSquare(0, 0, 20, 20, 0));
    Sun({0, -1, 0}, true);
    LightmapJob job;
    Job(job);
    ASSERT_EQ(job.lists.size(), 1u);
    lightmap_direct_light(job);
    const LmList& l = *job.lists[0];
    EXPECT_NEAR(At(l, 10, 10).r, c.shadowed, 1e-4) << c.soft << " " << c.fading;
    EXPECT_NEAR(At(l, 5, 5).r, 1.0f, 1e-4);
    EXPECT_TRUE(l.secondary.Empty()); // kept only for the stencil pass
  }
}

TEST_F(LightmapTest, TxfCacheResumesWithoutComputing) {
  std::filesystem::create_directory(dir_.File("_TXF"));
  MapLightSettings().useTxf = true;
  Build({Square(-1, -1, 21, 21, 0)});
  MapMesh("floor", UpSquare(0, 0, 20, 20, 0));
  MapMesh("other", UpSquare(0, 30, 20, 50, 0));
  Sun({0, -1, 0}, true);
  LightmapJob job;
  Job(job);
  lightmap_direct_light(job);
  ASSERT_EQ(job.lists.size(), 2u);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("_TXF/m.dir.0.00001.TXF")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("_TXF/m.dir.0.00002.TXF")));
  const float lit = At(*job.lists[0], 5, 5).r;
  const uint64_t rays = job.rays.tests;
  EXPECT_GT(rays, 0u);
  // Again, as a compilation run a second time: every list is read back.
  for (auto& l : job.lists) l->primary.Release();
  LogCapture log;
  lightmap_direct_light(job);
  EXPECT_EQ(job.rays.tests, rays);
  EXPECT_TRUE(log.Contains(" written: 0"));
  EXPECT_TRUE(log.Contains(" skipped: 2"));
  EXPECT_EQ(At(*job.lists[0], 5, 5).r, lit);
  // A missing file is computed again.
  std::filesystem::remove(dir_.File("_TXF/m.dir.0.00002.TXF"));
  lightmap_direct_light(job);
  EXPECT_GT(job.rays.tests, rays);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("_TXF/m.dir.0.00002.TXF")));
}

TEST_F(LightmapTest, EachBounceIsAddedOnce) {
  std::filesystem::create_directory(dir_.File("_TXF"));
  WriteWholeFile(dir_.File("luces.rad"), "[Lamp]\nrgbi = 255 255 255 0.5\n");
  LightmapSettings& s = MapLightSettings();
  s.useTxf = s.radiosity = s.globalIllumination = true;
  s.bounces = 2;
  s.radiosityCoefficient = 0.5f;
  Build({Square(-1, -1, 11, 11, 0), WallX(10, 0, 10, 0, 10)});
  MapMesh("floor", UpSquare(0, 0, 10, 10, 0));
  MapMesh("wall", WallFacingDown(10, 0, 10, 0, 10));
  CMaterial lamp;
  lamp.Nombre.Set("lamp(+area_light:Lamp)");
  lamp.params.atrib |= MAT_AREA_LIGHT;
  const FloorMesh panel = Square(2, 2, 4, 4, 8); // facing down
  MapMesh("panel", panel, &lamp, NODO_NO_RENDER | NODO_AREA_LIGHT | NODO_NO_COLLIDE);
  Sun(Vector3{1, -1, 0}, false);
  LightmapJob job;
  Job(job);
  lightmap_direct_light(job);
  ASSERT_TRUE(lightmap_radiosity(job));
  ASSERT_EQ(job.lists.size(), 3u);
  int checked = 0;
  for (size_t i = 0; i < job.lists.size(); ++i) {
    const LmList& l = *job.lists[i];
    if (l.radluz_ok) continue;
    CBmpFlt parts[4];
    const char* const stages[] = {"dir.0", "loc.0", "rad.0", "rad.1"};
    for (int k = 0; k < 4; ++k) {
      const std::string file = dir_.File("_TXF/m." + std::string(stages[k]) + ".0000" + std::to_string(i + 1) + ".TXF");
      ASSERT_EQ(LoadTXF(file.c_str(), &parts[k], nullptr, 0), 0) << file;
    }
    float bounced = 0;
    for (int y = 0; y < l.height; ++y)
      for (int x = 0; x < l.width; ++x) {
        if (l.Owner(x, y) < 0) continue;
        float sum = 0;
        for (const CBmpFlt& p : parts) sum += p.Texel(x, y)->r;
        EXPECT_NEAR(l.primary.Texel(x, y)->r, sum, 1e-4f * (1 + sum)) << l.nodo->Name() << " " << x << "," << y;
        bounced += parts[3].Texel(x, y)->r;
        ++checked;
      }
    EXPECT_GT(bounced, 0.0f) << "the second bounce reached " << l.nodo->Name();
  }
  EXPECT_GT(checked, 100);
  // The lamp's own list goes once it has lit the others.
  lightmap_remove_hidden_area_lights(job);
  EXPECT_EQ(job.lists.size(), 2u);
}

TEST(LightmapPageTest, TexelsAndTheSearchCursor) {
  const struct {
    TexelF texel;
    bool modulate4x;
    unsigned char rgb[3];
  } cases[] = {
      {{2.4f, 1.2f, 0.6f, 0}, false, {255, 153, 77}}, // from (1.2, 0.6, 0.3)
      {{2.4f, 1.2f, 0.6f, 0}, true, {153, 77, 38}},   // from (0.6, 0.3, 0.15)
      {{8.0f, 0.0f, 4.0f, 0}, true, {255, 0, 128}},    // the largest limited to 1.0
      {{-1.0f, 0.5f, 0.0f, 0}, false, {0, 128, 0}},
  };
  for (const auto& c : cases) {
    unsigned char rgb[3];
    lightmap_texel_bytes(c.texel, c.modulate4x, rgb);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>(c.rgb, c.rgb + 3)) << c.texel.r << " " << c.modulate4x;
  }
  LightmapPage page(1, 256, 256);
  int x = -1, y = -1;
  ASSERT_TRUE(page.Find(256, 256, &x, &y)); // a list as large as the page
  EXPECT_EQ(x, 0);
  // 230 rows taken: a list 100 x 40 fails and leaves its size as the cursor.
  for (int j = 0; j < 230; ++j)
    for (int i = 0; i < 256; ++i) *page.image.Pixel(i, j) = 0;
  page.Recount();
  EXPECT_FALSE(page.Find(100, 40, &x, &y));
  ASSERT_TRUE(page.Find(40, 20, &x, &y)); // wider than high: column by column
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 230);
  // Even with room again, lists at least 100 x 40 skip the page unsearched.
  page.image.Fill(kFreeTexel);
  page.Recount();
  EXPECT_FALSE(page.Find(100, 40, &x, &y));
  EXPECT_FALSE(page.Find(120, 200, &x, &y));
  EXPECT_TRUE(page.Find(99, 200, &x, &y));
  EXPECT_TRUE(page.Find(200, 39, &x, &y));
  delete page.page;
}

TEST_F(LightmapTest, CompiledMapIsWrittenAndReadBack) {
  std::filesystem::create_directory(dir_.File("maps"));
  Build({Square(-1, -1, 21, 21, 0), Square(8, 8, 12, 12, 6)});
  CMaterial stone, tar, painted;
  stone.Nombre.Set("stone");
  tar.Nombre.Set("tar");
  painted.Nombre.Set("painted");
  MapMesh("floor", UpSquare(0, 0, 20, 20, 0), &stone);
  MapMesh("roof", Square(8, 8, 12, 12, 6), &tar);
  MapMesh("plain", UpSquare(30, 0, 40, 10, 0), &painted, NODO_NO_LIGHTMAP);
  Sun({0.3f, -1, 0.2f}, true);
  CBspMap map("maps/m.m3d");
  ASSERT_TRUE(calcular_mapas(&map, scene_.get(), Map(), floor_));
  // The lights of the map now live in its lightmaps.
  EXPECT_FALSE(static_cast<Luz*>(Map()->NextNodeOfClass(nullptr, CLASE_OBJ3D_LUZ)->obj3D)->activa);
  EXPECT_TRUE(std::filesystem::exists(dir_.File("maps/m.0001.LMAP1.tga")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("maps/m.0001.LMAP2.tga")));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("maps/m.m3d.ini")));
  ASSERT_NE(map.pages, nullptr);
  EXPECT_EQ(map.pages->texture, "m.0001.LMAP1.tga");
  int lit = 0, plain = 0;
  for (CTriLMap* l : map.lists) {
    if (l->LMap) {
      ++lit;
      EXPECT_EQ(l->Vert.obt_frmt(), VERT_LTEX2);
    } else {
      ++plain;
      // Lit at its corners instead: some light, the material's alpha.
      EXPECT_EQ(l->Vert.obt_frmt(), VERT_LTEX1);
      EXPECT_NE(l->Vert.VertLTEX1(0)->diffuse & 0xFFFFFF, 0u);
    }
  }
  EXPECT_EQ(lit, 2);
  EXPECT_EQ(plain, 1);
  CBspMap read("maps/m.m3d");
  ASSERT_EQ(read.LoadEMI("maps/m.emi", nullptr), 0);
  EXPECT_EQ(read.ListCount(), map.ListCount());
  ASSERT_NE(read.pages, nullptr);
  EXPECT_EQ(read.pages->texture, "m.0001.LMAP1.tga");
  // The floor's page: darker under the roof's shadow than in the open.
  CBMP page;
  ASSERT_EQ(page.Load("maps/m.0001.LMAP1.tga"), 0);
  int darkest = 255, brightest = 0;
  for (int j = 0; j < page.alto; ++j)
    for (int i = 0; i < page.ancho; ++i) {
      const int red = static_cast<int>(*page.Pixel(i, j) & 255);
      darkest = std::min(darkest, red);
      brightest = std::max(brightest, red);
    }
  EXPECT_LT(darkest, brightest / 2);
}

// The compiler lights the scenes as they were read: a world floor or a map
// scene that came from the scene cache is refused. It runs below normal
// priority until the map's files are written, and gives the priority back
// before it asks whether to end.
TEST_F(LightmapTest, CachedScenesAreRefusedAndTheWorkRunsBelowNormalPriority) {
  std::filesystem::create_directory(dir_.File("maps"));
  Build({Square(-1, -1, 21, 21, 0)});
  MapMesh("floor", UpSquare(0, 0, 20, 20, 0));
  Sun({0.3f, -1, 0.2f}, false);
  CBspMap map("maps/m.m3d");
  for (CEscena* cached : {scene_.get(), Map()}) {
    cached->ReadFromSM3 = 1;
    EXPECT_FALSE(calcular_mapas(&map, scene_.get(), Map(), floor_));
    cached->ReadFromSM3 = 0;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.File("maps/m.emi")));

  LogCapture log;
  static std::vector<bool> loweredAtTiming;
  loweredAtTiming.clear();
  SetDebugOutputHook([](const char* text, unsigned) {
    if (std::strstr(text, "calcular_mapas(): ") && std::strstr(text, " seg. ("))
      loweredAtTiming.push_back(IsThreadPriorityLowered());
  });
  ASSERT_TRUE(calcular_mapas(&map, scene_.get(), Map(), floor_));
  EXPECT_TRUE(std::filesystem::exists(dir_.File("maps/m.emi")));
  EXPECT_EQ(loweredAtTiming, std::vector<bool>{true}) << "still lowered when the time is logged, before the files are written";
  EXPECT_FALSE(IsThreadPriorityLowered());
}

// The sample level's compiled map reads and writes back unchanged.
TEST_F(M3DTest, SampleMapFileRoundTrips) {
  CopySample("Levels");
  LightmapSettings saved = MapLightSettings();
  MapLightSettings().use = true;
  MapLightSettings().calcLmap2 = true;
  // Written beside the original, so that every read finds the textures in
  // the same folder.
  const char* emi = "Levels/Menu/Map/Map3D.emi";
  const char* first = "Levels/Menu/Map/first.emi";
  const char* second = "Levels/Menu/Map/second.emi";
  CBspMap sample("Levels/Menu/Map/Map3D.m3d");
  ASSERT_EQ(sample.LoadEMI(emi, nullptr), 0);
  EXPECT_GT(sample.ListCount(), 4);
  ASSERT_NE(sample.pages, nullptr);
  ASSERT_NE(sample.pages->secundario, nullptr);
  int withPage = 0;
  for (const CTriLMap* l : sample.lists) withPage += l->LMap != nullptr;
  EXPECT_GT(withPage, 0);
  ASSERT_EQ(sample.SaveEMI(first), 0);
  CBspMap again("Levels/Menu/Map/Map3D.m3d");
  ASSERT_EQ(again.LoadEMI(first, nullptr), 0);
  ASSERT_EQ(again.SaveEMI(second), 0);
  EXPECT_TRUE(ReadWholeFile(dir_.File(second)) == ReadWholeFile(dir_.File(first)));
  MapLightSettings() = saved;
}
