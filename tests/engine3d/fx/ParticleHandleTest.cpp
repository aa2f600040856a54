// The particle handle on the sample brazier's particle node: binding,
// parameters, emission, single particles, and letting go when the model goes.
#include "M3DFixture.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/engine3d/texture/MultiSprite.h"

#include <memory>

namespace {

// Drives a loaded brazier's particle systems through CEngParticles handles and reads the result
// back, partly through the handle and partly from the SistPart under the node. The fixture opens
// the particle definitions before it loads the model, and takes things down in the reverse order.
// The handles live in the test bodies, which detach them before TearDown; the last test instead
// lets the model go while its handle is still bound.
class ParticleHandleTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be looked
    // for here before a model is loaded.
    if (HasFatalFailure()) return;
    sample_ = std::make_unique<SampleModelsFolder>();
    OpenParticlesIni("bmp/particles.ini", nullptr);
    brazier_ = std::make_unique<CEngModel>("Models/Misc/Brazier.M3D");
  }
  void TearDown() override {
    brazier_.reset();
    models_delete_all();
    // A call with two nulls empties the definitions, which are global and would otherwise carry
    // over into the next test.
    OpenParticlesIni(nullptr, nullptr);
    sample_.reset();
    RenderTest::TearDown();
  }
  std::unique_ptr<SampleModelsFolder> sample_;
  std::unique_ptr<CEngModel> brazier_;
  // Being members, this setting and the log are in place before SetUp and last until after
  // TearDown.
  ScopedGVar<GVarInt, int> debug_{gvDebug, 3};
  LogLines log_;
};

} // namespace

TEST_F(ParticleHandleTest, BindsToTheNodesSystemAndDrivesIt) {
  const int node = brazier_->FindNode("Particles");
  ASSERT_GE(node, 0);
  CEngParticles fire;
  ASSERT_TRUE(fire.Attach(brazier_.get(), node));
  EXPECT_EQ(fire.GetNParticles(), 64) << "the BrazierFire type";
  EXPECT_EQ(brazier_->Model->tabNodoR->p[node].Refs, 1);

  fire.SetEmitEnabled(false);
  fire.Emit(2, false);
  EXPECT_EQ(fire.GetActiveCount(), 0) << "no births while emission is off";
  fire.SetEmitEnabled(true);
  // With the velocity and both its limits equal there is no spread, so a newborn's speed can be
  // compared exactly. ApplyParams has to come before the births that use the values.
  fire.InitVel = fire.InitVelMin = fire.InitVelMax = {0, 7, 0};
  fire.ApplyParams();
  fire.EmitStaggered(3, false, 0.1f);
  EXPECT_EQ(fire.GetActiveCount(), 3);
  Vector3 position, velocity;
  float age = -1;
  EXPECT_TRUE(fire.GetParticle(2, &position, &velocity, &age, nullptr, nullptr));
  EXPECT_EQ(velocity.y, 7);
  EXPECT_EQ(age, 0);
  SistPart* system = obj3D_cast<SistPart>(brazier_->Model->tabNodoR->p[node].obj3D);
  // The first birth already waits one interval, so slot 2 waits (2 + 1) * 0.1 = 0.3 seconds. It
  // counts as active, at age 0, while it waits.
  EXPECT_NEAR(static_cast<CParticleDynamic*>(system->GetParticle(2))->delay, 0.3f, 1e-6);

  // Writes slot 10 directly although slots 3 to 9 are off, so the active count goes from 3 to 4.
  fire.SetParticle(10, 1, 2, 3, 5, 0x00FF0000, 0, 0);
  unsigned color = 0;
  float size = 0;
  EXPECT_TRUE(fire.GetParticle(10, &position, nullptr, nullptr, &color, &size));
  EXPECT_EQ(position.z, 3);
  EXPECT_EQ(color, 0x00FF0000u);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(fire.GetActiveCount(), 4);
  // A row written in one go: each particle at its own place, alike else.
  const Vector3 row[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  fire.SetParticles(20, 3, row, 8, 0x0000FF00, 0);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(fire.GetParticle(20 + k, &position, nullptr, nullptr, &color, &size)) << k;
    EXPECT_EQ(position.x, row[k].x) << k;
    EXPECT_EQ(color, 0x0000FF00u) << k;
    EXPECT_EQ(size, 8) << k;
  }
  EXPECT_FALSE(fire.GetParticle(23, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(fire.GetActiveCount(), 7);
  // A row over particles already on counts only those it switches on.
  fire.SetParticles(21, 3, row, 8, 0x0000FF00, 0);
  // The row covers slots 21 to 23. Slots 21 and 22 were on already, so only 23 adds to the count:
  // 7 + 1 = 8.
  EXPECT_EQ(fire.GetActiveCount(), 8);
  // Every second one: the slots between are left alone.
  ASSERT_GE(fire.GetNParticles(), 27);
  // The last argument is the stride: the two particles go to slots 24 and 24 + 2 = 26, which makes
  // ten active.
  fire.SetParticles(24, 2, row, 9, 0x000000FF, 0, 2);
  EXPECT_TRUE(fire.GetParticle(24, &position, nullptr, nullptr, &color, &size));
  EXPECT_EQ(position.x, 1);
  EXPECT_TRUE(fire.GetParticle(26, &position, nullptr, nullptr, &color, &size));
  EXPECT_EQ(position.x, 2);
  EXPECT_EQ(size, 9);
  EXPECT_FALSE(fire.GetParticle(25, nullptr, nullptr, nullptr, nullptr, nullptr));
  // Slots 24 and 26 go out here and 20 to 23 next, leaving 10 - 2 - 4 = 4. Slot 25 lies in the
  // range but was off, so it must not be taken off the count; slot 5 was never on either.
  fire.KillParticles(24, 27);
  fire.KillParticles(20, 24);
  fire.KillParticles(5, 5);
  EXPECT_EQ(fire.GetActiveCount(), 4);
  fire.KillParticle(10);
  // GetParticle answers false for a particle that is off but still fills in the age. A killed
  // particle is left at age 1, the end of its life.
  EXPECT_FALSE(fire.GetParticle(10, nullptr, nullptr, &age, nullptr, nullptr));
  EXPECT_EQ(age, 1.0f);
  fire.KillAll();
  EXPECT_EQ(fire.GetActiveCount(), 0);
  fire.SetSparks(true);
  EXPECT_TRUE(system->type.flags & PART_SPARKS);
  fire.SetVisible(false);
  EXPECT_FALSE(fire.IsVisible());
  fire.Detach();
  EXPECT_EQ(brazier_->Model->tabNodoR->p[node].Refs, 0);
}

TEST_F(ParticleHandleTest, ParticlesArePlacedOnlyWhereTheyFitTheSystemAndItsAtlas) {
  CEngParticles fire;
  EXPECT_FALSE(fire.SetParticleIfFits(0, {1, 2, 3}, 5, 0x00FF0000, 0, 0)) << "an unbound handle places nothing";
  const int node = brazier_->FindNode("Particles");
  ASSERT_TRUE(fire.Attach(brazier_.get(), node));
  // An atlas of four sprites on a 64 x 32 texture in place of the system's own.
  SistPart* system = obj3D_cast<SistPart>(brazier_->Model->tabNodoR->p[node].obj3D);
  CMultiSprite atlas;
  atlas.Create(64, 32, 4);
  // The rectangle is x, y, width and height in pixels. On 64 x 32 it runs from 16/64 and 8/32 to
  // 32/64 and 16/32, hence the 0.25 and 0.5 expected of the placed particle below.
  atlas.SpriteInfo[3] = SpriteRect{16, 8, 16, 8};
  CMultiSprite* const own = system->atlas;
  // The system only borrows this local atlas, so its own must be put back before the test returns
  // and the local one is destroyed.
  system->atlas = &atlas;
  const int n = fire.GetNParticles(), sprites = fire.GetSpriteCount();
  ASSERT_EQ(sprites, 4);
  // Both ends of each range, and the first value beyond each end. A refused call must also leave
  // the active count at 0.
  const struct {
    int index, sprite;
    bool fits;
  } cases[] = {{0, 0, true}, {n - 1, sprites - 1, true}, {-1, 0, false}, {n, 0, false},
               {0, -1, false}, {0, sprites, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << ", sprite " << c.sprite);
    fire.KillAll();
    EXPECT_EQ(fire.SetParticleIfFits(c.index, {1, 2, 3}, 5, 0x00FF0000, c.sprite, 0), c.fits);
    EXPECT_EQ(fire.GetActiveCount(), c.fits ? 1 : 0);
  }
  // The particle placed with the last sprite took that sprite's part of the texture.
  const CParticle& placed = *system->GetParticle(n - 1);
  // This slot was filled by the second case. Later rounds switched it off, but that leaves its
  // rectangle as it was.
  EXPECT_EQ(placed.rect[0], 0.25f);
  EXPECT_EQ(placed.rect[1], 0.25f);
  EXPECT_EQ(placed.rect[2], 0.5f);
  EXPECT_EQ(placed.rect[3], 0.5f);
  system->atlas = own;
  fire.Detach();
}

TEST_F(ParticleHandleTest, RowsAreClippedToThePoolAndSlotsArePutOutOnlyWhenOn) {
  CEngParticles fire;
  // Each x is the row index plus one, so the x read back tells which element of the row landed in
  // a slot.
  const Vector3 row[4] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  fire.SetParticlesInPool(0, 4, row, 5, 0x00FF0000, 0); // unbound: nothing happens
  fire.PutOutParticle(0);
  const int node = brazier_->FindNode("Particles");
  ASSERT_TRUE(fire.Attach(brazier_.get(), node));
  SistPart* system = obj3D_cast<SistPart>(brazier_->Model->tabNodoR->p[node].obj3D);
  CMultiSprite atlas;
  atlas.Create(64, 32, 4);
  CMultiSprite* const own = system->atlas;
  system->atlas = &atlas;
  const int n = fire.GetNParticles();
  // Each particle that lies in the pool takes the place of its own index.
  const struct {
    // From -2, elements 0 and 1 fall before the pool and element 2, with x = 3, lands in slot 0.
    // From n - 1 only element 0 fits. From -4 the last element would land at -1, so none is lit.
    int first, lit, firstLit;
    float firstX;
  } cases[] = {{-2, 2, 0, 3}, {n - 1, 1, n - 1, 1}, {n, 0, 0, 0}, {-4, 0, 0, 0}, {3, 4, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row from " << c.first);
    fire.KillAll();
    fire.SetParticlesInPool(c.first, 4, row, 5, 0x00FF0000, 0);
    EXPECT_EQ(fire.GetActiveCount(), c.lit);
    Vector3 at;
    if (c.lit > 0) {
      EXPECT_TRUE(fire.GetParticle(c.firstLit, &at, nullptr, nullptr, nullptr, nullptr));
      EXPECT_EQ(at.x, c.firstX);
    }
  }
  // A sprite past the atlas draws its first sprite (the whole texture).
  atlas.SpriteInfo[3] = SpriteRect{16, 8, 16, 8};
  fire.SetParticlesInPool(0, 1, row, 5, 0x00FF0000, 3);
  EXPECT_EQ(system->GetParticle(0)->rect[2], 0.5f);
  fire.SetParticlesInPool(0, 1, row, 5, 0x00FF0000, 9);
  EXPECT_EQ(system->GetParticle(0)->rect[0], 0.0f);
  EXPECT_EQ(system->GetParticle(0)->rect[2], 1.0f);

  // An on particle goes out as KillParticle puts it out; an off one, or an
  // index outside the pool, is left as it is.
  fire.KillAll();
  fire.SetParticlesInPool(1, 1, row, 5, 0x00FF0000, 0);
  auto* off = static_cast<CParticleDynamic*>(system->GetParticle(2));
  // The 0.5 is a marker: putting a particle out sets its age to 1, so an unchanged value shows
  // that the slot was skipped.
  off->age = 0.5f;
  fire.PutOutParticle(2);
  fire.PutOutParticle(-1);
  fire.PutOutParticle(n);
  EXPECT_EQ(off->age, 0.5f);
  EXPECT_EQ(fire.GetActiveCount(), 1);
  fire.PutOutParticle(1);
  float age = 0;
  EXPECT_FALSE(fire.GetParticle(1, nullptr, nullptr, &age, nullptr, nullptr));
  EXPECT_EQ(age, 1.0f);
  EXPECT_EQ(fire.GetActiveCount(), 0);
  system->atlas = own;
  fire.Detach();
}

TEST_F(ParticleHandleTest, NodesWithoutASystemAndModelsThatGoAreReported) {
  CEngParticles handle;
  EXPECT_FALSE(handle.Attach(brazier_.get(), brazier_->FindNode("Brazier")));
  EXPECT_FALSE(handle.Attach(brazier_.get(), -1));
  EXPECT_EQ(LogLines::Count("has no particle system"), 1);
  EXPECT_EQ(LogLines::Count("not found in model"), 1);
  handle.Emit(5, true); // unbound: nothing happens
  EXPECT_EQ(handle.GetActiveCount(), 0);
  ASSERT_TRUE(handle.Attach(brazier_.get(), brazier_->FindNode("Particles_Embers")));
  // The handle is still bound here. The model has to release it while its nodes exist, or the
  // handle would keep pointing at a node that is gone.
  brazier_.reset();
  EXPECT_FALSE(handle.IsAttached()) << "released before the model's nodes went";
  EXPECT_EQ(LogLines::Count("Particles released from a node of a model that goes"), 1);
}
