// The sample's holders that effects stand at the player's eye and fill with
// particles at world positions. A small box at the eye lies behind the near
// plane: culled, a holder's particles would neither age nor be drawn.
#include "effects/EffectFixture.h"
#include "game/engine3d/model/Modelo.h"
#include "game/world/ObjPool.h"

#include <gtest/gtest.h>

namespace {

using EyeHoldersTest = EffectTest;

TEST_F(EyeHoldersTest, HoldersStandingAtTheEyeAreAlwaysVisible) {
  for (const char* model :
       {"Models/GFX/Nurse/HammerHit.M3D", "Models/GFX/CharacterDazed.M3D", "Models/GFX/CharacterBlaBliBla.M3D",
        "Models/GFX/Police/PoliceSteal.M3D", "Models/GFX/Police/Conversion.M3D",
        "Models/GFX/BankDirector/BankerSteal.M3D", "Models/Weapons/Vulcan/Hit.M3D", "Models/Weapons/Laser/Hit.M3D",
        "Models/Weapons/Laser/HookSparks.M3D", "Models/Weapons/Devastator/Sparks.M3D",
        "Models/Weapons/ATPC/Shoot.M3D", "Models/Weapons/Tesla/Shoot.M3D"}) {
    PoolObject* object = Pool(model, 1)->NewObject();
    ASSERT_TRUE(object->model.HasModel()) << model;
    EXPECT_TRUE(object->model.Model->AlwaysVisible) << model;
  }
}

} // namespace
