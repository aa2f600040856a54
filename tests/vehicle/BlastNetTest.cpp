/*
 * Checks on a server that three area weapons not only damage a ship but also mark its velocity to
 * be forced on the client that flies it. The fixture takes the server role after the base set-up,
 * and one loop fires the blasts in turn at the same target, comparing its life before and after.
 */
#include "game/entities/Vehicle/VehicleNetState.h"
#include "game/entities/Vehicle/Weaps/Inferno.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "support/NetRole.h"
#include "vehicle/GunFixture.h"

#include <functional>
#include <memory>

namespace {

// On a server, the target ship flown by a client.
class BlastNetTest : public GunTest {
protected:
  void SetUp() override {
    GunTest::SetUp();
    role = std::make_unique<ScopedNetRole>(kNetServer);
    target->GetNetState();
  }
  void TearDown() override {
    // Dropped before the base tear-down, the reverse of SetUp.
    role.reset();
    GunTest::TearDown();
  }
  std::unique_ptr<ScopedNetRole> role;
};

TEST_F(BlastNetTest, ABlastsPushReachesTheClientFlyingTheShip) {
  const std::function<void()> blasts[] = {
      [] { Run("!ATPCFire", "Ship"); },
      [] { Run("!DevastatorCreate", "Ship", {0, 0, -2100}, "", 0); },
      [] {
        Missile* m = CreateInfernoMissile("Shot", Vector3{0, 0, -2500}, Vector3{0, 0, 0});
        m->SetParent("Ship");
        InfernoServerExplosion("Shot");
        m->Delete();
      },
  };
  weapons().SetWeaponFlags(3, 3);
  weapons().SetWeaponFlags(4, 3);
  weapons().SetAmmo(0, 100);
  const char* names[] = {"ATPC", "Devastator", "Inferno"};
  for (int i = 0; i < 3; ++i) {
    // Cleared for each blast, so that the mark checked below is not left over from the one before.
    target->SetForceVel(false);
    const int life = target->Life;
    blasts[i]();
    EXPECT_LT(target->Life, life) << names[i];
    EXPECT_EQ(target->GetUserNetState()->forceVelMark, VehicleNetState::kForceWrites)
        << names[i] << ": the next update forces the pushed velocity on the client";
  }
}

} // namespace
