// The engine world on the sample map: dummies taken from the map and cached
// in a .dum file, the cache read back and rebuilt when damaged, the world
// queries over the dummies, and the model handle on a sample model.
#include "M3DFixture.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/world/EngineCommandFile.h"
#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "support/LogCapture.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace m3d;

constexpr char kMap[] = "Levels/Menu/Map/Map3D.m3d";
constexpr char kDum[] = "Levels/Menu/Map/Map3D.dum";

std::vector<std::string> Names(const WorldDummy* d) {
  std::vector<std::string> out;
  for (; d; d = d->Next) out.push_back(d->Name.Str());
  return out;
}

// The dummies of the sample map in map order: the world dummies (the ones
// the .dum cache keeps) first.
std::vector<std::string> SampleMapDummies() {
  return {"DM_Start", "DM_Exit", "DM_2dMap0", "DM_2dMap1", "DM_Track0_0", "DM_Track0_1", "DM_Track0_2",
          "DM_Track0_3", "DM_Track1_0", "DM_Track1_1", "DM_Track1_2", "DM_Track1_3", "DM_Track2_0", "DM_Track2_1",
          "DM_Track2_2", "DM_Camera_01", "DM_Camera_02", "DM_Camera_03", "DM_Marker_01", "DM_Marker_02",
          "DM_Marker_03", "DM_Element_Fan_1", "DM_Element_Fan_2", "DM_NPC_Repos_Sample_1", "DM_NPC_Repos_Sample_2",
          "DM_PointGraph2DAI", "DM_Item_01", "DM_Item_02", "DM_Item_03", "DM_Item_04", "DM_Element_FXLighting_1",
          "DM_Element_FXFireDrop_1", "DM_Element_FXLensFlare_1", "DM_Element_TempleYakuzzi_00",
          "DM_Element_OrbitBoyaController", "DM_Element_OrbitBoya0_00", "DM_Element_OrbitBoya0_01",
          "DM_Element_OrbitBoya1_10", "DM_Element_OrbitBoya1_11", "DM_Element_MentalControllerMainFX",
          "DM_Element_MentalController_0", "DM_Element_MentalController_1", "DM_Element_MentalController_2",
          "DM_Element_MentalController_3", "DM_Element_MentalController_4", "DM_Element_MentalController_5",
          "DM_Element_MentalController_6", "DM_Element_MentalController_7", "DM_Element_MentalController_8"};
}

void DeleteChain(WorldDummy* d) {
  if (!d) return;
  d->DeleteChain();
  delete d;
}

// What the running world holds of its map, to the bit: the dummies, the
// sectors' boxes, the floor's collision meshes and quads, and the nodes of
// the floor scene. Cache slots and planes are left out: each run fills them.
class WorldState {
 public:
  static std::vector<std::string> Of(CMundo* world) {
    WorldState s;
    for (const WorldDummy* d = world->GetFirstDummy(); d; d = d->Next) {
      s.Line("dummy %s", d->Name.Str()).Point(d->Position).Point(d->Rotation);
      for (int i = 0; d->UserProp && i < d->UserProp->GetNumLines(); ++i) s.Line("  %s", d->UserProp->GetLine(i));
    }
    for (int i = 0; i < GetSectorCount(); ++i)
      s.Line("sector %s %d", GetSectorName(i), Zonas[i]->hasBox).Point(Zonas[i]->box.min).Point(Zonas[i]->box.max);
    if (Suelo* floor = world->obtSuelo()) s.Floor(*floor);
    for (Nodo3D* n = world->GetFloorScene()->primero; n; n = n->sig) {
      s.Line("node %s %x %x", n->Name(), n->flags, n->clase_obj3D());
      for (const auto& row : n->world.m) s.Point(Vector3{row[0], row[1], row[2]});
      if (n->clase_obj3D() == CLASE_OBJ3D_LUZ) s.Line("  sector %d", static_cast<Luz*>(n->obj3D)->sector);
    }
    return s.lines_;
  }

 private:
  WorldState& Line(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char text[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lines_.push_back(text);
    return *this;
  }
  WorldState& Point(const Vector3& p) {
    uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    lines_.back() += " " + std::to_string(bits[0]) + " " + std::to_string(bits[1]) + " " + std::to_string(bits[2]);
    return *this;
  }
  void Mesh(const Alturas& a, const CCollideMesh& m) {
    Line("mesh %d %d %d %d %d %d", static_cast<int>(&m - a._CollideMesh1), m.Refs, m.Flags, m.Sector, m.Param,
         m.OutSector)
        .Point(m.Extens.min)
        .Point(m.Extens.max);
    for (int i = 0; i < m.Vert.n; ++i) Line("  v").Point(m.Vert.p[i]);
    for (int i = 0; i < m.Tri.n; ++i) {
      const TriColision& t = m.Tri.p[i];
      Line("  t %d %d %d %x", t.v[0], t.v[1], t.v[2], t.flags);
    }
  }
  void Quad(const Alturas& a, const CuadColision* list) {
    for (; list; list = list->Next) {
      Line("quad %d %u %a %a %a %a", list->Mesh ? static_cast<int>(list->Mesh - a._CollideMesh1) : -1000, list->dwParam,
           list->MaxY, list->MinY, list->GapTop, list->GapBottom);
      for (int i = 0; i < list->tri.n; ++i) lines_.back() += " " + std::to_string(list->tri.p[i]);
    }
  }
  void Floor(const Suelo& floor) {
    const Alturas& a = floor.alturas;
    Line("floor %d %d %d", floor.NumNodosX, floor.NumNodosZ, floor.CollideTri)
        .Point(floor.Extens.min)
        .Point(floor.Extens.max)
        .Point(floor.Dim)
        .Point(floor.CollideExt.min)
        .Point(floor.CollideExt.max);
    Line("grid %d %d %a %a %a %a", a.NumX, a.NumZ, a.TamX, a.TamZ, a.InvX, a.InvZ).Point(a.Min).Point(a.Max).Point(a.Dim);
    Mesh(a, a.CollideMesh1);
    Mesh(a, a.CollideMesh2);
    for (int i = 0; i <= GetSectorCount(); ++i) {
      Mesh(a, a._CollideMesh1[i]);
      Mesh(a, a._CollideMesh2[i]);
    }
    for (int i = 0; i < a.cuads.n; ++i) Quad(a, &a.cuads.p[i]);
    Quad(a, a.outQuad);
  }
  std::vector<std::string> lines_;
};

// The first line where two states part, or "" when they agree.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return "line " + std::to_string(i) + ":\n  " + a[i] + "\n  " + b[i];
  if (a.size() != b.size()) return "lines: " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  return "";
}

class EngineWorldTest : public M3DTest {
 protected:
  void SetUp() override {
    M3DTest::SetUp();
    CopySample("Levels");
    CopySample("Models");
    MapLightSettings() = LightmapSettings{};
  }
  void TearDown() override {
    delete gMundo;
    gMundo = nullptr;
    models_delete_all();
    MapLightSettings() = saved_;
    // The shared materials the sample's maps and sprites brought in go as
    // they go at a level's end.
    ListaMat.DeleteAll();
    M3DTest::TearDown();
  }
  CMundo* LoadMap() {
    delete gMundo;
    gMundo = new CMundo;
    gMundo->LoadFloor(kMap, Vector3{1, 1, 1});
    return gMundo;
  }
  // Level settings that read the map's prepared scene from its cache.
  static void UseLightmaps(bool on) {
    WriteWholeFile("lightmaps.ini", std::string("[mapa_sombras]\nusar = ") + (on ? "1" : "0") +
                                        "\ndlg = 0\ncalcular = 0\n");
    ReadLevelIni("lightmaps", ".ini");
  }
  LogCapture log_;
  const LightmapSettings saved_ = MapLightSettings();
};

TEST_F(EngineWorldTest, DummyCacheRoundTripsWithItsLayout) {
  WorldDummy* first = WorldDummy::FromValues("DM_A", Vector3{1, 2, 3}, Vector3{0.5f, 0, -1});
  first->Next = WorldDummy::FromValues("DM_B", Vector3{-4, 5, 6}, Vector3{0, 0, 0});
  first->Next->UserProp = new CArchINI;
  first->Next->UserProp->AddLine("[Trigger]", -1);
  first->Next->UserProp->AddLine("Radius = 7.5", -1);
  ASSERT_TRUE(Save_DUM(kMap, first));
  EXPECT_FALSE(std::filesystem::exists(std::string(kDum) + ".tmp"));
  const std::string bytes = ReadWholeFile(kDum);
  ASSERT_GT(bytes.size(), 20u);
  int32_t head[4];
  std::memcpy(head, bytes.data(), sizeof head);
  EXPECT_EQ(bytes.substr(0, 4), std::string("DUM\0", 4));
  EXPECT_EQ(head[1], static_cast<int32_t>(bytes.size() - 8));
  EXPECT_EQ(head[2], 1) << "version";
  EXPECT_EQ(head[3], 2) << "count";
  // First record: flag 1, name length with its zero, the name, six floats,
  // no properties; the file ends with the 0 after the last record.
  int32_t flag, length;
  std::memcpy(&flag, bytes.data() + 16, 4);
  std::memcpy(&length, bytes.data() + 20, 4);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(bytes.substr(24, 5), std::string("DM_A\0", 5));
  float values[6];
  std::memcpy(values, bytes.data() + 29, sizeof values);
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(values[5], -1);
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\0\0\0\0", 4));

  WorldDummy* read = nullptr;
  ASSERT_TRUE(Load_DUM(kMap, &read));
  EXPECT_EQ(Names(read), (std::vector<std::string>{"DM_A", "DM_B"}));
  EXPECT_EQ(read->Rotation.x, 0.5f);
  EXPECT_EQ(read->Next->Position.x, -4);
  EXPECT_EQ(read->UserProp, nullptr);
  ASSERT_NE(read->Next->UserProp, nullptr);
  EXPECT_EQ(read->Next->UserProp->ReadFloat("Trigger", "Radius", 0), 7.5f);
  DeleteChain(read);
  DeleteChain(first);
}

TEST_F(EngineWorldTest, DamagedDummyCachesAreRefusedWithAMessage) {
  WorldDummy* first = WorldDummy::FromValues("DM_A", Vector3{1, 2, 3}, Vector3{0, 0, 0});
  first->Next = WorldDummy::FromValues("DM_B", Vector3{4, 5, 6}, Vector3{0, 0, 0});
  ASSERT_TRUE(Save_DUM(kMap, first));
  DeleteChain(first);
  const std::string good = ReadWholeFile(kDum);
  auto withInt = [&](size_t at, int32_t v) {
    std::string b = good;
    std::memcpy(&b[at], &v, 4);
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"other version", withInt(8, 2)},
      {"count too high", withInt(12, 3)},
      {"huge name", withInt(20, 0x7FFFFFFF)},
  };
  for (const auto& c : cases) {
    WriteWholeFile(kDum, c.bytes);
    WorldDummy* read = reinterpret_cast<WorldDummy*>(1);
    EXPECT_FALSE(Load_DUM(kMap, &read)) << c.what;
    EXPECT_EQ(read, nullptr) << c.what;
  }
  std::filesystem::remove(kDum);
  WorldDummy* read = nullptr;
  EXPECT_FALSE(Load_DUM(kMap, &read));
  EXPECT_TRUE(log_.Contains("File not found: Levels/Menu/Map/Map3D.dum"));
}

TEST_F(EngineWorldTest, MapDummiesLeaveTheSceneAndAreCached) {
  CMundo* world = LoadMap();
  ASSERT_NE(world->GetFloorModel(), nullptr);
  EXPECT_EQ(Names(world->GetFirstDummy()), SampleMapDummies());
  EXPECT_EQ(world->GetFirstDummy()->Position.x, 200);
  EXPECT_EQ(world->GetFirstDummy()->Position.z, 500) << "the file's Z-up point (200 500 0)";
  EXPECT_EQ(world->FindFloorModelNode("DM_Start"), nullptr) << "the node became a dummy";
  EXPECT_NE(world->FindFloorModelNode("SectorA"), nullptr);
  EXPECT_TRUE(log_.Contains("World Dummies: 15"));
  // No camera in the map: the default camera looks at the origin.
  EXPECT_EQ(world->GetCamera(), &world->camera);
  EXPECT_EQ(world->camera.position.z, -240);

  WorldDummy* cached = nullptr;
  ASSERT_TRUE(Load_DUM(kMap, &cached));
  const std::vector<std::string> all = SampleMapDummies();
  EXPECT_EQ(Names(cached), std::vector<std::string>(all.begin(), all.begin() + 15)) << "the 15 world dummies";
  DeleteChain(cached);
}

TEST_F(EngineWorldTest, CachedMapReadsItsDummiesBackAndRebuildsADamagedCache) {
  UseLightmaps(true);
  LoadMap();  // from the source: writes the scene cache and the dummies
  ASSERT_TRUE(std::filesystem::exists("Levels/Menu/Map/Map3D.SM3"));
  LoadMap();
  EXPECT_TRUE(gMundo->GetFloorScene()->ReadFromSM3);
  EXPECT_EQ(Names(gMundo->GetFirstDummy()), SampleMapDummies());
  EXPECT_EQ(gMundo->GetFirstDummy()->Position.x, 200);

  const std::string whole = ReadWholeFile(kDum);
  WriteWholeFile(kDum, whole.substr(0, whole.size() - 10));
  LoadMap();
  UseLightmaps(false);
  EXPECT_TRUE(log_.Contains("ERROR: Damaged dummy cache"));
  EXPECT_EQ(Names(gMundo->GetFirstDummy()), SampleMapDummies());
  EXPECT_EQ(ReadWholeFile(kDum), whole) << "the cache is written again from the map";
}

// A map read from its caches plays in the world that the load which wrote
// them built; so does one whose collision or dummy file is gone, read from
// the map again.
TEST_F(EngineWorldTest, ACachedMapHoldsWhatTheLoadThatBuiltItHeld) {
  UseLightmaps(true);
  LoadMap();
  ASSERT_FALSE(gMundo->GetFloorScene()->ReadFromSM3);
  ASSERT_NE(gMundo->obtSuelo(), nullptr);
  const std::vector<std::string> built = WorldState::Of(gMundo);
  // Without its collision or dummy file the cached scene is dropped for the
  // map; without the scene cache the map is read at once.
  const struct {
    const char* removed;
    bool cached, reread;
  } cases[] = {{nullptr, true, false},
               {"Levels/Menu/Map/Map3D.amc", false, true},
               {"Levels/Menu/Map/Map3D.dum", false, true},
               {"Levels/Menu/Map/Map3D.SM3", false, false}};
  for (const auto& c : cases) {
    const char* what = c.removed ? c.removed : "every cache";
    if (c.removed) ASSERT_TRUE(std::filesystem::remove(c.removed)) << what;
    LogCapture::Lines().clear();
    LoadMap();
    EXPECT_EQ(gMundo->GetFloorScene()->ReadFromSM3 != 0, c.cached) << what;
    EXPECT_EQ(log_.Contains("WARN: Rebuilding the map from"), c.reread) << what;
    EXPECT_EQ(FirstDifference(built, WorldState::Of(gMundo)), "") << what;
  }
  UseLightmaps(false);
}

TEST_F(EngineWorldTest, DummySearchByNameAndPattern) {
  LoadMap();
  WorldNodeInfo info;
  const struct {
    const char* filter;
    bool wildcard;
    std::vector<std::string> found;
  } cases[] = {
      {"dm_marker*", true, {"DM_Marker_01", "DM_Marker_02", "DM_Marker_03"}},
      {"DM_MARKER*", true, {"DM_Marker_01", "DM_Marker_02", "DM_Marker_03"}},
      {"dm_start", false, {"DM_Start"}},
      {"dm_marker*", false, {}},
      {nullptr, false, SampleMapDummies()},
  };
  for (const auto& c : cases) {
    GetWorldNodeInfoInit(c.filter, c.wildcard);
    std::vector<std::string> found;
    while (GetWorldNodeInfoNext(&info)) found.push_back(info.Name);
    EXPECT_EQ(found, c.found) << (c.filter ? c.filter : "(all)");
    EXPECT_FALSE(GetWorldNodeInfoNext(&info)) << "and again at the end";
  }
  GetWorldNodeInfoInit("DM_Marker_02", false);
  ASSERT_TRUE(GetWorldNodeInfoNext(&info));
  EXPECT_TRUE(info.IsDummy);
  EXPECT_NEAR(info.Matrix.m[2][0], 1, 1e-5) << "turned 90 degrees about Y: forward is +X";
  EXPECT_EQ(info.Matrix.m[3][2], 700);
  EXPECT_FALSE(WorldDummyHasUserProp());

  // A pattern that reaches the map's own nodes is refused with a message.
  GetWorldNodeInfoInit("sector*", true);
  EXPECT_FALSE(GetWorldNodeInfoNext(&info));
  EXPECT_TRUE(log_.Contains("ERROR: World node is not a World Dummy: SectorA"));

  float box[6];
  GetWorldSceneBox(box);
  EXPECT_LT(box[0], box[3]);
  EXPECT_EQ(GetWorldSector(Vector3{500, 100, 500}), 0) << "the first room is the map's first sector";
  EXPECT_EQ(GetWorldSector(Vector3{0, 100, -5000}), 2) << "the flight hall comes after the two rooms";
}

TEST_F(EngineWorldTest, ModelHandleOnTheSampleCrate) {
  gMundo = new CMundo;
  CEngModel model("Models/Misc/Crate.M3D");
  ASSERT_TRUE(model.HasModel());
  EXPECT_STREQ(model.GetName(), "Crate.M3D");
  const int node = model.FindNode("CRATE");
  EXPECT_GE(node, 0) << "names compare without case";
  EXPECT_EQ(model.FindNode("Lid"), -1);
  EXPECT_EQ(model.FindNodePattern("cr*"), node);

  model.SetPos(Vector3{10, 0, 0});
  Vector3 pos;
  model.GetNodePos(pos, node, false);
  EXPECT_EQ(pos.x, 0) << "the node's place in the scene";
  Matrix4 m;
  model.GetNodeMatrix(m, node, false, nullptr, 0);
  EXPECT_EQ(m.m[3][0], 10) << "times the model's place";

  const BoundingBox box = model.Model->Escena->bbox;
  model.SetPivot(Vector3{0.5f, 0, 0.5f}, true, false);
  EXPECT_NEAR(model.Model->pivot.x, -(box.min.x + box.max.x) / 2, 1e-4);
  EXPECT_NEAR(model.Model->pivot.y, -box.min.y, 1e-4);
  EXPECT_GT(model.GetRadius(), 0);

  for (int fx = 0; fx <= 8; ++fx) {
    model.SetRenderEffect(fx);
    EXPECT_EQ(model.GetRenderEffect(), fx);
  }
  model.SetRenderEffectParam(0, 0.25f);
  float param = 0;
  model.GetRenderEffectParam(0, &param);
  EXPECT_EQ(param, 0.25f);

  // Without a collision floor the model keeps no collision mesh: it is
  // remembered as having none and enabling it does nothing.
  model.EnableCollision(true, true);
  EXPECT_EQ(model.CollisionMeshID, -1);
  EXPECT_FALSE(model.CollisionEnabled);

  model.Load(nullptr);
  EXPECT_FALSE(model.HasModel());
  model.Load("Models/Misc/Missing.M3D");
  EXPECT_FALSE(model.HasModel());
  EXPECT_TRUE(log_.Contains("Model not found: Models/Misc/Missing.M3D"));
}

// Model files come from levels and scripts: one that cannot be read leaves
// the handle, the map or the sky empty with a logged error.
TEST_F(EngineWorldTest, UnreadableModelFilesAreRefusedWithAMessage) {
  const std::string crate = ReadWholeFile("Models/Misc/Crate.M3D");
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"Models/Misc/Empty.M3D", ""}, {"Models/Misc/Cut.M3D", crate.substr(0, crate.size() / 2)},
               {"Models/Misc/Junk.M3D", std::string(300, '\x7F')}};
  for (const auto& f : files) {
    WriteWholeFile(f.name, f.bytes);
    const size_t before = LogCapture::Lines().size();
    delete gMundo;
    gMundo = new CMundo;
    CEngModel model(f.name);
    EXPECT_FALSE(model.HasModel()) << f.name;
    gMundo->LoadFloor(f.name, Vector3{1, 1, 1});
    EXPECT_EQ(gMundo->GetFloorModel(), nullptr) << f.name;
    EXPECT_EQ(gMundo->GetFloorScene(), nullptr) << f.name;
    gMundo->LoadSky(f.name);
    std::string logged;
    for (size_t i = before; i < LogCapture::Lines().size(); ++i) logged += LogCapture::Lines()[i].text;
    EXPECT_NE(logged.find(f.name), std::string::npos) << logged;
  }
  // A good model still loads after them.
  CEngModel good("Models/Misc/Crate.M3D");
  EXPECT_TRUE(good.HasModel());
}

// A level's settings file names its map and sky: a name leading out of the
// game's folder is refused with a logged error and the level goes on without.
TEST_F(EngineWorldTest, AMapOrSkyOutsideTheGameFolderIsRefusedWithAMessage) {
  for (const char* name : {"../Sky.m3d", "/etc/hosts", "Levels/../../Sky.m3d"}) {
    delete gMundo;
    gMundo = new CMundo;
    gMundo->LoadSky(name);
    EXPECT_EQ(gMundo->GetSkyScene(), nullptr) << name;
    EXPECT_TRUE(log_.Contains(("ERROR: Sky: '" + std::string(name) + "' is no name inside the game's folder").c_str())) << name;
    gMundo->LoadFloor(name, Vector3{1, 1, 1});
    EXPECT_EQ(gMundo->GetFloorScene(), nullptr) << name;
    EXPECT_TRUE(log_.Contains(("ERROR: Map: '" + std::string(name) + "' is no name inside the game's folder").c_str())) << name;
  }
}

TEST_F(EngineWorldTest, ModelsPastTheShownLimitAreLeftOutWithAMessage) {
  gMundo = new CMundo;
  std::vector<std::unique_ptr<CEngModel>> models;
  for (int i = 0; i <= MAX_MODELOS_RENDER; ++i) models.push_back(std::make_unique<CEngModel>("Models/Misc/Crate.M3D"));
  EXPECT_EQ(models_render_count(), MAX_MODELOS_RENDER);
  EXPECT_TRUE(log_.Contains("ERROR: More than 1024 models shown at once; not drawn: Crate.M3D"));
  // Room made by one that goes lets a new one be drawn.
  models.front().reset();
  CEngModel another("Models/Misc/Crate.M3D");
  EXPECT_EQ(models_render_count(), MAX_MODELOS_RENDER);
  EXPECT_GE(another.Model->registro->IndiceRender, 0);
}

TEST_F(EngineWorldTest, ModelHandlesShareTheSceneAndLoadLevelsOfDetail) {
  gMundo = new CMundo;
  CEngModel a("Models/Chars/Sample/SampleChar.M3D"), b("Models/Chars/Sample/SampleChar.M3D");
  ASSERT_TRUE(a.HasModel() && b.HasModel());
  EXPECT_EQ(a.Model->Escena, b.Model->Escena);
  EXPECT_EQ(a.Model->nLOD, 1) << "SampleChar.lod1.M3D";
  a.ReleaseModel(false);
  EXPECT_TRUE(b.HasModel());
  EXPECT_NE(find_model_by_name("SampleChar.M3D"), nullptr);
}

}  // namespace

namespace {

TEST_F(EngineWorldTest, CommandFilePlacesModelsAndReportsMistakes) {
  LoadMap();
  WriteWholeFile("engine.txt",
                 "Load Box \"Models/Misc/Crate.M3D\" $DM_Start\n"
                 "Load Big \"Models/Misc/Crate.M3D\" (1, 2, -3) 2 false\n"
                 "load Small \"Models/Misc/Crate.M3D\" (0,0,0) 0.5\n"
                 "Bogus 12\n"
                 "Load Lost \"Models/Misc/Missing.M3D\" (0,0,0)\n"
                 "PivotPos Box Crate\n"
                 "EFEC_MALLA modelo Big\n"
                 "EFEC_MALLA pantalla Nobody\n"
                 "Load Nowhere \"Models/Misc/Crate.M3D\" $DM_Nowhere\n");
  efec_malla_clear();
  lee_cmd("engine.txt");
  CModelo* box = find_model_by_name("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->position.x, 200) << "at the dummy";
  EXPECT_EQ(box->position.z, 500);
  EXPECT_TRUE(box->IsEnable());
  CModelo* big = find_model_by_name("Big");
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->sceneScale.x, 2);
  EXPECT_EQ(big->position.z, -3);
  EXPECT_FALSE(big->IsEnable()) << "handed to the mesh effect";
  EXPECT_EQ(efec_malla_count(), 1);
  ASSERT_NE(find_model_by_name("Small"), nullptr) << "commands in any case";
  EXPECT_EQ(find_model_by_name("Lost"), nullptr);
  EXPECT_EQ(find_model_by_name("Nowhere"), nullptr);
  EXPECT_TRUE(log_.Contains("lee_cmd(): error procesando"));

  // Without the file nothing happens and nothing is reported.
  LogCapture quiet;
  lee_cmd("missing.txt");
  EXPECT_FALSE(quiet.Contains("lee_cmd"));
  efec_malla_clear();
}

// What the command file says about a text, as the engine's debug output
// shows it.
std::string CommandFileMessages(const std::string& text) {
  WriteWholeFile("engine.txt", text);
  eng_debug_set_options(true, false);
  eng_debug_init(nullptr);
  eng_debug_dialog_open(nullptr);
  lee_cmd("engine.txt");
  std::string all;
  for (int i = 0; i < eng_debug_dialog_line_count(); ++i) all += std::string(eng_debug_dialog_line(i)) + "\n";
  eng_debug_reset();
  return all;
}

TEST_F(EngineWorldTest, CommandFileMistakesAreReportedAndNotRun) {
  LoadMap();
  // A word where a boolean may stand is that boolean, unless it begins the
  // next command: anything but true or false is reported, not run. Files
  // outside the game's folder are not opened.
  // A model's path as long as a path may be names no cache file of it.
  const std::string longest = "Models/" + std::string(250, 'x') + ".m";
  WriteWholeFile(longest, ReadWholeFile("Models/Misc/Crate.M3D"));
  std::string said = CommandFileMessages("Load Sure \"Models/Misc/Crate.M3D\" (0,0,0) 1 yes\n"
                                         "Load Plain \"Models/Misc/Crate.M3D\" (5,0,0) 1 FALSE\n"
                                         "Load Last \"Models/Misc/Crate.M3D\" (9,0,0)\n"
                                         "Load Away \"/etc/passwd\" (0,0,0)\n"
                                         "Load Long \"" + longest + "\" (0,0,0)\n"
                                         "AddAnim Last \"../walk.M3D\"\n");
  EXPECT_NE(said.find("Invalid boolean: yes"), std::string::npos) << said;
  EXPECT_EQ(said.find("comando desconocido: 'yes'"), std::string::npos) << said;
  EXPECT_NE(said.find("El path debe ser relativo: /etc/passwd"), std::string::npos) << said;
  EXPECT_NE(said.find("El path debe ser relativo: ../walk.M3D"), std::string::npos) << said;
  for (const char* name : {"Sure", "Plain", "Last"}) EXPECT_NE(find_model_by_name(name), nullptr) << name;
  EXPECT_EQ(find_model_by_name("Away"), nullptr);
  EXPECT_TRUE(log_.Contains("is longer than 259 characters; no file is named so"));
}

}  // namespace
