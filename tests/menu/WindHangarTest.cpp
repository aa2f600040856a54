#include "HudFixture.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/menu/FlightHud/HangarShipScorer.h"
#include "game/sound/SoundParams.h"

#include <cmath>

namespace {

using WindHangarTest = HudTest;

// The walls are faked through hud_.lineHit, which gets both ends of a probe and returns the point
// where it stops.
TEST_F(WindHangarTest, WindIsSilentAtRestAndPansTowardsANearWall) {
  ScorerItem* wind = AddHud("WindFx");
  ship_->FxSpeed = 0;
  DrawItem(wind, 0.1f);
  EXPECT_EQ(hud_.loops["FastFXWind"], GainToMillibel(0));
  EXPECT_EQ(hud_.pitches["FastFXWind"], 0);
  // At a fifth of full speed (where the walls outweigh the speed share) a
  // wall close on the left, the probe towards +x.
  ship_->FxSpeed = 5600;
  hud_.lineHit = [](const Vector3& from, const Vector3& to) {
    // Returning the far end means that nothing was hit. Only probes that run at least 1 towards +x
    // are stopped, a fifth of the way along.
    if (to.x - from.x < 1) return to;
    return Vector3{from.x + (to.x - from.x) * 0.2f, from.y + (to.y - from.y) * 0.2f, from.z + (to.z - from.z) * 0.2f};
  };
  for (int i = 0; i < 10; ++i) DrawItem(wind, 0.1f);
  EXPECT_LT(hud_.pans["FastFXWind"], 0) << "louder on the left";
  EXPECT_FLOAT_EQ(hud_.pitches["FastFXWind"], 1);
}

TEST_F(WindHangarTest, WindProbesWithoutLengthFindNothing) {
  GVarFloat& horizontal = *static_cast<GVarFloat*>(FindGVar("WindFxScorerHorizontal"));
  const float saved = horizontal.value;
  horizontal.value = 0;
  ScorerItem* wind = AddHud("WindFx");
  ship_->FxSpeed = 28000;
  // Every probe is stopped right where it starts. With the horizontal length at 0 its two ends
  // coincide as well, and that must not count as a wall, or the pan would leave 0.
  hud_.lineHit = [](const Vector3& from, const Vector3&) { return from; };
  for (int i = 0; i < 5; ++i) DrawItem(wind, 0.1f);
  horizontal.value = saved;
  EXPECT_EQ(hud_.pans["FastFXWind"], 0) << "only the vertical probes, which balance";
}

TEST_F(WindHangarTest, HangarClearsItsRectAndTurns17DegreesASecond) {
  auto* hangar = static_cast<HangarShipScorer*>(AddHud("HangarShip"));
  hangar->x = 100, hangar->y = 100, hangar->w = 200, hangar->h = 0;
  DrawItem(hangar, 0.1f);
  EXPECT_TRUE(hud_.ops.empty()) << "no target set: nothing at all";
  Set(hangar, "TargetName", "Cam");
  DrawItem(hangar, 0.1f);
  EXPECT_EQ(hud_.Of("clear").size(), 1u) << "a target that is no ship only clears";
  CEngCamera camera;
  SetActiveCamera(&camera);
  Set(hangar, "TargetName", "Player");
  DrawItem(hangar, 1.0f);
  // The draw that first meets a new target leaves the turn at 0, though a whole second passed. The
  // two draws after it add 17 degrees each, hence 34; turn.y is in radians.
  EXPECT_EQ(hangar->turn.y, 0) << "a new target starts unturned";
  DrawItem(hangar, 1.0f);
  DrawItem(hangar, 1.0f);
  EXPECT_NEAR(hangar->turn.y * 180 / M_PI, 34, 1e-3);
  EXPECT_EQ(GetActiveCamera(), &camera) << "the view's camera comes back";
  // The camera lives on this test's stack, so the global pointer to it must be cleared before it
  // goes.
  SetActiveCamera(nullptr);
}

} // namespace
