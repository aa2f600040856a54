// Model, entity and item fades, the item take and the scripted build fade.
#include "effects/EffectFixture.h"
#include "game/entities/Obj.h"
#include "game/menu/Scorer.h"
#include "game/menu/Scorers.h"
#include "game/world/FX/Generic/EntityFade.h"
#include "game/world/FX/Generic/ItemFade.h"
#include "game/world/FX/Generic/ItemTake.h"
#include "game/world/FX/Generic/MiscFX.h"
#include "game/world/FX/Generic/ModelFade.h"
#include "game/world/WorldGVars.h"

namespace {

// Drives the fades of models, entities and items frame by frame and reads back the render effect
// number and its parameter 0. An effect lives in an object of the pool kept for its model file, so
// a test creates that pool, starts the effect, then updates in small steps and compares parameter,
// effect number and active count. A finished fade must leave render effect 0, else the model would
// stay dissolved or tinted.
constexpr const char* kCrate = "Models/Misc/Crate.M3D";

class FadesTest : public EffectTest {
protected:
  Obj* Crate(const char* name, float x) {
    auto* o = static_cast<Obj*>(g_World->CreateEntity(name, x, 0, 0, "Obj"));
    o->SetModel(kCrate, 1, 1, 1, 0);
    return o;
  }
  // Starts at -1, so a parameter that was never written shows up as a value below the fade's 0 to
  // 1.
  static float Param(Obj* o) {
    float p = -1;
    o->GetModel()->GetRenderEffectParam(0, &p);
    return p;
  }
};

TEST_F(FadesTest, BuildHighlightGoesFromPointFourFiveToNothing) {
  Pool(gvFXShipEditBuildFile.Str(), 51);
  Obj* crate = Crate("Built", 0);
  ASSERT_TRUE(crate->GetModel()->HasModel());
  crate->SetFX("CharacterSputnikHello");
  EXPECT_EQ(ActiveCount(g_World->GetObjPool(gvFXShipEditBuildFile.Str())), 0) << "starts nothing";
  crate->SetFX("ShipEditBuildX");
  ObjPool* pool = g_World->GetObjPool(gvFXShipEditBuildFile.Str());
  ASSERT_EQ(ActiveCount(pool), 1);
  g_World->Update(0.0f);
  EXPECT_EQ(crate->GetModel()->GetRenderEffect(), cFXEntityFade::kHighlight);
  EXPECT_FLOAT_EQ(Param(crate), 0.45f);
  float last = 0.45f;
  for (int i = 0; i < 8; ++i) {
    g_World->Update(0.05f);
    // Once the fade's object has gone the parameter no longer belongs to it, so last keeps the
    // final value read while it ran.
    if (ActiveCount(pool) == 0) break;
    EXPECT_LT(Param(crate), last);
    last = Param(crate);
  }
  EXPECT_NEAR(last, 0, 0.06f);
  for (int i = 0; i < 4; ++i) g_World->Update(0.05f);
  EXPECT_EQ(ActiveCount(pool), 0);
  EXPECT_EQ(crate->GetModel()->GetRenderEffect(), 0) << "drawn plainly again";
}

TEST_F(FadesTest, DeletedEntityIsDroppedAndTheObjectExpiresByItsLife) {
  ObjPool* pool = Pool(gvFXShipEditBuildFile.Str(), 51);
  Obj* crate = Crate("Doomed", 0);
  crate->SetFX("ShipEditBuild");
  auto* fx = static_cast<cFXEntityFade*>(pool->FirstActive()->effect);
  g_World->Update(0.02f);
  crate->Delete();
  g_World->Update(0.02f);
  EXPECT_EQ(fx->entity.Get(), nullptr) << "the link emptied itself";
  g_World->Update(0.02f);
  // Twelve updates of 0.05 s give 0.6 s for the object's own life to run out.
  for (int i = 0; i < 12; ++i) g_World->Update(0.05f);
  EXPECT_EQ(ActiveCount(pool), 0);
}

TEST_F(FadesTest, ItemDissolveStopsAtTwoThirdsThenTheItemIsGone) {
  Pool(gvFXItemFadeFile.Str(), 6);
  Obj* item = Crate("Item", 0);
  StartItemFade(item, 1, 1.0f, nullptr);
  CEngModel* m = item->GetModel();
  float highest = 0;
  for (int i = 0; i < 4; ++i) {
    g_World->Update(0.02f);
    EXPECT_EQ(m->GetRenderEffect(), 2) << i;
    highest = Param(item);
  }
  // Four updates give 0.08 of the 0.15 s dissolve. The fifth lands on 0.10 / 0.15, the limit
  // itself, so a sixth takes it clearly past at 0.12 / 0.15 = 0.8.
  EXPECT_NEAR(highest, 0.08f / 0.15f, 1e-3f);
  g_World->Update(0.02f);
  g_World->Update(0.02f);
  EXPECT_EQ(m->GetRenderEffect(), 0);
  EXPECT_FALSE(m->IsEnabled()) << "taken: the item vanishes past two thirds of the dissolve";

  StartItemFade(item, 2, 1.0f, nullptr);
  EXPECT_EQ(m->GetRenderEffect(), 2);
  EXPECT_TRUE(m->IsEnabled());
  // Eight updates make 0.16 s, just over the whole 0.15 s.
  for (int i = 0; i < 8; ++i) g_World->Update(0.02f);
  EXPECT_EQ(m->GetRenderEffect(), 0);
  EXPECT_TRUE(m->IsEnabled()) << "shown again whole";
}

TEST_F(FadesTest, OutdoorTakeFlashesWithoutTheTakeEffect) {
  Pool(gvFXItemFadeFile.Str(), 6);
  ObjPool* takes = Pool(gvFXItemTakeFile.Str(), 7);
  // A local object, so DoneScorers runs even when a failed ASSERT leaves the test early.
  struct Scorers {
    Scorers() { InitScorers(); }
    ~Scorers() { DoneScorers(); }
  } scorers;
  Obj* item = Crate("Item", 0);
  Obj* taker = Crate("Taker", 500);
  gvIsMapOutDoor = 1;
  StartItemFade(item, 1, 8.0f, taker);
  EXPECT_EQ(ActiveCount(takes), 0);
  ScorerFade& fade = GetScorer(0)->fade;
  EXPECT_EQ(fade.Current(), 0x40C0C0FFu);
  fade.Draw(0.22f);
  EXPECT_EQ(fade.Current(), 0x002020FFu);

  gvIsMapOutDoor = 0;
  StartItemFade(item, 1, 1.0f, taker);
  ASSERT_EQ(ActiveCount(takes), 1) << "indoors the item flows to its taker";
  auto* take = static_cast<cFXItemTake*>(takes->FirstActive()->effect);
  EXPECT_EQ(take->taker.Get(), taker);
  for (int i = 0; i < 10; ++i) g_World->Update(0.03f);
  EXPECT_GT(take->particles.GetActiveCount(), 0);
}

TEST(ItemTakeStream, TopByteFadesInOverTheFirstTenthAndOutOverTheLastFifth) {
  // 255 is fully clear and 0 opaque. At 0.9 half of the last fifth has passed: 255 x 0.1 / 0.2 =
  // 127.5, expected as 127.
  struct Case {
    float u;
    int top;
  } cases[] = {{0, 255}, {0.05f, 128}, {0.1f, 0}, {0.5f, 0}, {0.8f, 0}, {0.9f, 127}, {0.999f, 253}};
  for (const Case& c : cases) EXPECT_EQ(cFXItemTake::StreamTransparency(c.u), c.top) << c.u;
}

TEST_F(FadesTest, ModelFadeDissolvesTheObjectInAndOut) {
  ObjPool* pool = Pool(kCrate, 5);
  Drive(kCrate);
  PoolObject* object = nullptr;
  auto* fx = StartPooled<cFXModelFade>(kCrate, 0.5f, [](PoolObject&) {}, &object);
  ASSERT_NE(fx, nullptr);
  fx->fadeIn = 0.05f;
  fx->fadeOut = 0.25f;
  float p = -1;
  Frame(0.025f);
  object->model.GetRenderEffectParam(0, &p);
  EXPECT_NEAR(p, 0.5f, 1e-4f) << "half way in";
  while (object->life > 0.2f) Frame(0.025f);
  // Life is now 0.2 s or less of the 0.25 s fade out, so a linear fade stands at (0.25 - 0.2) /
  // 0.25 = 0.2 or more.
  object->model.GetRenderEffectParam(0, &p);
  EXPECT_GT(p, 0.1f) << "fading out";
  while (ActiveCount(pool) > 0) Frame(0.025f);
  EXPECT_EQ(object->model.GetRenderEffect(), 0);
}

} // namespace
