/*
 * Drives a ship's motor slots through script attributes and direct calls, then reads back engine
 * poses, animation times, glow sprites and trails. A slot has to be loaded with SetMotor or MEng
 * before its models and effects mean anything, and loading again clears the effect class, so the
 * tests load first and set classes afterwards. Motors().Update carries the ship's pose and thrust
 * to the engine models. The glow tests call the effects directly: every set writes into the ship's
 * one particle system at a running index that the call advances. Global settings changed by a test
 * are put back inside that test.
 */
#include "game/entities/Vehicle/VehicleMotors.h"
#include "vehicle/ShipLookFixture.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

class Motors : public ShipLookTest {
protected:
  // A sample ship's slot 0 with its two engines drawing class 10, and the
  // ship's shared glow system.
  std::pair<VehicleMotorsEffects*, CEngParticles*> GlowingSlot() {
    Car* ship = SampleShip();
    // SetMotor returns how many engines it placed, here one for each of the hull's two slot 0
    // dummies.
    EXPECT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 2);
    VehicleMotorsEffects& fx = ship->Motors().Slot(0)->effects;
    // The class has to follow the load, which resets it to 0, and a set of class 0 shows no glow.
    fx.SetFxClass(10);
    return {&fx, &ship->VehicleFX()->followSistPart};
  }
};

TEST_F(Motors, SlotsPlaceEnginesAtTheirDummiesAndAnswerTheAttributes) {
  Car* ship = SampleShip("Ship");
  // Standing off the origin separates world places from hull places: PEng0B must answer 1000 +
  // 100, not the dummy's own 100.
  ship->SetPos(Vector3{1000, 0, 0});
  const char* name = "E1";
  EXPECT_TRUE(ship->GetSetString("MEng0", &name, true));
  const char* got = nullptr;
  EXPECT_TRUE(ship->GetSetString("MEng0", &got, false));
  EXPECT_STREQ(got, "E1");
  // Both spellings answer the number of engines placed, and 0 for a slot that holds none.
  EXPECT_EQ(Int(ship, "NEng0"), 2);
  EXPECT_EQ(Int(ship, "nEng0"), 2);
  // The sample hull has DC_EngineC_01 but no DC_EngineC_02.
  EXPECT_EQ(ship->Motors().SetMotor(2, "E1", 1, 1, 1), 1);
  EXPECT_EQ(Int(ship, "NEng2"), 1);
  EXPECT_EQ(Int(ship, "nEng2"), 1);
  EXPECT_EQ(Int(ship, "nEng1"), 0);
  // Starting at -1 proves that GetMotor writes the count even for a slot number out of range.
  int count = -1;
  EXPECT_STREQ(ship->Motors().GetMotor(7, &count), "");
  EXPECT_EQ(count, 0);
  int v = 0;
  EXPECT_FALSE(ship->Motors().GetSetString("MEng4", &got, false));
  double x, y, z;
  // The last letter picks the engine within the slot, so C asks for a third engine where slot 0
  // has two.
  EXPECT_FALSE(ship->Motors().GetSetVector("PEng0C", &x, &y, &z, false));
  EXPECT_FALSE(ship->Motors().GetSetInt("NEng0", &v, true)) << "read only";

  ASSERT_TRUE(ship->GetSetVector("PEng0B", &x, &y, &z, false));
  EXPECT_NEAR(x, 1100, 0.01);
  EXPECT_NEAR(z, 40, 0.01);
  EXPECT_FALSE(ship->GetSetVector("PEngSlot1A", &x, &y, &z, false)) << "no slot B dummy";
  // A quarter turn about y takes a hull offset (x, z) to (z, -x). The second engine's (100, 40)
  // becomes (40, -100), which puts it at x 1000 + 40 = 1040 and z -100 after the update below.
  // SetAng takes radians, while AEng answers in degrees.
  ship->SetAng(Vector3{0, static_cast<float>(kPi / 2), 0});
  ASSERT_TRUE(ship->GetSetVector("AEng0A", &x, &y, &z, false));
  EXPECT_NEAR(y, 90, 0.01) << "degrees";
  // The engine follows its dummy in the frame's update.
  ship->Motors().Update();
  Vector3 at;
  ship->Motors().Slot(0)->models[1].GetPos(at);
  EXPECT_NEAR(at.x, 1040, 0.1);
  EXPECT_NEAR(at.z, -100, 0.1);

  // An empty name unloads the slot; an unknown engine places nothing.
  name = "";
  EXPECT_TRUE(ship->GetSetString("MEng0", &name, true));
  EXPECT_EQ(Int(ship, "NEng0"), 0);
  // A failed load returns 0 and leaves the slot's name empty, so the unknown name is not kept.
  EXPECT_EQ(ship->Motors().SetMotor(0, "NoSuchEngine", 1, 1, 1), 0);
  EXPECT_STREQ(ship->Motors().GetMotor(0), "");
}

TEST_F(Motors, EnginesFollowTheShipFrameByFrameAsItMovesAndTurns) {
  Car* ship = SampleShip();
  ASSERT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 2);
  // The reference is held over all poses, which works because nothing reloads the slot in between.
  CEngModel& engine = ship->Motors().Slot(0)->models[1];
  Vector3 at, angles;
  // Expected places are the ship's position plus the turned dummy offset. For the third pose that
  // is 500 + 40 = 540 in x and 0 - 100 in z. The last pose repeats the first, so an error that
  // added up from frame to frame would show there.
  struct Pose {
    Vector3 pos;
    float yaw;
    float x, z, engineYaw;
  };
  // The dummy DC_EngineA_02 sits at (100, 0, 40) of the hull.
  const Pose poses[] = {
      {{0, 0, 0}, 0, 100, 40, 0},
      {{500, 0, 0}, 0, 600, 40, 0},
      {{500, 0, 0}, static_cast<float>(kPi / 2), 540, -100, static_cast<float>(kPi / 2)},
      {{0, 0, 0}, static_cast<float>(kPi / 2), 40, -100, static_cast<float>(kPi / 2)},
      {{0, 0, 0}, 0, 100, 40, 0},
  };
  for (const Pose& pose : poses) {
    ship->SetPos(pose.pos);
    ship->SetAng(Vector3{0, pose.yaw, 0});
    // The models are read only after this call, which poses them from the position and angles just
    // set.
    ship->Motors().Update();
    engine.GetPos(at);
    engine.GetAngles(angles);
    EXPECT_NEAR(at.x, pose.x, 0.1) << "ship at x " << pose.pos.x << ", yaw " << pose.yaw;
    EXPECT_NEAR(at.z, pose.z, 0.1) << "ship at x " << pose.pos.x << ", yaw " << pose.yaw;
    EXPECT_NEAR(angles.y, pose.engineYaw, 1e-4) << "ship at x " << pose.pos.x << ", yaw " << pose.yaw;
  }
}

TEST_F(Motors, EffectsClassesAndColoursComeFromTheScripts) {
  Car* ship = SampleShip();
  ASSERT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 2);
  VehicleMotorsEffects& slot = ship->Motors().Slot(0)->effects;
  EXPECT_EQ(slot.GetFxClass(), 0) << "a loaded motor draws nothing until the script sets a class";
  EXPECT_EQ(slot.GetColor(), 0xFFFFFFu) << "unset colours are white";
  // Class 40 brings its own colour with it. Class 5 brings none, so the colour set here must
  // survive the next change of class.
  SetInt(ship, "EngFxClass0", 40);
  EXPECT_EQ(slot.GetColor(), 0xD24B14u);
  SetInt(ship, "EngFxClass0", 5);
  EXPECT_EQ(slot.GetFxClass(), 5);
  EXPECT_EQ(slot.GetColor(), 0xD24B14u) << "class 5 keeps the colour";
  int v = 40;
  EXPECT_FALSE(ship->GetSetInt("EngFxClass1", &v, true)) << "no slot object";
  // The slot reference taken above is used again after this load, so the test also relies on the
  // slot object staying in place when its engine is loaded anew.
  ASSERT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 2);
  EXPECT_EQ(slot.GetFxClass(), 0) << "loading again clears the class";

  VehicleMotorsEffects& hull = ship->Motors().ShipEffects();
  hull.SetColor(0xFF8000);
  // Each channel is squared and divided by 255: 0xFF stays 0xFF, 0x80 gives 128 * 128 / 255 = 64 =
  // 0x40, and 0 stays 0.
  EXPECT_EQ(hull.GetSquaredColor(), 0xFF4000u);
  // Only 0xFF of 0x1FF may reach the colour. If the ninth bit were shifted along with it, it would
  // spill into red.
  SetInt(ship, "ShipMotorColorG", 0x1FF);
  EXPECT_EQ(hull.GetColor(), 0xFFFF00u) << "the low byte into green only";
  SetInt(ship, "ShipMotorColorB", 0x12);
  EXPECT_EQ(hull.GetColor(), 0xFFFF12u);
  SetFloat(ship, "ShipMotorScale", 2);
  EXPECT_FLOAT_EQ(Float(ship, "ShipMotorScale"), 2);
  EXPECT_FLOAT_EQ(Float(ship, "ShipMotorOffset"), 20);
  // Without the Eng prefix and a slot number, the attribute addresses the hull's own effects and
  // not a slot's.
  SetInt(ship, "FxClass", 10);
  EXPECT_EQ(hull.GetFxClass(), 10);
}

TEST_F(Motors, AnimationsKeepTheFirstOfEachKindAndPoseFromThrust) {
  Car* ship = SampleShip();
  ASSERT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 2);
  const char* loop = "Loop";
  const char* thrust = "Thrust";
  EXPECT_TRUE(ship->GetSetString("EngAnmM0", &loop, true));
  EXPECT_TRUE(ship->GetSetString("EngAnmF0", &thrust, true));
  MotorSlot& slot = *ship->Motors().Slot(0);
  ASSERT_TRUE(slot.loopLoaded);
  ASSERT_GT(slot.thrustLength, 0) << log.All();
  // A copy and not a reference, so that the comparison after the second setter call can notice a
  // change.
  const float loopLength = slot.loopLength;
  const char* other = "Thrust";
  // The setter still reports success: a second animation of the same kind is ignored, not refused.
  EXPECT_TRUE(ship->GetSetString("EngAnmM0", &other, true));
  EXPECT_FLOAT_EQ(slot.loopLength, loopLength) << "the second loop animation is ignored";

  float time = -1;
  // Thrust runs from -0.5 to 1, and its two ends map to the first and the last frame of the thrust
  // animation, which plays on channel 0.
  ship->FxThrust = 1;
  ship->Motors().Update();
  slot.models[0].GetAnimTime(0, &time);
  EXPECT_NEAR(time, slot.thrustLength, 1e-4) << "full thrust: the last frame";
  ship->FxThrust = -0.5f;
  ship->Motors().Update();
  slot.models[1].GetAnimTime(0, &time);
  EXPECT_NEAR(time, 0, 1e-4) << "half reverse: the first frame";

  // The loop runs on by each step and wraps at its length, however far a
  // step carries it.
  ASSERT_GT(loopLength, 0);
  slot.loopTime = 0;
  float expected = 0;
  // With a loop of length L the steps lead to about 0.25 L, 0.75 L, 0.25 L, 0 and 0. The third
  // wraps once, the fourth carries the time over three lengths in one go, and the last checks that
  // an empty step changes nothing.
  for (const float step : {0.25f * loopLength, 0.5f * loopLength, 0.5f * loopLength, 2.75f * loopLength, 0.0f}) {
    slot.Animate(0, step);
    expected = std::fmod(expected + step, loopLength);
    EXPECT_FLOAT_EQ(slot.loopTime, expected) << "after a step of " << step;
    // The end itself is excluded: a time of exactly one length has to read as 0.
    EXPECT_LT(slot.loopTime, loopLength);
  }
  // Both engines show the loop where it stands, the thrust pose beside it.
  slot.Animate(1, 0.25f * loopLength);
  // The loop stood at 0 after the last step, so one quarter step puts channel 1 at 0.25 L. Channel
  // 0 shows the last frame because Animate was given a thrust of 1.
  for (CEngModel& engine : slot.models) {
    engine.GetAnimTime(1, &time);
    EXPECT_NEAR(time, 0.25f * loopLength, 1e-4);
    engine.GetAnimTime(0, &time);
    EXPECT_NEAR(time, slot.thrustLength, 1e-4);
  }
}

TEST_F(Motors, EnginePathsThatDoNotFitAreRefusedNotFatal) {
  Car* ship = SampleShip();
  // The format is global, so it is copied before the two bad values overwrite it; left changed, it
  // would keep later loads from finding their engines.
  const std::string saved = gvEnginePathFmt.Str();
  // The 600 characters make the path too long for its buffer. The load must then fail with a
  // logged refusal and place nothing, instead of opening a shortened path.
  gvEnginePathFmt.value.Assign((std::string(600, 'x') + "/%s/%s.m3d").c_str());
  EXPECT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 0);
  EXPECT_TRUE(log.Contains("refused"));
  gvEnginePathFmt.value.Assign("Models/Vehicles/Engines/%s/%d.m3d");
  EXPECT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 0) << "no conversion but %s";
  gvEnginePathFmt.value.Assign(saved.c_str());
  // Names from scripts and the network are cut to 31 characters.
  const std::string longName(40, 'E');
  EXPECT_EQ(ship->Motors().SetMotor(0, longName.c_str(), 1, 1, 1), 0);
  // A good load at the end shows that the refusals left the slot usable and that the format is
  // back.
  EXPECT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 2);
}

TEST_F(Motors, ExhaustDummiesBindByNameAndShipKindDecidesTrails) {
  // Both engines must be on disk before SetMotor asks for them. They differ in the exhaust dummy:
  // one has a numbered name with a particle type, the other the plain name with none.
  WriteEngine("Alt", {{"DC_Ship_Link", ""}, {"DF_MotorTrust_01", "AltExhaust"}}, ParticleType("AltExhaust", 12));
  WriteEngine("Bare", {{"DC_Ship_Link", ""}, {"DF_MotorTrust", ""}}, ParticleType("Unused", 4));
  Car* ship = SampleShip();
  ASSERT_EQ(ship->Motors().SetMotor(0, "Alt", 1, 1, 1), 2);
  VehicleMotorsEffects& alt = ship->Motors().Slot(0)->effects;
  EXPECT_TRUE(alt.IsBound()) << "DF_MotorTrust_01 stands in for DF_MotorTrust";
  // One exhaust is counted for each of the two placed engines.
  EXPECT_EQ(alt.GetCount(), 2);
  EXPECT_NE(alt.Trail(0), nullptr);
  // An exhaust dummy without particles: logged, that motor skipped.
  ASSERT_EQ(ship->Motors().SetMotor(0, "Bare", 1, 1, 1), 2);
  EXPECT_FALSE(ship->Motors().Slot(0)->effects.IsBound());
  EXPECT_TRUE(log.Contains("no particle system at its exhaust"));
  EXPECT_TRUE(ship->Motors().ShipEffects().IsBound()) << "the hull's own exhaust";

  // Builds a ship from copies of the S hull and its particle file under another model name, so
  // that only the name can explain a difference in binding or trails. Each name works once, since
  // copy_file throws when the target exists.
  const auto hullAs = [&](const char* model) {
    const std::string folderName = std::string("Models/Vehicles/Ships/") + model;
    std::filesystem::create_directories(folderName);
    std::filesystem::copy_file("Models/Vehicles/Ships/S/S.m3d", folderName + "/" + model + ".m3d");
    std::filesystem::copy_file("Models/Vehicles/Ships/S/model_particles.ini", folderName + "/model_particles.ini");
    Car* other = SampleShip(model, model);
    other->Motors().SetMotor(0, "E1", 1, 1, 1);
    return other;
  };
  // For this model neither the hull nor the slot binds, although the copied files hold the same
  // exhaust dummies as S.
  Car* bishop = hullAs("TVoteBishop");
  EXPECT_FALSE(bishop->Motors().ShipEffects().IsBound());
  EXPECT_FALSE(bishop->Motors().Slot(0)->effects.IsBound());
  Car* traffic = hullAs("TCab");
  EXPECT_TRUE(traffic->Motors().Slot(0)->effects.IsBound());
  EXPECT_EQ(traffic->Motors().Slot(0)->effects.Trail(0), nullptr) << "traffic ships lay no trails";
  // The name test heeds case: with a small t the ship keeps its trails.
  Car* lower = hullAs("tCab");
  EXPECT_NE(lower->Motors().Slot(0)->effects.Trail(0), nullptr);
}

TEST_F(Motors, GlowFadesInWithDistanceAndTrailsStartAfterATenthOfThrust) {
  const auto [slot, system] = GlowingSlot();
  VehicleMotorsEffects& fx = *slot;
  CEngParticles& glow = *system;
  ASSERT_TRUE(glow.IsAttached());
  int index = 0;
  // The index is read and advanced: two motors with a core and a halo sprite each take it from 0
  // to 4.
  fx.UpdateGlow(1, 1, 4000, &index, &glow);
  EXPECT_EQ(index, 4) << "two sprites per motor";
  Vector3 p, v;
  float age, size;
  unsigned colour;
  ASSERT_TRUE(glow.GetParticle(0, &p, &v, &age, &colour, &size));
  EXPECT_FLOAT_EQ(size, 40);
  // The top byte counts transparency, so 0xFF is invisible and lower values show more. At 7000 the
  // halo reads 255 - 162 = 93.
  EXPECT_EQ(colour >> 24, 0xFFu) << "fully transparent before the fade starts";
  // Going back to 0 writes over the sprites of the previous call instead of adding four more
  // behind them.
  index = 0;
  fx.UpdateGlow(1, 1, 7000, &index, &glow);
  ASSERT_TRUE(glow.GetParticle(1, &p, &v, &age, &colour, &size));
  EXPECT_EQ(colour >> 24, 255u - 162u) << "the second sprite's transparency floor";
  index = 0;
  // Clears the same run of sprites that UpdateGlow laid, counted from the index given, so the last
  // of them, sprite 3, has to be gone.
  fx.KillGlow(&index, &glow);
  EXPECT_FALSE(glow.GetParticle(3, &p, &v, &age, &colour, &size));
  // Equal fade distances switch at once.
  gvFXEngineGlowDistFadeFrom = 6000;
  gvFXEngineGlowDistFadeMid = 6000;
  gvFXEngineGlowDistFadeTo = 6000;
  index = 0;
  // With all three distances equal the fade has no width to divide by. A glow at exactly that
  // distance must come out finite and already at full strength.
  fx.UpdateGlow(1, 1, 6000, &index, &glow);
  ASSERT_TRUE(glow.GetParticle(0, &p, &v, &age, &colour, &size));
  EXPECT_TRUE(std::isfinite(size));
  EXPECT_EQ(colour >> 24, 10u) << "255 - 245";
  gvFXEngineGlowDistFadeFrom = gvFXEngineGlowDistFadeFrom.def;
  gvFXEngineGlowDistFadeMid = gvFXEngineGlowDistFadeMid.def;
  gvFXEngineGlowDistFadeTo = gvFXEngineGlowDistFadeTo.def;

  CEngTrails* trail = fx.Trail(0);
  ASSERT_NE(trail, nullptr);
  const Vector3 zero{0, 0, 0};
  Vector3 centre{0, 0, 0};
  float elapsed = 0;
  // Stops as soon as the trail starts, with 20 frames as the limit. The first frame's step is left
  // out of elapsed, so at 0.02 s a frame a tenth of a second is reached on the sixth call.
  for (int frame = 0; frame < 20 && !trail->IsActive(); ++frame) {
    fx.UpdateTrails(0.02f, centre, EulerTurn(zero), zero, 1, 0, 0xFFFFFF);
    centre.z -= 500;
    elapsed += frame > 0 ? 0.02f : 0;
  }
  EXPECT_TRUE(trail->IsActive());
  // The small allowance covers the rounding of adding 0.02f repeatedly.
  EXPECT_GE(elapsed, 0.1f - 1e-4f) << "the level needs a tenth of a second of full thrust";
}

TEST_F(Motors, AGlowRunPastTheEndOfItsSystemPlacesWhatFits) {
  const auto [slot, system] = GlowingSlot();
  VehicleMotorsEffects& fx = *slot;
  CEngParticles& glow = *system;
  ASSERT_TRUE(glow.IsAttached());
  const int n = glow.GetNParticles();
  ASSERT_GE(n, 3);
  // Four sprites are due but three places remain: n - 3 and n - 2 take the first motor's core and
  // halo, n - 1 the second motor's core, and its halo has no place. The index still advances by
  // four, to n + 1.
  int index = n - 3;
  fx.UpdateGlow(1, 1, 4000, &index, &glow);
  EXPECT_EQ(index, n + 1) << "the run keeps its length";
  Vector3 p, v;
  float age, size;
  unsigned colour;
  ASSERT_TRUE(glow.GetParticle(n - 2, &p, &v, &age, &colour, &size));
  EXPECT_FLOAT_EQ(size, 60) << "the first motor's halo";
  ASSERT_TRUE(glow.GetParticle(n - 1, &p, &v, &age, &colour, &size)) << "the second motor's core still fits";
  EXPECT_FLOAT_EQ(size, 40);
}

TEST_F(Motors, ShipGlowLaysEverySetAsItsOwnGlowWouldInTurn) {
  Car* ship = SampleShip();
  VehicleMotors& motors = ship->Motors();
  ASSERT_EQ(motors.SetMotor(0, "E1", 1, 1, 1), 2);
  ASSERT_GE(motors.SetMotor(2, "E1", 1, 1, 1), 1);
  // Sets alike (the sample hull has two slots: one set twice), one that
  // shows no glow, one of another colour and scale, and the first again.
  motors.Slot(0)->effects.SetFxClass(10);
  motors.ShipEffects().SetFxClass(0);
  motors.Slot(2)->effects.SetFxClass(50);
  motors.Slot(2)->effects.SetScale(2);
  // Five entries in drawing order. The hull's set in the middle has class 0 and must use up no
  // sprites.
  VehicleMotorsEffects* sets[] = {&motors.Slot(0)->effects, &motors.Slot(0)->effects, &motors.ShipEffects(),
                                  &motors.Slot(2)->effects, &motors.Slot(0)->effects};
  CEngParticles& glow = ship->VehicleFX()->followSistPart;
  ASSERT_TRUE(glow.IsAttached());
  const auto look = VehicleMotorsEffects::LookOfGlow(1, 0.5f, 6500);
  struct Sprite {
    bool on;
    Vector3 at;
    unsigned colour;
    float size;
  };
  // Takes a snapshot of every sprite and then clears the system, so the second run starts from an
  // empty one. It also checks that exactly the sets with a class count as glowing.
  const auto laid = [&](int index) {
    std::vector<Sprite> sprites(glow.GetNParticles());
    Vector3 v;
    float age;
    for (int i = 0; i < glow.GetNParticles(); ++i)
      sprites[i].on = glow.GetParticle(i, &sprites[i].at, &v, &age, &sprites[i].colour, &sprites[i].size);
    glow.KillAll();
    for (VehicleMotorsEffects* set : sets) EXPECT_EQ(set->IsGlowOn(), set->GetFxClass() != 0);
    return std::make_pair(index, sprites);
  };
  glow.KillAll();
  // Starting at 1 instead of 0 shows that the joint call respects the index it is given.
  int index = 1;
  for (VehicleMotorsEffects* set : sets) set->UpdateGlow(look, &index, &glow);
  const auto [oneByOne, expected] = laid(index);
  // Switches the sets off without naming a system, as the sprites are already cleared. Otherwise a
  // glow state left from the first run could pass for the work of the joint call.
  for (VehicleMotorsEffects* set : sets) set->KillGlow(nullptr, nullptr);
  index = 1;
  VehicleMotorsEffects::UpdateGlowOfSets(look, sets, 5, &index, &glow);
  const auto [together, got] = laid(index);
  EXPECT_EQ(together, oneByOne);
  // With one engine placed in slot 2 this is 1 + 2 * (2 + 2 + 1 + 2) = 15.
  EXPECT_EQ(oneByOne, 1 + 2 * (2 + 2 + motors.Slot(2)->Placed() + 2));
  for (int i = 0; i < glow.GetNParticles(); ++i) {
    ASSERT_EQ(got[i].on, expected[i].on) << "sprite " << i;
    // A sprite that is off has no colour, size or place worth comparing.
    if (!got[i].on) continue;
    EXPECT_EQ(got[i].colour, expected[i].colour) << "sprite " << i;
    EXPECT_EQ(got[i].size, expected[i].size) << "sprite " << i;
    // Places must agree bit for bit, so the joint call may not reach them by arithmetic that
    // rounds differently.
    EXPECT_EQ(std::memcmp(&got[i].at, &expected[i].at, sizeof(Vector3)), 0) << "sprite " << i;
  }
  // Index 10 is slot 2's first halo: the run starts at 1, the first two sets fill 1 to 8, and the
  // core takes 9. It is compared with sprite 2, the halo of the first set.
  const int other = 2 + 2 * (2 + 2);
  EXPECT_NE(got[other].colour, got[2].colour) << "the other colour's set is laid apart";
  EXPECT_EQ(got[other].size, 2 * got[2].size) << "at its own scale";
}

TEST_F(Motors, ShipsWithoutRootOrGlowSystemSkipTheEffectsWithALoggedError) {
  std::filesystem::create_directories("Models/Vehicles/Ships/Rootless");
  m3d::FileSpec file;
  for (const char* dummy : {"DC_EngineA_01", "DF_MotorTrust_01"}) {
    m3d::NodeSpec node;
    node.name = dummy;
    // The second letter tells the exhaust dummy DF from the engine dummy DC; only the exhaust
    // carries particle properties.
    if (dummy[1] == 'F') node.userProps = {"[Particles]", "Type = RootlessExhaust"};
    file.nodes.push_back(m3d::Node(node));
  }
  WriteWholeFile("Models/Vehicles/Ships/Rootless/Rootless.m3d", m3d::File(file));
  WriteWholeFile("Models/Vehicles/Ships/Rootless/model_particles.ini", ParticleType("RootlessExhaust", 8));
  Car* ship = SampleShip("Rootless", "Rootless");
  // The glow lives on the follow model, which a ship without its root has not.
  EXPECT_TRUE(log.Contains("has no node DC_Root; the effect is not installed"));
  EXPECT_TRUE(log.Contains("has no DC_Root"));
  EXPECT_FALSE(ship->Motors().ShipEffects().IsBound());
  // The engine is still placed at the hull's single engine dummy; only its effects stay unbound.
  EXPECT_EQ(ship->Motors().SetMotor(0, "E1", 1, 1, 1), 1);
  EXPECT_FALSE(ship->Motors().Slot(0)->effects.IsBound());
  // Presence and thrust are set so that the update has effects to show. Nothing is checked after
  // these calls: the test passes if both return without a system to draw on.
  ship->FxPresence = 1;
  ship->FxThrust = 1;
  ship->Motors().Update();
  ship->Effects().ShotFlash(0, 0);
}

} // namespace
