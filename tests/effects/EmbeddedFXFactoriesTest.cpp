// The three factories of embedded effects: names compared whole without
// regard to case (the pick-ups' first letters excepted), a known name
// replacing the effect, an unknown one keeping it, and a model that lacks
// the effect's nodes getting none.
#include "effects/EmbeddedFXFixture.h"
#include "game/entities/EmbeddedFX/EmbeddedFXCrazyGambler.h"
#include "game/entities/EmbeddedFX/EmbeddedFXFlag.h"
#include "game/entities/EmbeddedFX/EmbeddedFXGlow.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMatrix.h"
#include "game/entities/EmbeddedFX/HeadEmbeddedFX.h"

namespace {

using EmbeddedFXFactories = EmbeddedFXTest;

// Each case lights the effect in the slot, calls the factory and reads the light again: still on
// means the effect stayed, off means a fresh one took its place. The slot lives through the whole
// table, so every case starts from the effect the previous one left.
TEST_F(EmbeddedFXFactories, CharacterNamesAreWholeAndCaseBlind) {
  WithLife* sentinel = Character("Sentinel1", "Models/Chars/Sentinel/Sentinel.M3D");
  EmbeddedFX* slot = nullptr;
  CreateCharEmbeddedFX(sentinel, "Sentinel.M3D", &slot);
  ASSERT_NE(As<EmbeddedFXSentinel>(slot), nullptr) << log.All();
  // The two near misses rule out looser matching: the name with a leading path would pass a
  // compare of endings, and the one ending in M3D2 would pass a compare of beginnings.
  struct Case {
    const char* name;
    bool replaces;
  } cases[] = {{"SENTINEL.M3D", true}, {"sentinel.m3d", true}, {"Models/Sentinel.M3D", false},
               {"Sentinel.M3D2", false}, {"", false}};
  for (const Case& c : cases) {
    // The old effect goes before the new one is made, so the new one may
    // well sit at the same address: the old one is told apart by its light,
    // which a new effect starts with off.
    As<EmbeddedFXSentinel>(slot)->Light().SetOn(true);
    // The slot is cast anew after this call, since a pointer taken before it may belong to an
    // effect that is already gone.
    CreateCharEmbeddedFX(sentinel, c.name, &slot);
    ASSERT_NE(As<EmbeddedFXSentinel>(slot), nullptr) << c.name;
    EXPECT_EQ(!As<EmbeddedFXSentinel>(slot)->Light().IsOn(), c.replaces) << c.name;
  }
  slot->Stop();
  delete slot;
}

TEST_F(EmbeddedFXFactories, GearTwiceStopsTheFirstAndBindsAgain) {
  WithLife* gear = Character("Gear1", "Models/Chars/Gear/Gear.M3D");
  EmbeddedFX* slot = nullptr;
  CreateCharEmbeddedFX(gear, "Gear.M3D", &slot);
  auto* first = As<EmbeddedFXGear>(slot);
  ASSERT_NE(first, nullptr) << log.All();
  // The light marks the first effect. Its pointer must not be used after the next call, which ends
  // that effect.
  first->Light().SetOn(true);
  CreateCharEmbeddedFX(gear, "Gear.M3D", &slot);
  auto* second = As<EmbeddedFXGear>(slot);
  ASSERT_NE(second, nullptr);
  // Both effects bind to the same model, so the attachments are checked after the replacement:
  // ending the first must not take away what the second has bound.
  EXPECT_TRUE(second->GearShoot().IsAttached());
  EXPECT_TRUE(second->Light().Particles().IsAttached());
  EXPECT_FALSE(second->Light().IsOn());
  slot->Stop();
  delete slot;
}

TEST_F(EmbeddedFXFactories, ObjectNamesChooseGlowsAndSettings) {
  Obj* item = Object("Item", "Models/Objects/Life.m3d");
  // All names are tried on the Life model, so the name handed in decides the colour, not the
  // model's own file. vAIM and iXTR pass while VAim and IXtr fail, because only the letters after
  // the first ignore case there. The trailing space in the last row must defeat the match too.
  struct Case {
    const char* name;
    unsigned color; // 0: the name has no effect
  } cases[] = {{"LIFE.M3D", 0xB05EB4}, {"vAIM.m3d", 0x809BB4}, {"VAim.m3d", 0}, {"aSpd.M3D", 0x82B400},
               {"Ener.m3d", 0x82B400}, {"iXTR.m3d", 0xB4060C}, {"IXtr.m3d", 0}, {"Life.m3d ", 0}};
  for (const Case& c : cases) {
    // Each name gets a fresh null slot. An unknown name leaves the slot alone, so a reused one
    // would still hold the address of the effect deleted in the case before.
    EmbeddedFX* slot = nullptr;
    CreateObjEmbeddedFX(item, c.name, &slot);
    auto* glow = As<EmbeddedFXPickUpGlow>(slot);
    if (!c.color) {
      EXPECT_EQ(slot, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(glow, nullptr) << c.name << log.All();
    EXPECT_EQ(glow->GetColor(), c.color) << c.name;
    EXPECT_EQ(glow->GetScale(), 1.0f);
    slot->Stop();
    delete slot;
  }
}

TEST_F(EmbeddedFXFactories, BigCoinOuterMatrixAndSmallFlagGetTheirScale) {
  Obj* coin = Object("Coin", "Models/Objects/BCoin2.m3d");
  auto* glow = As<EmbeddedFXGlow>(coin->GetEmbeddedFX());
  ASSERT_EQ(glow, nullptr) << "a plain object gets its effect from SetFX";
  coin->SetFX("");
  glow = As<EmbeddedFXGlow>(coin->GetEmbeddedFX());
  ASSERT_NE(glow, nullptr) << log.All();
  EXPECT_EQ(glow->GetScale(), 8.0f);
  EXPECT_EQ(glow->GetNodeIndex(), coin->GetModel()->FindNode("DOB_Coin2B_Glow"));
  glow->Update(0.02f);
  EXPECT_FLOAT_EQ(ParticleSize(glow->Particles(), 0), 1280);
  // The mask drops the top byte, the transparency, which the flicker draws at random on each
  // update.
  EXPECT_EQ(ParticleColor(glow->Particles(), 0) & 0xFFFFFF, 0xA0FF6Eu);

  Obj* matrix = Object("Matrix", "Models/Objects/MatrixExt.m3d");
  matrix->SetFX("");
  auto* m = As<EmbeddedFXMatrix>(matrix->GetEmbeddedFX());
  ASSERT_NE(m, nullptr) << log.All();
  EXPECT_EQ(m->GetSize(), 6.0f);
  EXPECT_FALSE(m->IsAnimDriven());

  Obj* flag = Object("Flag", "Models/Objects/FlagPl.m3d");
  flag->SetFX("");
  auto* f = As<EmbeddedFXFlag>(flag->GetEmbeddedFX());
  ASSERT_NE(f, nullptr) << log.All();
  EXPECT_FLOAT_EQ(f->GetScale(), 0.37f);
  EXPECT_EQ(f->GetFirstColor(), 0xFFFF40u);
  f->Update(0.05f);
}

TEST_F(EmbeddedFXFactories, UnknownNameKeepsTheEffectOfTheOtherFactory) {
  WithLife* c = Character("Carrier", "Models/Objects/Coin1.m3d");
  EmbeddedFX* slot = nullptr;
  // A WithLife fits both factories, so one owner and one slot can pass through both. Comparing
  // addresses is enough here, because the unknown name creates nothing that could reuse the old
  // one.
  CreateObjEmbeddedFX(c, "Coin1.m3d", &slot);
  EmbeddedFX* coin = slot;
  ASSERT_NE(As<EmbeddedFXGlow>(coin), nullptr) << log.All();
  CreateCharEmbeddedFX(c, "Unknown.M3D", &slot);
  EXPECT_EQ(slot, coin);
  slot->Stop();
  delete slot;
}

TEST_F(EmbeddedFXFactories, MissingNodeIsLoggedAndInstallsNothing) {
  Obj* crate = Object("Crate", "Models/Misc/Crate.M3D");
  EmbeddedFX* slot = nullptr;
  // The name is a known one but the crate lacks its node, so the choice succeeds and the binding
  // fails. The still empty slot then goes to the character factory, which must fail the same way
  // over its own node.
  CreateObjEmbeddedFX(crate, "Coin1.m3d", &slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_NE(log.All().find("has no node DOB_Coin1_Glow"), std::string::npos) << log.All();
  WithLife* walker = Character("Walker", "Models/Chars/Walker/Walker.M3D");
  CreateCharEmbeddedFX(walker, "Messenger.M3D", &slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_NE(log.All().find("has no node DF_GlowLighting"), std::string::npos) << log.All();
}

TEST_F(EmbeddedFXFactories, ParticlesPastTheSystemWarnOnce) {
  Obj* coin = Object("Coin", "Models/Objects/Coin1.m3d");
  coin->SetFX("");
  auto* glow = As<EmbeddedFXGlow>(coin->GetEmbeddedFX());
  ASSERT_NE(glow, nullptr) << log.All();
  const int n = glow->Particles().Count();
  // Valid indices run from 0 to n - 1, so n is the nearest miss. The next call misses with another
  // index and must stay silent.
  glow->Particles().Place(n, 0, 0, 0, 1, 0, 1);
  glow->Particles().Place(n + 5, 0, 0, 0, 1, 0, 1);
  const std::string all = log.All();
  const size_t first = all.find("lies past its system");
  ASSERT_NE(first, std::string::npos) << all;
  EXPECT_EQ(all.find("lies past its system", first + 1), std::string::npos);
}

TEST_F(EmbeddedFXFactories, HeadFactoryKnowsOnlyTheGamblerHeads) {
  CEngModel other("Models/Chars/Walker/Walker.M3D");
  EXPECT_EQ(CreateHeadEmbeddedFX(&other), nullptr);
  // A null model is a legal argument and gets the same answer as a model the factory does not
  // know.
  EXPECT_EQ(CreateHeadEmbeddedFX(nullptr), nullptr);
}

} // namespace
