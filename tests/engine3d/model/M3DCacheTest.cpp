// Compiled caches of M3D results: written beside the source with their
// header, preferred while current, rebuilt when stale or damaged, and never
// left half written.
#include "M3DFixture.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/util/EnginePaths.h"

#include <chrono>
#include <cstring>

namespace {

using namespace m3d;

constexpr char kMap[] = "Levels/Menu/Map/Map3D.m3d";
// The cache path is the source path with its extension changed to SM3. It is spelled out rather
// than derived, because the tests open this file directly and look for this exact text in the log.
constexpr char kMapCache[] = "Levels/Menu/Map/Map3D.SM3";

// Copies the four bytes out instead of casting the pointer, since a string's buffer promises no
// alignment at an arbitrary offset. There is no bounds check: the caller must know that at + 4
// lies within the string.
int32_t IntAt(const std::string& bytes, size_t at) {
  int32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

class M3DCacheTest : public M3DTest {
protected:
  void SetUp() override {
    M3DTest::SetUp();
    CopySample("Levels");
  }
  // The map read and converted as the registry prepares it, then cached.
  CEscena* ReadMap() {
    CEscena* scene = ReadFile(kMap);
    EXPECT_NE(scene, nullptr) << error_;
    scene->Command(ESC_TO_D3D, 0, 0, 0, 0);
    return scene;
  }
  // Reads the file from disk on each call, so comparing two results shows whether a save or load
  // in between changed it.
  std::string CacheBytes(const char* name = kMapCache) { return ReadWholeFile(dir_.File(name)); }
  // Moves the write time relative to what it is now, not to an absolute time, so successive calls
  // add up. A caller that wants an offset from the original time must subtract what it has already
  // applied.
  static void Touch(const char* name, int seconds) {
    std::filesystem::last_write_time(name, std::filesystem::last_write_time(name) + std::chrono::seconds(seconds));
  }
  // These are members rather than locals, so the debug level and the log capture are in place
  // before SetUp runs and last until the test ends.
  ScopedGVar<GVarInt, int> debug_{gvDebug, 3};
  LogLines log_;
};

TEST_F(M3DCacheTest, SceneCacheIsWrittenWithItsHeaderAndPreferred) {
  CEscena* read = ReadMap();
  ASSERT_EQ(Save_SM3(kMap, read), 0);
  const std::string bytes = CacheBytes();
  // The header is five four-byte fields, the last at offset 16, so the scene data begins at byte
  // 20. This must stop the test when it fails, because IntAt below would read past a shorter
  // string.
  ASSERT_GT(bytes.size(), 20u);
  // The explicit length 4 keeps the closing zero byte in the comparison; built from the literal
  // alone, the string would end before it.
  EXPECT_EQ(bytes.substr(0, 4), std::string("SM3\0", 4));
  // The size field leaves out the tag and itself, 8 bytes together: a file of 1000 bytes stores
  // 992.
  EXPECT_EQ(IntAt(bytes, 4), static_cast<int32_t>(bytes.size() - 8));
  EXPECT_EQ(bytes.substr(8, 4), std::string("\xF8\x15\x65\x00", 4));
  EXPECT_EQ(IntAt(bytes, 12), static_cast<int32_t>(get_file_time(kMap)));
  // A scene depends on one source file, so this field is zero. An animation cache keeps the file
  // time of its model at the same offset.
  EXPECT_EQ(IntAt(bytes, 16), 0);
  EXPECT_EQ(bytes.substr(20, 4), std::string("SCN\0", 4));
  EXPECT_FALSE(std::filesystem::exists(std::string(kMapCache) + ".tmp"));

  CEscena* cached = Load_SM3(kMap);
  ASSERT_NE(cached, nullptr);
  Keep(cached);
  EXPECT_TRUE(cached->ReadFromSM3);
  EXPECT_STREQ(cached->Name(), kMap);
  // The text "SM3: <path>" also occurs inside "Save_SM3: <path>", so the first count takes in the
  // save as well. Subtracting the saves leaves the loads: 2 - 1 = 1.
  EXPECT_EQ(LogLines::Count(std::string("SM3: ") + kMapCache) - LogLines::Count(std::string("Save_SM3: ") + kMapCache), 1);
  EXPECT_EQ(cached->CountNodes(), read->CountNodes());
  // The walk ends with the shorter list, so it would pass over missing nodes in silence; the node
  // count compared just before covers that.
  for (Nodo3D *a = read->primero, *b = cached->primero; a && b; a = a->sig, b = b->sig) {
    EXPECT_STREQ(a->Name(), b->Name());
    EXPECT_EQ(a->flags, b->flags) << a->Name();
    EXPECT_EQ(a->iNodeTab, b->iNodeTab) << a->Name();
    EXPECT_EQ(a->clase_obj3D(), b->clase_obj3D()) << a->Name();
  }
  Portal* portal = obj3D_cast<Portal>(cached->FindNode("Portal01")->obj3D);
  // The sides are read only after this call, and they must be nodes of the cached scene itself,
  // not of the scene that was saved.
  portal->ResolveSides();
  EXPECT_EQ(portal->Lado[0], cached->FindNode("SectorA"));
  EXPECT_EQ(portal->Lado[1], cached->FindNode("SectorB"));
  const Luz* light = obj3D_cast<Luz>(cached->FindNode("Omni01")->obj3D);
  EXPECT_TRUE(light->activa);
  EXPECT_FLOAT_EQ(light->attenEnd, 1200);
  EXPECT_EQ(cached->TabMaterial.n, read->TabMaterial.n);
}

TEST_F(M3DCacheTest, StaleCachesGiveWayToTheirSource) {
  ASSERT_EQ(Save_SM3(kMap, ReadMap()), 0);
  // The seconds are offsets from the source's time when the cache was saved. With the check on, a
  // source 1 or 2 seconds newer is still accepted, while 3 seconds newer or 5 seconds older is
  // stale; with the check off, even 3 seconds is accepted.
  const struct {
    int seconds;
    int checkTime;
    bool used;
  } cases[] = {{2, 1, true}, {1, 1, true}, {3, 1, false}, {-5, 1, false}, {3, 0, true}};
  int shifted = 0;
  for (const auto& c : cases) {
    ScopedGVar<GVarInt, int> check(gvSM3_CheckTime, c.checkTime);
    // Touch works from the current time, so the shift already applied is taken off first. The five
    // calls move the file by +2, -1, +2, -8 and +8 seconds, which lands on offsets 2, 1, 3, -5 and
    // 3.
    Touch(kMap, c.seconds - shifted);
    shifted = c.seconds;
    CEscena* cached = Load_SM3(kMap);
    EXPECT_EQ(cached != nullptr, c.used) << c.seconds << " " << c.checkTime;
    if (cached) Keep(cached);
  }
  EXPECT_GE(LogLines::Count("WARN: FileTime changed: Levels/Menu/Map/Map3D.m3d"), 2);
}

TEST_F(M3DCacheTest, AnotherStampIsStaleUnlessTheSourceIsGone) {
  ASSERT_EQ(Save_SM3(kMap, ReadMap()), 0);
  std::string bytes = CacheBytes();
  // Byte 8 is the first byte of the stamp. Tag, size and file time stay valid, so nothing but the
  // stamp can make the load fail.
  bytes[8] = 0x11;
  Put(kMapCache, bytes);
  EXPECT_EQ(Load_SM3(kMap), nullptr);
  // With the source gone there is nothing to rebuild from, so the same cache that was refused a
  // moment ago is now accepted with a warning.
  std::filesystem::remove(kMap);
  CEscena* kept = Load_SM3(kMap);
  ASSERT_NE(kept, nullptr);
  Keep(kept);
  EXPECT_EQ(LogLines::Count("WARN: Could not rebuild: Levels/Menu/Map/Map3D.SM3"), 1);
}

TEST_F(M3DCacheTest, DamagedCachesAreRebuiltNotFatal) {
  ASSERT_EQ(Save_SM3(kMap, ReadMap()), 0);
  const std::string good = CacheBytes();
  // The three kinds of damage are a body cut in half, a file that ends inside the header (10 of 20
  // bytes), and a file of the right length with a wrong tag. Each must give null and one log line,
  // hence the count of 3.
  for (const std::string& bad : {good.substr(0, good.size() / 2), good.substr(0, 10), std::string("XXXX") + good.substr(4)}) {
    Put(kMapCache, bad);
    EXPECT_EQ(Load_SM3(kMap), nullptr);
  }
  EXPECT_EQ(LogLines::Count("ERROR: Damaged cache: Levels/Menu/Map/Map3D.SM3 (rebuilt)"), 3);
}

TEST_F(M3DCacheTest, UseScenesSwitchesReadingAndWriting) {
  CEscena* scene = ReadMap();
  {
    // With 0, saving returns 1 and writes nothing, which callers can tell from 0 for a written
    // cache and -1 for a failed one. The inner block ends this setting before the next one is
    // made.
    ScopedGVar<GVarInt, int> off(gvSM3_UseScenes, 0);
    EXPECT_EQ(Save_SM3(kMap, scene), 1);
    EXPECT_FALSE(std::filesystem::exists(kMapCache));
  }
  // With 2 the cache is written but not read: the load gives null although a current cache lies on
  // disk.
  ScopedGVar<GVarInt, int> writeOnly(gvSM3_UseScenes, 2);
  EXPECT_EQ(Save_SM3(kMap, scene), 0);
  EXPECT_TRUE(std::filesystem::exists(kMapCache));
  EXPECT_EQ(Load_SM3(kMap), nullptr);
}

TEST_F(M3DCacheTest, AFailedWriteLeavesThePreviousCache) {
  ASSERT_EQ(Save_SM3(kMap, ReadMap()), 0);
  const std::string good = CacheBytes();
  // A flare cannot be stored; neither can a drawn mesh whose material is not
  // the scene's own.
  CopySample("Models");
  CEscena* character = ReadFile("Models/Chars/Sample/SampleChar.M3D");
  ASSERT_NE(character, nullptr) << error_;
  character->Command(ESC_TO_D3D, 0, 0, 0, 0);
  CEscena* colored = Read(File({.nodes = {Node({.name = "Tri", .type = "Geometria", .object = Mesh({})})}}));
  ASSERT_NE(colored, nullptr) << error_;
  colored->Command(ESC_TO_D3D, 0, 0, 0, 0);
  for (CEscena* unstorable : {character, colored}) {
    // Both scenes are saved under the map's name, so a failed save has a good cache to spoil. The
    // old bytes must survive and no temporary file may remain.
    EXPECT_EQ(Save_SM3(kMap, unstorable), -1);
    EXPECT_EQ(CacheBytes(), good);
    EXPECT_FALSE(std::filesystem::exists(std::string(kMapCache) + ".tmp"));
  }
}

// The map's cache as the engine world writes it: its dummies taken out after
// the nodes were numbered. A model of the map made from it could not give
// each node its own render node: the model is read from the map itself and
// the world's cache stays as it is.
TEST_F(M3DCacheTest, AModelOfTheMapIsNotMadeFromTheWorldsCache) {
  CEscena* floor = ReadMap();
  Nodo3D* dummy = floor->primero;
  while (dummy && std::strncmp(dummy->Name(), "DM_", 3) != 0) dummy = dummy->sig;
  ASSERT_NE(dummy, nullptr);
  // The node is taken from its parent and from the scene's list before it is deleted, so that
  // neither is left pointing at freed memory. The remaining nodes are not numbered again, which is
  // what makes this cache unfit for a model.
  dummy->SetParent(nullptr);
  floor->RemoveNode(dummy);
  delete dummy;
  ASSERT_EQ(Save_SM3(kMap, floor), 0);
  const std::string worldCache = CacheBytes();

  CModelo* model = create_model_with_node_table(kMap, nullptr, {1, 1, 1}, 0x37);
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->NodeTableFits());
  EXPECT_FALSE(model->Escena->ReadFromSM3);
  model->MakeNodesUnique();
  EXPECT_EQ(model->tabNodoR->n, model->Escena->CountNodes());
  EXPECT_EQ(LogLines::Count("WARN: The compiled scene has no node table for a model, reading the source: " +
                            std::string(kMap)),
            1);
  EXPECT_EQ(CacheBytes(), worldCache);
  // The model was made through the registry, so it is released there and not deleted by hand.
  models_delete_all();
}

TEST_F(M3DCacheTest, AnimationCacheHeaderAndNoSourceDeletion) {
  CopySample("Models");
  CEscena* model = ReadFile("Models/Misc/Crate.M3D");
  ASSERT_NE(model, nullptr) << error_;
  Put("Models/Misc/Crate_walk.m3d", "not read here");
  CEscena* anim = new CEscena;
  Keep(anim);
  anim->animM3D = new AnimM3D;
  anim->animM3D->SetNodes(0, 1, 0); // bound to no node of the model
  anim->animM3D->CreateObjectTable(1);
  // Asks for the source to be deleted once its cache is written. The save must still succeed,
  // leave the source on disk and log the refusal.
  ScopedGVar<GVarInt, int> deleteSource(gvCM3_DeleteM3D, 1);
  lee_M3D_Estatica = model;
  const int saved = Save_CM3("Models/Misc/Crate_walk.m3d", anim);
  // Cleared before the ASSERT, because a failing ASSERT returns from the test at once and would
  // leave the global pointing at this model for the tests that follow.
  lee_M3D_Estatica = nullptr;
  ASSERT_EQ(saved, 0);
  const std::string bytes = CacheBytes("Models/Misc/Crate_walk.CM3");
  EXPECT_EQ(bytes.substr(0, 4), std::string("CM3\0", 4));
  EXPECT_EQ(IntAt(bytes, 8), kCacheStamp);
  EXPECT_EQ(IntAt(bytes, 12), static_cast<int32_t>(get_file_time("Models/Misc/Crate_walk.m3d")));
  // An animation cache records the times of two files: its own source at offset 12 and the model
  // it was read against at offset 16.
  EXPECT_EQ(IntAt(bytes, 16), static_cast<int32_t>(get_file_time("Models/Misc/Crate.M3D")));
  EXPECT_TRUE(std::filesystem::exists("Models/Misc/Crate_walk.m3d"));
  EXPECT_EQ(LogLines::Count("WARN: Delete M3D refused: Models/Misc/Crate_walk.m3d"), 1);
}

TEST_F(M3DCacheTest, AnAnimationFromItsCacheKeepsTheNameOfItsSource) {
  // Models find their animations by name: a second run, which reads the
  // cache, must find the same name as the first, which read the source.
  CopySample("Models");
  constexpr char kLoop[] = "Models/Vehicles/Engines/E1/Loop.m3d";
  CEscena* engine = ReadFile("Models/Vehicles/Engines/E1/E1.m3d");
  ASSERT_NE(engine, nullptr) << error_;
  lee_M3D_Estatica = engine;
  CEscena* source = ReadFile(kLoop);
  ASSERT_NE(source, nullptr) << error_;
  ASSERT_EQ(Save_CM3(kLoop, source), 0);
  CEscena* cached = Load_CM3(kLoop);
  lee_M3D_Estatica = nullptr;
  ASSERT_NE(cached, nullptr);
  Keep(cached);
  ASSERT_TRUE(source->animM3D && cached->animM3D);
  // The name is the file's base name, without folder or extension, and the cached copy must arrive
  // at the same text.
  EXPECT_STREQ(source->animM3D->Nombre.Get(), "Loop");
  EXPECT_STREQ(cached->animM3D->Nombre.Get(), "Loop");
}

} // namespace
