/*
 * Exercises the model registry on a tiny generated model file: which requests share one scene, how
 * long scenes live, how the render list stays dense, and in what order it is drawn. Models come
 * from Make and point at a scene counted by Refs; scene_registry_next walks the scene records,
 * while models_render_entry and IndiceRender give the two directions of the render list. The
 * remaining tests cover LOD choice, pivots, render nodes and the animation cache. Registry, view,
 * StencilPass and GVars are global state, so each test depends on the fixture, or on its own last
 * lines, to put them back.
 */
#include "M3DFixture.h"

#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/scene/NodoR.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A model file: a tetrahedron spanning x 0..2, y 0..6, z 0..4 (after the
// reader turns the file's Z up into Y), in a node named "BipHead".
std::string PropFile() {
  m3d::MeshSpec mesh;
  mesh.verts = {"0 0 0", "2 0 0", "0 4 0", "0 0 6"};
  mesh.faces = {"0 2 1 0", "0 1 3 0", "0 3 2 0", "1 2 3 0"};
  mesh.uvs = {"0 0", "1 0", "0 1", "1 1"};
  m3d::NodeSpec body{"BipHead"};
  body.type = "Geometria";
  body.object = m3d::Mesh(mesh);
  m3d::FileSpec file;
  file.materials = {m3d::Material({}, 0)};
  file.nodes = {m3d::Node(body)};
  return m3d::File(file);
}

// Fixture that gives each test three model files with equal contents and different names. Since
// the contents match, a result can differ only through the file name, flags, scale or root of the
// request.
class ModelRegistryTest : public M3DTest {
protected:
  void SetUp() override {
    M3DTest::SetUp();
    Put("prop.m3d", PropFile());
    Put("prop.lod1.m3d", PropFile());
    Put("prop.lod2.m3d", PropFile());
    path_ = "prop.m3d";
  }
  void TearDown() override {
    // Tests leave models and scene records behind on purpose, so they are dropped here, before the
    // base fixture is torn down.
    models_delete_all();
    M3DTest::TearDown();
  }

  // A null path means path_, while a null root is passed on as it is, because a null root is
  // itself one of the cases tested.
  CModelo* Make(int flags, const Vector3& scale = {1, 1, 1}, const char* root = nullptr, const char* path = nullptr) {
    return create_model_scaled(path ? path : path_.c_str(), root, scale, flags);
  }

  // The camera at `at`, looking along +Z.
  static void CameraAt(const Vector3& at) {
    // With no rotation the view matrix is just the negated camera position in row 3. A camera at
    // (0, 0, -15) gives m[3][2] = 15, which puts the world origin at depth 15.
    Matrix4 view;
    view.SetIdentity();
    view.m[3][0] = -at.x;
    view.m[3][1] = -at.y;
    view.m[3][2] = -at.z;
    RenderSetView(view);
  }

  std::string path_;
};

// ESCENA_COMPARTIR lets requests share a scene, and ESCENA_AUTOINIC gets the model registered;
// without the second flag a model does not appear in the render list.
constexpr int kShared = ESCENA_COMPARTIR | ESCENA_AUTOINIC;

TEST_F(ModelRegistryTest, ScenesAreSharedByNameRootAndScale) {
  const std::string upper = "PROP.M3D";
  struct Case {
    const char* what;
    int flags;
    Vector3 scale2;
    const char* root1;
    const char* root2;
    bool upperPath;
    bool shared;
  } cases[] = {
      {"same request", kShared, {1, 1, 1}, nullptr, nullptr, false, true},
      {"other scale", kShared, {2, 2, 2}, nullptr, nullptr, false, false},
      {"scale ignored", kShared | ESCENA_IGN_ESCALA, {2, 2, 2}, nullptr, nullptr, false, true},
      {"path case", kShared, {1, 1, 1}, nullptr, nullptr, true, true},
      {"null and empty root", kShared, {1, 1, 1}, nullptr, "", false, true},
      {"not shareable", ESCENA_AUTOINIC, {1, 1, 1}, nullptr, nullptr, false, false},
  };
  for (const Case& c : cases) {
    CModelo* a = Make(c.flags, {1, 1, 1}, c.root1);
    // Only the second request varies in scale, root or path case, so each row shows whether that
    // one difference still finds the scene of the first.
    CModelo* b = Make(c.flags, c.scale2, c.root2, c.upperPath ? upper.c_str() : nullptr);
    EXPECT_EQ(a->Escena == b->Escena, c.shared) << c.what;
    // One reference per model and one for each scene record.
    EXPECT_EQ(a->Escena->Refs, c.shared ? 3 : 2) << c.what;
    EXPECT_STREQ(a->Nombre.Str(), "prop.m3d") << c.what;
    ModeloElim(&a, true);
    ModeloElim(&b, true);
    EXPECT_EQ(a, nullptr);
    // Empties the registry between rows; a scene left over from one row could otherwise answer the
    // request of the next and change its count.
    models_delete_all();
  }
}

TEST_F(ModelRegistryTest, SharedScenesOutliveTheirModelsAndAreReused) {
  CModelo* a = Make(kShared);
  CEscena* scene = a->Escena;
  ModeloElim(&a, false);
  ASSERT_EQ(scene_registry_next(nullptr), scene);
  // The one reference left is the registry's own, which is what keeps the scene alive with no
  // model using it.
  EXPECT_EQ(scene->Refs, 1);
  // The file is gone: a new request can only be answered from the registry.
  std::filesystem::remove(path_);
  CModelo* b = Make(kShared);
  EXPECT_EQ(b->Escena, scene);
  EXPECT_EQ(scene->Refs, 2);
  // Nothing follows the scene in the walk, so the second request added no record.
  EXPECT_EQ(scene_registry_next(scene), nullptr);
  EXPECT_FALSE(EscenaElim(scene, false)); // shared: stays registered
  ModeloElim(&b, true);                   // forced: the record goes with it
  EXPECT_EQ(scene_registry_next(nullptr), nullptr);
}

TEST_F(ModelRegistryTest, SceneStillUsedIsNotReleased) {
  CModelo* a = Make(kShared);
  CModelo* b = Make(kShared);
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  LogLines log;
  EXPECT_FALSE(EscenaElim(a->Escena, false));
  // Forcing returns true and logs the warning, yet the scene is still in use by both models: the
  // count read below is still 3, for a, b and the record.
  EXPECT_TRUE(EscenaElim(a->Escena, true));
  EXPECT_EQ(LogLines::Count("WARN: Trying to release a nonzero reference scene"), 1);
  EXPECT_EQ(a->Escena->Refs, 3);
  ModeloElim(&a, false);
  // Removing a gives back just its own reference, 3 to 2, leaving b and the record.
  EXPECT_EQ(b->Escena->Refs, 2);
}

TEST_F(ModelRegistryTest, RenderListHoldsTheEnabledModelsDensely) {
  CModelo* m[3] = {Make(kShared), Make(kShared), Make(kShared)};
  m[1]->Nombre.Set("second");
  ASSERT_EQ(models_render_count(), 3);
  // Removal fills the hole with the last entry instead of shifting the rest. From slots 0, 1, 2,
  // the model in 2 goes to 0 and its IndiceRender must follow, while the removed one gets -1.
  // Enabling again appends at the end, so a model does not get its old slot back.
  m[0]->Disable();
  ASSERT_EQ(models_render_count(), 2);
  EXPECT_EQ(models_render_entry(0), m[2]); // the last moves into the hole
  EXPECT_EQ(models_render_entry(1), m[1]);
  EXPECT_EQ(m[2]->registro->IndiceRender, 0);
  EXPECT_EQ(m[0]->registro->IndiceRender, -1);
  m[0]->Enable();
  EXPECT_EQ(models_render_entry(2), m[0]);
  EXPECT_EQ(find_model_by_name("second"), m[1]);
  EXPECT_EQ(find_model_by_name("Second"), nullptr);
  // A model without registration is never listed.
  CModelo* loose = Make(ESCENA_COMPARTIR);
  EXPECT_EQ(models_render_count(), 3);
  ModeloElim(&loose, false);
  // Deleting an enabled model also takes it off the list, 3 to 2, so no entry is left pointing at
  // it.
  ModeloElim(&m[2], false);
  EXPECT_EQ(models_render_count(), 2);
}

TEST_F(ModelRegistryTest, RenderPassesDrawFarToNearOrNearToFarByKey) {
  ScopedGVar<GVarInt, int> noLights(gvR_LightLimit, -1);
  std::vector<std::string> order;
  // The lambda captures nothing and receives the vector through callbackUser. The callback runs
  // for more than one phase, so keeping phase 0 alone records each model once per pass.
  auto record = [](CModelo* model, int phase, void* user, int) {
    if (phase == 0) static_cast<std::vector<std::string>*>(user)->push_back(model->Nombre.Str());
  };
  const char* names[] = {"near", "middle", "far", "biased"};
  const float distances[] = {10, 50, 900, 100};
  for (int i = 0; i < 4; ++i) {
    CModelo* m = Make(kShared);
    m->Nombre.Set(names[i]);
    m->position = {0, 0, distances[i]};
    m->renderCallback = record;
    m->callbackUser = &order;
  }
  // At distance 100 the bias gives a sort key of about 1100, which beats the 900 of "far" although
  // the model stands much nearer.
  find_model_by_name("biased")->SortZBias = 1000; // drawn before all less than 1000 farther
  CameraAt({0, 0, 0});
  // The order is far to near when pass and invert are equal, and near to far when they differ. The
  // biased model moves to the other end with the rest, since the bias is part of the key.
  struct Case {
    int pass, invert;
    std::vector<std::string> expected;
  } cases[] = {
      {0, 0, {"biased", "far", "middle", "near"}},
      {1, 0, {"near", "middle", "far", "biased"}},
      {0, 1, {"near", "middle", "far", "biased"}},
      {1, 1, {"biased", "far", "middle", "near"}},
  };
  for (const Case& c : cases) {
    ScopedGVar<GVarInt, int> invert(gvR_SortInvert, c.invert);
    StencilPass = c.pass;
    order.clear();
    render_model_list();
    EXPECT_EQ(order, c.expected) << "pass " << c.pass << " invert " << c.invert;
    // Whatever order the pass used, each model's IndiceRender must still name the slot it
    // occupies.
    for (int i = 0; i < models_render_count(); ++i) EXPECT_EQ(models_render_entry(i)->registro->IndiceRender, i);
  }
  // StencilPass is a plain global with no scoped guard, so it is set back by hand for the tests
  // that follow.
  StencilPass = 0;
}

TEST_F(ModelRegistryTest, LODsAreChosenByDistance) {
  ScopedGVar<GVarInt, int> noLights(gvR_LightLimit, -1);
  CModelo* main = Make(kShared);
  main->AlwaysVisible = 1;
  main->MakeNodesUnique();
  main->SetLODCount(2);
  // The level is the distance divided by this unit: 5 gives level 0, the main model, 15 gives
  // level 1 and 25 gives level 2. Level n above 0 is the LOD attached at index n - 1.
  main->lodUnit = 10;
  std::vector<std::string> drawn;
  auto record = [](CModelo* model, int phase, void* user, int) {
    if (phase == 1) static_cast<std::vector<std::string>*>(user)->push_back(model->Nombre.Str());
  };
  for (int i = 0; i < 2; ++i) {
    const std::string file = i == 0 ? "prop.lod1.m3d" : "prop.lod2.m3d";
    CModelo* lod = create_lod_model(file.c_str(), nullptr, {1, 1, 1}, main, kShared);
    EXPECT_FALSE(lod->IsEnable());
    lod->MakeNodesUnique();
    lod->renderCallback = record;
    lod->callbackUser = &drawn;
    main->AttachLOD(i, lod);
  }
  main->renderCallback = record;
  main->callbackUser = &drawn;
  // Each bit of mask hides one level: 4 is bit 2, so nothing is drawn at distance 25, and 1 hides
  // the main model at distance 5. The value in most acts as a lower bound on the level: with 1,
  // distance 5 draws level 1 instead of 0.
  struct Case {
    float distance;
    int mask, most;
    const char* expected;
  } cases[] = {
      {5, 0, 0, "prop.m3d"},        {15, 0, 0, "prop.lod1.m3d"}, {25, 0, 0, "prop.lod2.m3d"},
      {25, 4, 0, ""},               {5, 0, 1, "prop.lod1.m3d"},  {5, 1, 0, ""},
  };
  for (const Case& c : cases) {
    ScopedGVar<GVarInt, int> mask(gvR_DrawMLODMask, c.mask);
    ScopedGVar<GVarInt, int> most(gvR_DrawMLODMin, c.most);
    CameraAt({0, 0, -c.distance});
    drawn.clear();
    main->Render();
    // The last name recorded is the one compared, and an empty list stands for nothing drawn.
    EXPECT_EQ(drawn.empty() ? std::string() : drawn.back(), c.expected) << c.distance << " mask " << c.mask;
    EXPECT_EQ(models_render_count(), 1); // the LOD is listed only while drawn
  }
}

TEST_F(ModelRegistryTest, PivotPlacesTheChosenPointOfTheBoxAtThePosition) {
  CModelo* m = Make(kShared);
  EXPECT_NEAR(m->Escena->bbox.max.y, 6, 1e-5);
  m->position = {10, 0, 10};
  // With the second argument true the pivot is a fraction of the box. The box measures 2 by 6 by
  // 4, so (0.5, 0, 0.5) is the local point (1, 0, 2), which must land on the position (10, 0, 10).
  m->SetPivot({0.5f, 0, 0.5f}, true, false); // bottom centre
  Matrix4 world;
  m->GetMatrix(world);
  Vector3 placed;
  transform_coord(placed, {1, 0, 2}, world);
  EXPECT_NEAR(placed.x, 10, 1e-5);
  EXPECT_NEAR(placed.y, 0, 1e-5);
  EXPECT_NEAR(placed.z, 10, 1e-5);
  // Scale and turn act about the pivot: the top stays above the position.
  m->scale = {2, 2, 2};
  m->rotation = {0, 1.0f, 0};
  m->GetMatrix(world);
  // The top centre lies 6 above the pivot, and doubling makes that 12. The turn is about Y, the
  // axis both points share, so x and z stay at 10.
  transform_coord(placed, {1, 6, 2}, world);
  EXPECT_NEAR(placed.x, 10, 1e-4);
  EXPECT_NEAR(placed.y, 12, 1e-4);
  EXPECT_NEAR(placed.z, 10, 1e-4);
  m->SetPivot({1, 2, 3}, false, false);
  // With the second argument false the point is taken in model units, and the pivot is stored
  // negated: 3 becomes -3.
  EXPECT_FLOAT_EQ(m->pivot.z, -3);
}

TEST_F(ModelRegistryTest, RenderNodesFollowTheSceneNodes) {
  CModelo* m = Make(kShared);
  CModelo* n = Make(kShared);
  m->MakeNodesUnique();
  n->MakeNodesUnique();
  int index = -1;
  NodoR* head = m->FindNodeR("*head", &index, true, true);
  ASSERT_NE(head, nullptr);
  EXPECT_STREQ(head->Nombre(), "BipHead");
  // Only the last argument differs from the search above. With it true, "head" matches the end of
  // "BipHead" despite the capital; with it false the search finds nothing.
  EXPECT_EQ(m->FindNodeR("*head", nullptr, true, false), nullptr);
  EXPECT_NE(n->FindNodeR("BipHead", nullptr, false, false), head); // each model its own
  EXPECT_EQ(head->Flags & RNODE_UNIQUE, RNODE_UNIQUE);
  // Both models use one shared scene, but a render node belongs to a single model and points back
  // to it.
  EXPECT_EQ(head->modelo, m);
}

} // namespace

namespace {

// An animation read for a model is cached beside it; the cache is read
// instead of the file while current, and is stale once the model changes.
TEST_F(ModelRegistryTest, AnimationsAreCachedAndTheCacheIsReadUntilTheModelChanges) {
  namespace fs = std::filesystem;
  CopySample("Models");
  constexpr char kChar[] = "Models/Chars/Sample/SampleChar.M3D";
  constexpr char kWalk[] = "Models/Chars/Sample/SampleChar_walk.M3D";
  constexpr char kCache[] = "Models/Chars/Sample/SampleChar_walk.CM3";
  CModelo* model = Make(kShared, {1, 1, 1}, nullptr, kChar);
  ASSERT_NE(model, nullptr);
  ASSERT_NE(crear_animacion(model, kWalk, ESCENA_AUTOINIC), nullptr);
  ASSERT_TRUE(fs::exists(kCache));
  // The length is given explicitly because the fourth byte is zero; built from the bare literal,
  // the string would end after three characters.
  EXPECT_EQ(ReadWholeFile(kCache).substr(0, 4), std::string("CM3\0", 4));

  // The file emptied with its time kept: the cache is read instead.
  const std::string walk = ReadWholeFile(kWalk);
  // Read before the overwrite and put back after it, so that only the contents change and the
  // cache still counts as current.
  const auto walkTime = fs::last_write_time(kWalk);
  WriteWholeFile(kWalk, "not an animation");
  fs::last_write_time(kWalk, walkTime);
  AnimGrupoEntry* cached = crear_animacion(model, kWalk, ESCENA_AUTOINIC);
  ASSERT_NE(cached, nullptr);
  // The file now holds plain text, so these 16 frames can only have come from the cache.
  EXPECT_EQ(cached->control.numFrames, 16);

  // A newer model makes the cache stale: the file itself is read again.
  fs::last_write_time(kChar, fs::last_write_time(kChar) + std::chrono::seconds(5));
  EXPECT_EQ(crear_animacion(model, kWalk, ESCENA_AUTOINIC), nullptr) << "the emptied file is refused";
  WriteWholeFile(kWalk, walk);
  // Taken after the refused load, so the comparison below covers only what the next, successful
  // load writes.
  const std::string stale = ReadWholeFile(kCache);
  ASSERT_NE(crear_animacion(model, kWalk, ESCENA_AUTOINIC), nullptr);
  EXPECT_NE(ReadWholeFile(kCache), stale) << "and cached anew";
}

// A level's command file may name any model as an animation: a model reads
// as a scene of nodes, which is refused and not written as an animation cache.
TEST_F(ModelRegistryTest, AModelNamedAsAnAnimationIsRefusedAndNotCached) {
  CopySample("Models");
  CModelo* model = Make(kShared, {1, 1, 1}, nullptr, "Models/Chars/Sample/SampleChar.M3D");
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(crear_animacion(model, "Models/Misc/Crate.M3D", ESCENA_AUTOINIC), nullptr);
  // A cache would stand beside the source with its extension changed, as for the walk. If one were
  // left here, a later request could be answered from it instead of being refused.
  EXPECT_FALSE(std::filesystem::exists("Models/Misc/Crate.CM3"));
}

} // namespace
