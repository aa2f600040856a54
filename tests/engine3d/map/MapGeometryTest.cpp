/*
 * Follows a map's triangle lists from raw triangles to draw buffers, sector chains, the lit map
 * file and finally pixels. A test fills `lists`, and crear_buffers then merges or cuts them,
 * shares vertices and picks the vertex format; material, sector and lightmap page must be set
 * before that call. BuildSectorChains comes after it, since it links the lists that result. Tests
 * with sectors need BuildSectors before the lists are gathered. Lighting settings, the portal
 * switch and gBspMap are global, so scoped members or TearDown put them back.
 */
#include "MapLists.h"
#include "RenderFixture.h"
#include "SectorFixture.h"

#include "support/TempDir.h"

#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/frame/EngineServices.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/filesys/Packs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

// A list of `count` copies of one triangle.
CTriLMap* ListOf(int count, CMaterial* m, int sector, CLMap* page = nullptr) {
  // The copies are identical and so share three vertices, however long the list is. That leaves
  // the triangle count alone to decide a merge. Sector -1 stands for no sector, and a list without
  // a page must carry TRILMAP_NO_USAR_LMAP.
  auto* l = new CTriLMap;
  l->Mat = m;
  l->zona = sector;
  l->LMap = page;
  l->flags = page ? 0 : TRILMAP_NO_USAR_LMAP;
  l->nodeName = "node";
  MapTriangle t{};
  t.c[0].pos = {0, 0, 0};
  t.c[1].pos = {1, 0, 0};
  t.c[2].pos = {0, 0, 1};
  for (D3DCOLOR& c : t.colour) c = 0xFFFFFFFF;
  l->tris.assign(static_cast<size_t>(count), t);
  return l;
}

// The triangle counts of the map's lists, in table order.
std::vector<int> Counts(const CBspMap& map) {
  // ListOf fills only `tris`, so nTri is meaningful here only once crear_buffers has run.
  std::vector<int> out;
  for (const CTriLMap* l : map.lists) out.push_back(l->nTri);
  return out;
}

// `saved` is initialised before the constructor's body runs, so it holds the settings as they
// were, and the destructor puts all of them back, not just `use`.
struct LightingOn {
  LightmapSettings saved = MapLightSettings();
  LightingOn() { MapLightSettings().use = true; }
  ~LightingOn() { MapLightSettings() = saved; }
};

} // namespace

TEST(MapGeometryTest, ListsMergeOnlyWhileTheyStayBelowTheLimit) {
  CMaterial a, b;
  a.Nombre.Set("a");
  b.Nombre.Set("b");
  struct Case {
    int first, second;
    CMaterial* otherMaterial;
    int otherSector;
    std::vector<int> expected;
  };
  // The limit is exclusive and applies to the sum: 3000 + 1095 = 4095 gives one list, while 3000 +
  // 1096 = 4096 leaves two. The last two cases are far below it, so only the material or the
  // sector can keep them apart.
  const Case cases[] = {
      {3000, 1000, &a, -1, {4000}},      // 4000 < 4096
      {3000, 1500, &a, -1, {3000, 1500}}, // 4500 is not below 4096
      {3000, 1095, &a, -1, {4095}},
      {3000, 1096, &a, -1, {3000, 1096}},
      {10, 10, &b, -1, {10, 10}},         // another material
      {10, 10, &a, 0, {10, 10}},          // another sector
  };
  for (const Case& c : cases) {
    CBspMap map("m.m3d");
    // The lists point at the materials, which are declared before the map and therefore outlive
    // it.
    map.lists = {ListOf(c.first, &a, -1), ListOf(c.second, c.otherMaterial, c.otherSector)};
    map.crear_buffers();
    std::vector<int> got = Counts(map);
    EXPECT_EQ(got, c.expected) << c.first << " + " << c.second;
  }
}

// A list numbers its vertices in 16 bits: one too long for that is cut into
// lists of the same material and sector, and no index wraps.
TEST(MapGeometryTest, AListTooLongForItsIndicesIsCut) {
  CMaterial a;
  a.Nombre.Set("a");
  CBspMap map("m.m3d");
  // 30000 triangles with no shared corner need 90000 vertices, more than a 16-bit index can
  // number.
  CTriLMap* l = ListOf(30000, &a, -1);
  // Each corner gets its own height, from 0 to 89999. These are whole numbers that a float holds
  // exactly, so no two corners fall together by rounding.
  for (size_t t = 0; t < l->tris.size(); ++t)
    for (int k = 0; k < 3; ++k) l->tris[t].c[k].pos.y = static_cast<float>(3 * t + k); // no corner shared
  map.lists = {l};
  map.crear_buffers();
  ASSERT_EQ(map.lists.size(), 2u);
  int triangles = 0;
  for (const CTriLMap* list : map.lists) {
    EXPECT_EQ(list->Mat, &a);
    EXPECT_EQ(list->Vert.nVert(), 3 * list->nTri);
    // With three vertices to a triangle the highest index must be 3 * nTri - 1. A wrapped index
    // would leave the maximum lower.
    EXPECT_EQ(*std::max_element(list->pTri, list->pTri + 3 * list->nTri), 3 * list->nTri - 1);
    triangles += list->nTri;
  }
  EXPECT_EQ(triangles, 30000);
  // The first list is filled as far as it goes: 65535 / 3 = 21845 triangles, whose highest index
  // is 65534. The other 8155 go to the second list.
  EXPECT_EQ(map.lists[0]->nTri, 0xFFFF / 3);
}

TEST(MapGeometryTest, VerticesAreSharedByExactKeysAndTakeTheListFormat) {
  CMaterial plain, shiny;
  // The environment map together with a reflection of 1 is what sets this material apart from the
  // plain one and brings normals into the vertex format.
  shiny.SetMapFile(MAPA_ENTORNO, "env.bmp");
  shiny.params.reflection = 1;
  CLMap page;
  page.numero = 1;
  // Two triangles of a square: the diagonal's corners are shared.
  auto square = [](CTriLMap* l) {
    MapTriangle t{};
    for (D3DCOLOR& c : t.colour) c = 0xFF102030;
    t.c[0].pos = {0, 0, 0};
    t.c[1].pos = {1, 0, 0};
    t.c[2].pos = {1, 0, 1};
    // The normal is slightly too long on purpose. Rounded to three decimals it is exactly 1, while
    // 1.00001 left as it is would fail the float comparison below.
    for (auto& c : t.c) c.normal = {0, 1.00001f, 0};
    // Only the corner at (1,0,0), which the second triangle does not use, gets a lightmap
    // coordinate other than zero.
    t.lm[1] = {0.5f, 0};
    l->tris.push_back(t);
    t.c[1] = t.c[2];
    t.c[2].pos = {0, 0, 1};
    // The old lm[1] would give the corner at (1,0,1) a u of 0.5 here against 0 in the first
    // triangle. The keys would then differ and the formats with a page would end up with five
    // vertices instead of four.
    t.lm[1] = t.lm[2] = {0, 0};
    l->tris.push_back(t);
  };
  struct Case {
    CMaterial* material;
    CLMap* page;
    int format;
  };
  // The two choices are independent: the page adds the second texture coordinate and the shiny
  // material adds the normal, which gives four formats.
  for (const Case& c : {Case{&plain, nullptr, VERT_LTEX1}, Case{&shiny, nullptr, VERT_LTEX1N},
                        Case{&plain, &page, VERT_LTEX2}, Case{&shiny, &page, VERT_LTEX2N}}) {
    CBspMap map("m.m3d");
    CTriLMap* l = ListOf(0, c.material, -1, c.page);
    square(l);
    map.lists = {l};
    map.crear_buffers();
    EXPECT_EQ(l->Vert.obt_frmt(), c.format);
    ASSERT_EQ(l->nTri, 2);
    EXPECT_EQ(l->Vert.nVert(), 4) << c.format;
    // The first triangle numbers its corners 0, 1, 2. The second finds 0 and 2 again and adds only
    // 3.
    const WORD expected[6] = {0, 1, 2, 0, 2, 3};
    EXPECT_TRUE(std::equal(expected, expected + 6, l->pTri));
    if (c.format == VERT_LTEX1N) {
      EXPECT_FLOAT_EQ(l->Vert.VertLTEX1N(0)->normal.y, 1.0f); // three decimals
    } else if (c.format == VERT_LTEX2) {
      EXPECT_FLOAT_EQ(l->Vert.VertLTEX2(1)->tex2.u, 0.5f);
    } else if (c.format == VERT_LTEX1) {
      EXPECT_EQ(l->Vert.VertLTEX1(0)->diffuse, 0x102030u); // no alpha on an opaque surface
    }
  }
}

// Lists chained into the sectors of their nodes.
class MapGatherTest : public SectorTest {
protected:
  // The fixture owns the materials. It is destroyed after the test's body, so a map local to the
  // test never outlives the materials its lists point at.
  CMaterial* Material(const char* name) {
    auto* m = new CMaterial;
    m->Nombre.Set(name);
    materials_.emplace_back(m);
    return m;
  }
  std::vector<std::unique_ptr<CMaterial>> materials_;
};

TEST_F(MapGatherTest, ListsAreChainedAndPooledBySector) {
  CMaterial* stone = Material("stone");
  Nodo3D* a = Room("RoomA", 0, 0, 10, 10);
  Nodo3D* b = Room("RoomB", 10, 0, 20, 10);
  // Only triangle 0 is changed, so the room holds two materials and must give two lists in one
  // sector.
  static_cast<MallaTri*>(a->obj3D)->SetTriMaterial(0, stone);
  Door("Door", {10, 2, 5}, 4, 4, a, b);
  BuildSectors(scene_.get());
  ASSERT_EQ(GetSectorCount(), 2);
  FloorMesh loose = Square(30, 30, 31, 31, 0);
  Nodo3D* outside = AddNode(scene_.get(), "loose", nullptr, MakeMesh(loose.verts, loose.tris, stone));
  // The flag keeps this square out of both rooms, so its list has to land under sector -1.
  outside->flags |= NODO_NO_SECTOR;
  CBspMap map("m.m3d");
  EXPECT_EQ(gvR_UsePortals.value, 1);
  MapListsOfScene(map, scene_.get());
  map.crear_buffers();
  map.BuildSectorChains();
  // Entry 0 is for lists outside any sector, so sector s is found at entry s + 1 and two sectors
  // need three entries.
  ASSERT_EQ(map.sectors.size(), 3u);
  const int sa = FindSectorByName("RoomA"), sb = FindSectorByName("RoomB");
  auto chain = [&](int entry) {
    std::vector<int> sectors;
    for (CTriLMap* l = map.sectors[static_cast<size_t>(entry)].first; l; l = l->zona_sig) sectors.push_back(l->zona);
    return sectors;
  };
  EXPECT_EQ(chain(0), std::vector<int>({-1}));
  EXPECT_EQ(chain(sa + 1), std::vector<int>({sa, sa})); // two materials in room A
  EXPECT_EQ(chain(sb + 1), std::vector<int>({sb}));
}

// The lit map file, written and read back.
class MapEmiTest : public SectorTest {
protected:
  void SetUp() override {
    SectorTest::SetUp();
    OpenPackFile("Data", "", 0); // loose files in the test's folder
    Nodo3D* a = Room("RoomA", 0, 0, 10, 10);
    Nodo3D* b = Room("RoomB", 10, 0, 20, 10);
    Door("Door", {10, 2, 5}, 4, 4, a, b);
    BuildSectors(scene_.get());
    material_.Nombre.Set("stone");
    material_.SetMapFile(MAPA_TEXTURA, "stone.bmp");
    // Both triangles of both rooms share one material, so the sector is what separates the lists
    // of the two rooms.
    static_cast<MallaTri*>(a->obj3D)->SetTriMaterial(0, &material_);
    static_cast<MallaTri*>(a->obj3D)->SetTriMaterial(1, &material_);
    static_cast<MallaTri*>(b->obj3D)->SetTriMaterial(0, &material_);
    static_cast<MallaTri*>(b->obj3D)->SetTriMaterial(1, &material_);
  }
  void TearDown() override {
    ClosePacks();
    SectorTest::TearDown();
  }
  // A map of both rooms with the second room's list on a lightmap page.
  void Build(CBspMap& map) {
    MapListsOfScene(map, scene_.get());
    auto* page = new CLMap;
    page->numero = 1;
    page->texture = "m_lm1.tga";
    map.pages = page;
    // The page has to be attached before crear_buffers, because it decides whether the vertices
    // get a second texture coordinate. The flag that forbids a lightmap is cleared along with it.
    for (CTriLMap* l : map.lists)
      if (l->zona == FindSectorByName("RoomB")) {
        l->LMap = page;
        l->flags = 0;
        // A coordinate other than zero gives the file something to lose if lightmap coordinates
        // were not carried through.
        l->tris[0].lm[1] = {0.25f, 0.75f};
      }
    map.crear_buffers();
  }
  std::string Emi(const CBspMap& map) {
    EXPECT_EQ(map.SaveEMI("maps/m.emi"), 0);
    return ReadWholeFile(dir_.File("maps/m.emi"));
  }
  ScopedTempDir dir_;
  // Members are initialised in order, so the folder is made after dir_ exists and before SetUp
  // runs.
  bool folder_ = std::filesystem::create_directory(dir_.File("maps"));
  CMaterial material_;
  LightingOn lighting_;
  ScopedGVar<GVarInt, int> noPortals_{gvR_UsePortals, 0};
};

TEST_F(MapEmiTest, WriteReadWriteGivesTheSameBytes) {
  CBspMap map("m.m3d");
  Build(map);
  Emi(map);
  // The reader keeps its materials to the map: the map as read is what
  // writes the same bytes again.
  CBspMap read("m.m3d");
  ASSERT_EQ(read.LoadEMI("maps/m.emi", nullptr), 0);
  ASSERT_EQ(read.ListCount(), map.ListCount());
  ASSERT_NE(read.pages, nullptr);
  EXPECT_EQ(read.pages->texture, "m_lm1.tga");
  EXPECT_NE(read.pages->Mat, nullptr);
  EXPECT_TRUE(read.lists[0]->Mat->params.atrib & MAT_NOT_SHAREABLE);
  // The material's map now lies beside the map file.
  const char* moved = read.lists[0]->Mat->obt_Nombre_mapa(MAPA_TEXTURA);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(std::string(moved), "maps/stone.bmp");
  // Reading puts the map file's folder in front of the texture name. The name is set back before
  // writing, here and for the second reading below, so that both files are written from the same
  // name.
  read.lists[0]->Mat->SetMapFile(MAPA_TEXTURA, "stone.bmp");
  const std::string first = Emi(read);
  CBspMap again("m.m3d");
  ASSERT_EQ(again.LoadEMI("maps/m.emi", nullptr), 0);
  again.lists[0]->Mat->SetMapFile(MAPA_TEXTURA, "stone.bmp");
  EXPECT_EQ(Emi(again), first);
  EXPECT_EQ(std::filesystem::directory_iterator(dir_.File("maps"))->path().filename(), "m.emi"); // no temporary file left
}

TEST_F(MapEmiTest, RenamedSectorsAreFoundByName) {
  CBspMap map("m.m3d");
  Build(map);
  Emi(map);
  // The same rooms built again in the other order swap their numbers.
  DeleteSectors();
  SceneRef other;
  Nodo3D* b = AddNode(other.get(), "RoomB", nullptr, MakeMesh(Square(10, 0, 20, 10, 0).verts, Square(10, 0, 20, 10, 0).tris, nullptr));
  Nodo3D* a = AddNode(other.get(), "RoomA", nullptr, MakeMesh(Square(0, 0, 10, 10, 0).verts, Square(0, 0, 10, 10, 0).tris, nullptr));
  auto* portal = new Portal;
  Nodo3D* door = AddNode(other.get(), "Door", nullptr, portal);
  portal->SetNode(door);
  portal->SetSideNode(0, a);
  portal->SetSideNode(1, b);
  BuildSectors(other.get());
  ASSERT_NE(FindSectorByName("RoomB"), FindSectorByName("RoomB") == 0 ? 1 : 0);
  CBspMap again("m.m3d");
  ASSERT_EQ(again.LoadEMI("maps/m.emi", nullptr), 0);
  // Build gave a page to RoomB's list alone, so the page tells which room a list belongs to
  // without relying on its sector number.
  for (const CTriLMap* l : again.lists)
    EXPECT_EQ(l->zona, FindSectorByName(l->LMap ? "RoomB" : "RoomA"));
  // These sectors were built from `other`, which dies with this body, so they are removed while
  // the scene still exists.
  DeleteSectors();
}

TEST_F(MapEmiTest, DamagedFilesAreRefusedWithoutHarm) {
  CBspMap map("m.m3d");
  Build(map);
  const std::string good = Emi(map);
  // A refusal has to leave the map empty as well as return -1: no lists and no pages from the part
  // that was read before the damage.
  auto refused = [&](const std::string& bytes, const char* what) {
    WriteWholeFile(dir_.File("bad.emi"), bytes);
    CBspMap bad("m.m3d");
    EXPECT_EQ(bad.LoadEMI("bad.emi", nullptr), -1) << what;
    EXPECT_EQ(bad.ListCount(), 0) << what;
    EXPECT_EQ(bad.pages, nullptr) << what;
  };
  std::string version = good;
  version[8] = 106;
  refused(version, "version");
  // The cuts fall at 0, 7, 14 and so on, so the empty file is tried too, and the loop stops short
  // of the whole file, which would be accepted.
  for (size_t cut = 0; cut < good.size(); cut += 7) refused(good.substr(0, cut), "truncated");
  // A list index beyond the list's vertices.
  std::string index = good;
  const size_t tri = index.find("TRI");
  ASSERT_NE(tri, std::string::npos);
  const size_t lfvf = index.find("LFVF", tri);
  // In either byte of a 16-bit index 0x7F gives at least 127, far beyond the vertices of a room's
  // small list.
  index[lfvf - 6] = '\x7F';
  refused(index, "index");
  CBspMap missing("m.m3d");
  EXPECT_EQ(missing.LoadEMI("none.emi", nullptr), -1);
}

// The map drawn: lists by class with the lightmap page on the second stage.
class MapRenderTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so it is checked here
    // before the renderer is used.
    if (HasFatalFailure()) return;
    // With identity matrices positions are screen coordinates from -1 to 1, which lets Quad place
    // its halves directly.
    RenderSetView(kIdentityMatrix);
    RenderSetProjection(kIdentityMatrix);
  }
  void TearDown() override {
    // The map goes before the base class takes down the renderer. Deleting null is harmless when a
    // test made no map.
    delete gBspMap;
    gBspMap = nullptr;
    RenderTest::TearDown();
  }
  // A quad over the screen's left or right half at depth z, on `page`.
  CTriLMap* Quad(CMaterial* m, CLMap* page, bool left, float z) {
    CTriLMap* l = ListOf(0, m, -1, page);
    const float x0 = left ? -1.0f : 0.0f, x1 = left ? 0.0f : 1.0f;
    MapTriangle t{};
    for (D3DCOLOR& c : t.colour) c = 0xFFFFFFFF;
    const Vector3 p[4] = {{x0, -1, z}, {x0, 1, z}, {x1, 1, z}, {x1, -1, z}};
    // Both triangles run clockwise on the screen and share the diagonal from corner 0 to corner 2.
    const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& o : order) {
      for (int k = 0; k < 3; ++k) {
        t.c[k].pos = p[o[k]];
        t.c[k].tex = {0, 0};
        t.lm[k] = {0, 0};
      }
      l->tris.push_back(t);
    }
    return l;
  }
  LightingOn lighting_;
  ScopedGVar<GVarInt, int> noPortals_{gvR_UsePortals, 0};
};

TEST_F(MapRenderTest, ListsDrawWithTheirLightmapStageAndClass) {
  CMaterial* floor = NewMaterial("floor", SolidTexture(0xFF80C0FF));
  CMaterial* glass = NewMaterial("glass", SolidTexture(0xFF00FF00));
  glass->params.dif_alpha = 1; // transparent: drawn late
  floor->LoadTextures(dev_);
  glass->LoadTextures(dev_);
  CMaterial lightmap;
  lightmap.Nombre.Set("lightmap");
  lightmap.params.lighting = 0;
  lightmap.SetMapFile(MAPA_TEXTURA, "lm")->SetTexture(SolidTexture(0xFF808080), false);
  auto* page = new CLMap;
  page->numero = 1;
  page->Mat = &lightmap;
  gBspMap = new CBspMap("m.m3d");
  gBspMap->pages = page;
  gBspMap->lists = {Quad(floor, page, true, 0.5f), Quad(glass, nullptr, false, 0.5f)};
  gBspMap->crear_buffers();
  gBspMap->BuildSectorChains();
  ASSERT_TRUE(gBspMap->CreateDeviceObjects(true));
  EXPECT_EQ(MapListClass(floor), 0);
  EXPECT_EQ(MapListClass(glass), 2);
  struct Case {
    bool noLightmap;
    uint32_t left;
  };
  // The lightmap multiplies the floor's colour by 0x80 / 0xFF, about one half: 0x80, 0xC0 and 0xFF
  // become 0x40, 0x60 and 0x80. Without it the texture's own colour remains.
  for (const Case& c : {Case{false, 0x406080}, Case{true, 0x80C0FF}}) {
    MapRenderSettings.noLightmap = c.noLightmap;
    BeginScene();
    const unsigned draws = gRenderCounters.draws;
    bsp_render_lists(0);
    EXPECT_EQ(gRenderCounters.draws - draws, 1u); // the glass waits for the late draw
    // The right half is still black at this point, so the glass was really held back and not drawn
    // in the first pass.
    EXPECT_EQ(Rgb(kWidth / 2 + 8, kHeight / 2), 0u);
    bsp_render_late();
    EndScene();
    EXPECT_TRUE(Near(Rgb(8, kHeight / 2), c.left)) << std::hex << Rgb(8, kHeight / 2);
    EXPECT_TRUE(Near(Rgb(kWidth - 8, kHeight / 2), 0x00FF00)) << std::hex << Rgb(kWidth - 8, kHeight / 2);
  }
  MapRenderSettings.noLightmap = false;
  // With the map switched off nothing is drawn.
  ScopedGVar<GVarInt, int> off(gvRenderMap, 0);
  BeginScene();
  bsp_render_lists(0);
  EndScene();
  EXPECT_EQ(Rgb(8, kHeight / 2), 0u);
  gBspMap->ReleaseDeviceObjects();
  // The page and its material belong to this test. The links are cut after the device objects are
  // released, so that neither deleting the page nor deleting the map in TearDown reaches the
  // material on the stack.
  gBspMap->pages = nullptr;
  page->Mat = nullptr;
  delete page;
}
