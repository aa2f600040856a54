/*
 * Starts character effects by name through SetFX or Call, or directly through their functions, and
 * reads the result from the object pools. Each test sets up the pool of the effect's file first,
 * then counts its active objects and checks their life in seconds or their particles. The dazed
 * effect renews the object it already has, while each hammer blow takes a new one.
 */
#include "character/KindFixture.h"

#include "game/world/FX/Chars/CharFXDispatch.h"
#include "game/world/FX/Chars/CharacterBursts.h"
#include "game/world/FX/Chars/HammerHit.h"
#include "game/world/FX/Generic/ParticleHolder.h"

namespace {

class CharFXTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    // A failed ASSERT in the base SetUp returns just from that function, so the rest has to be
    // skipped here.
    if (HasFatalFailure()) return;
    Class("Human", {"Relax*"});
  }
};

TEST_F(CharFXTest, DeathFarOffScreenHidesTheModelAndNearStartsTheEffect) {
  // Until the death effect has its class, any effect keeps the objects in
  // play where no camera is.
  ObjPool* death = Pool(gvFXCharacterDeathFile.Str(), 5, 2);
  // A value other than 0, so that the change to 0 for the near character shows.
  death->cullDistSq = 1e8f;
  // Nothing is drawn in a test: every model counts as unseen. The eye at
  // the characters' height.
  g_World->SetPlayerCamPos(0, Vector3{0, 95, 0});
  // The limit of 1500 belongs to the far side: at 1500 the model is hidden, at 1499 the effect
  // starts.
  WalkChar* far = Walker("Far", "Human", 0, 1500);
  far->SetFX("CharacterDeath");
  EXPECT_FALSE(far->GetModel()->IsEnabled());
  EXPECT_EQ(ActiveCount(death), 0);
  EXPECT_FLOAT_EQ(death->cullDistSq, 1e8f) << "the pool is not touched";

  WalkChar* near = Walker("Near", "Human", 0, 1499);
  near->SetFX("CharacterDeath");
  EXPECT_TRUE(near->GetModel()->IsEnabled());
  EXPECT_EQ(ActiveCount(death), 1);
  EXPECT_FLOAT_EQ(death->cullDistSq, 0) << "never culled";
  EXPECT_FLOAT_EQ(death->FirstActive()->life, 2.0f);
}

TEST_F(CharFXTest, OnlyTheExactNamesStartEffects) {
  ObjPool* sputnik = Pool(gvFXCharacterSputnikFile.Str(), 5, 1);
  ObjPool* functionary = Pool(gvFXFunctionarySpecialActionFile.Str(), 5, 1);
  WalkChar* w = Walker("W", "Human");
  // Longer names, a different case and bare beginnings of valid names: none may start an effect,
  // and CharacterDeathX must not hide the model either.
  for (const char* name : {"CharacterSputnikSceneMecanicFinal", "charactersputnikhello", "CharacterSputnik",
                           "Functionary", "CharacterDeathX"})
    w->SetFX(name);
  EXPECT_EQ(ActiveCount(sputnik) + ActiveCount(functionary), 0);
  EXPECT_TRUE(w->GetModel()->IsEnabled());
  // No two of these lives are equal, so the life set by the call before cannot pass for the new
  // one.
  const struct {
    const char* name;
    float life;
  } starts[] = {{"CharacterSputnikHello", 5.0f}, {"CharacterSputnikBye", 1.9f},
                {"CharacterSputnikInterface", 1.7f}, {"CharacterSputnikJunkyard", 30.0f}};
  for (const auto& s : starts) {
    w->SetFX(s.name);
    EXPECT_FLOAT_EQ(sputnik->FirstActive()->life, s.life) << s.name;
  }
  w->SetFX("FunctionarySpecialAction");
  EXPECT_FLOAT_EQ(functionary->FirstActive()->life, 1.5f + 3.5f);
}

TEST_F(CharFXTest, DazedCallsShareOneObjectAndItsParticles) {
  ObjPool* pool = Pool(gvFXCharacterDazedFile.Str(), 1);
  Drive(gvFXCharacterDazedFile.Str());
  WalkChar* w = Walker("W", "Human", 0, 500);
  Call("FXCharacterDazed", {"W", "unused"}, 0.5f);
  ASSERT_EQ(ActiveCount(pool), 1);
  PoolObject* object = pool->FirstActive();
  auto* holder = static_cast<cFXParticles*>(object->effect);
  const int first = holder->particles.GetActiveCount();
  EXPECT_GE(first, 1);
  EXPECT_LE(first, 2);
  EXPECT_FALSE(holder->follow) << "the stars stay where they are born";
  EXPECT_TRUE(Vector3::Equal(object->pos, g_World->GetPlayerCamPos(0))) << "never culled";
  const int second = FXCharacterDazed(w, 0);
  EXPECT_EQ(second, holder->particles.GetActiveCount() - first);
  // After 1.5 s about 0.5 s is left of the 2; the next call sets the life back to 2 and does not
  // add to it.
  Frame(1.5f);
  FXCharacterDazed(w, 0);
  EXPECT_EQ(ActiveCount(pool), 1);
  EXPECT_EQ(pool->FirstActive(), object);
  EXPECT_FLOAT_EQ(object->life, 2.0f) << "renewed";
  EXPECT_EQ(FXCharacterBlaBliBla(w), 0) << "its pool holds no particles";
  // 45 frames of 0.05 s are 2.25 s, just past the 2 s of life.
  for (int i = 0; i < 45; ++i) Frame(0.05f);
  EXPECT_EQ(ActiveCount(pool), 0) << "back 2 s after the last call";
}

TEST_F(CharFXTest, HammerBurstFlashesRingsAndSparks) {
  ObjPool* pool = Pool(gvFXHammerHitFile.Str(), 1);
  const HammerHitBurst burst = StartHammerHit(Vector3{0, 100, -500}, Vector3{0, 1, 0});
  EXPECT_EQ(burst.flashes, 6);
  EXPECT_EQ(burst.puffs, 61) << "the angle stays just below 2 pi after sixty steps";
  EXPECT_EQ(burst.ringSparks, 31);
  EXPECT_EQ(burst.sparks, 32);
  auto* holder = static_cast<cFXParticles*>(pool->FirstActive()->effect);
  // All 130 particles of the blow sit in one holder.
  EXPECT_EQ(holder->particles.GetActiveCount(), 6 + 61 + 31 + 32);
  EXPECT_FLOAT_EQ(pool->FirstActive()->life, 1.5f);
  StartHammerHit(Vector3{0, 0, 0}, Vector3{0, 1, 0});
  EXPECT_EQ(ActiveCount(pool), 2) << "each blow its own object";
}

} // namespace
