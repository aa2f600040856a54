/*
 * Checks how a ship is shown to the player: camera width, smoothed thrust and strafe, the model's
 * tumble and float, and the pilot's animations. The tests set the speed, controls, position or
 * clock by hand, run one presentation step, and read the camera, the model or the pilot's channel.
 * Clocks are set explicitly because tumble, float and the pilot's idling follow time.
 */
#include "game/entities/Camera/FCam.h"
#include "game/menu/ScreenEffects.h"
#include "game/world/WorldGVars.h"
#include "vehicle/ShipLookFixture.h"

#include <cmath>

namespace {

class Presentation : public ShipLookTest {
protected:
  // A boosting ship writes to these global blur settings, so they go back to their defaults before
  // the next test.
  void TearDown() override {
    for (GVarFloat* v : {&gvMotionBlurFactorEnd, &gvMotionBlurFactorBegin, &gvMotionBlurOffVar, &gvMotionBlurTime,
                         &gvMotionBlurEndTime})
      *v = v->def;
    ShipLookTest::TearDown();
  }
  // The model's offset from the shown place after a transform at speed.
  Vector3 FloatOffset(Car* ship, float speed) {
    ship->Speed = speed;
    ship->UpdateModelTransform();
    Vector3 at;
    ship->GetModel()->GetPos(at);
    return at.Sub(at, ship->GetDisplayPos());
  }
};

TEST_F(Presentation, TheUserCameraWidensWithSpeed) {
  Car* ship = SampleShip();
  auto* cam = static_cast<FCam*>(g_World->CreateEntity("Chase", 0, 0, 0, "FCam"));
  cam->SetTarget(ship);
  ship->SetUserIndex(0);
  const float deg = static_cast<float>(kDegToRad);
  // The angle grows by 25 degrees for each 28000 of speed and is not capped there: at 42000 it is
  // 80 + 25 * 1.5 = 117.5.
  for (auto [speed, fov] : {std::pair{0.0f, 80.0f}, {28000.0f, 105.0f}, {42000.0f, 117.5f}}) {
    ship->FxSpeed = speed;
    ship->UpdateModelTransform();
    EXPECT_NEAR(cam->EngineCamera().fov, fov * deg, 1e-4) << speed;
  }
  EXPECT_FLOAT_EQ(cam->CamAng, -0.2617994f);
  EXPECT_FLOAT_EQ(cam->CamDist, gvVehicleCamDist);
  ship->BoostFxLevel = 1;
  ship->UpdateModelTransform();
  EXPECT_FLOAT_EQ(gvMotionBlurFactorEnd, 0.8f) << "boosting blurs";
  EXPECT_LE(std::fabs(cam->Shake), 0.0125f);
}

TEST_F(Presentation, ZeroResponseTimesSnapTheSmoothedValues) {
  Car* ship = SampleShip();
  // A response time of zero must not be divided by; the values have to reach their targets in a
  // single step.
  ship->FxEngineTime = ship->FxBoostEngineTime = 0;
  ship->Control().Acc = 1;
  ship->Control().Str = -1;
  ship->UpdateFxState(0.02f);
  EXPECT_FLOAT_EQ(ship->FxThrust, 1);
  // Strafing counts half in the same way as reverse, so a full -1 gives -0.5.
  EXPECT_FLOAT_EQ(ship->FxStrafe, -0.5f);
  ship->Control().Acc = -1;
  ship->UpdateFxState(0.02f);
  EXPECT_FLOAT_EQ(ship->FxThrust, -0.5f) << "reverse counts half";
}

TEST_F(Presentation, ShipsTumbleOnlyAboveTheAtmosphereAndFloatLessWhenFast) {
  Car* ship = SampleShip();
  // Tumble grows from none at the atmosphere limit to full at the top limit, so the two heights
  // tested are the ends of that range.
  ship->SetPos(Vector3{0, gvAtmosphereLimit, 0});
  ship->UpdateModelTransform();
  Vector3 angles;
  ship->GetModel()->GetAngles(angles);
  EXPECT_TRUE(Vector3::Equal(angles, ship->GetDisplayAng())) << "no tumble at h = 0";
  ship->SetPos(Vector3{0, gvTopLimit, 0});
  ship->Clock().SetTime(3);
  ship->UpdateModelTransform();
  ship->GetModel()->GetAngles(angles);
  EXPECT_FALSE(Vector3::Equal(angles, ship->GetDisplayAng())) << "full tumble at the top";

  ship->SetPos(Vector3{0, 0, 0});
  ship->FixedModel = true;
  // With phase and clock held still, the three offsets below differ by speed alone.
  ship->FxPhase = 0;
  ship->Clock().SetTime(1.3f);
  const Vector3 slow = FloatOffset(ship, 0), fast = FloatOffset(ship, 16800), faster = FloatOffset(ship, 30000);
  // Without a clear float at rest, the comparison with half of it would prove nothing.
  ASSERT_GT(std::fabs(slow.y), 1.0f);
  EXPECT_NEAR(fast.y, 0.5f * slow.y, 1e-3) << "half the float at 16800";
  EXPECT_NEAR(faster.y, fast.y, 1e-3) << "never less than half";
}

TEST_F(Presentation, ThePilotRelaxesInFiveOfTenPeriodsAndLeansIntoTurns) {
  Car* ship = SampleShip();
  ASSERT_TRUE(ship->SetPilot(0, "Betty", 1, 1, 1)) << log.All();
  EXPECT_FALSE(ship->AddPilotAnim(0, 7));
  EXPECT_TRUE(log.Contains("pilot animation 7 is not one of 0..4"));
  ASSERT_TRUE(ship->AddPilotAnim(0, 4));
  CEngModel& pilot = ship->PilotModel();
  const int relax = pilot.FindAnim("Relax");
  ASSERT_GE(relax, 0);
  float length = 0, fps = 0;
  ASSERT_TRUE(pilot.GetAnimLength(relax, &length, &fps));
  std::string plays;
  for (int k = 0; k < 10; ++k) {
    // Samples the middle of each period, away from the borders where rounding could pick the
    // neighbour.
    ship->Clock().SetTime((k + 0.5f) * length);
    ship->AnimatePilot(0, 0.02f);
    plays += pilot.GetChannelControl(0) ? 'R' : '-';
  }
  EXPECT_EQ(plays, "R-R-R--R-R");

  // A roll past 7.5 degrees leans the pilot: right along its own length.
  ASSERT_TRUE(ship->AddPilotAnim(0, 0));
  ASSERT_TRUE(ship->AddPilotAnim(0, 1));
  // Half a radian is about 29 degrees, well past the limit. A negative roll leans right and a
  // positive one left.
  ship->SetAng(Vector3{0, 0, -0.5f});
  ship->AnimatePilot(0, 0.02f);
  int state = 0, index = -1;
  pilot.GetChannelState(0, &state, &index);
  EXPECT_EQ(index, pilot.FindAnim("Right"));
  ship->SetAng(Vector3{0, 0, 0.5f});
  ship->AnimatePilot(0, 0.02f);
  pilot.GetChannelState(0, &state, &index);
  EXPECT_EQ(index, pilot.FindAnim("Left"));
}

} // namespace
