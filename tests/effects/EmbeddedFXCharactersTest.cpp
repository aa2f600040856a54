// The effects of characters: the police light's flash cycle and bar, the
// sentinel's scanner states, the scripts' police-alarm switch and its
// refusals, the gambler's head switch, the messenger's distance, the bank
// director's camera glow, the maintenance light, the mechanic's sparks and
// arcs and the mercenaries' glow and bubbles.
#include "effects/EmbeddedFXFixture.h"
#include "engine3d/SceneFixture.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/world/Mundo.h"
#include "game/entities/EmbeddedFX/EmbeddedFXCharGlows.h"
#include "game/entities/EmbeddedFX/EmbeddedFXCrazyGambler.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMercenary.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMessenger.h"
#include "game/entities/EmbeddedFX/EmbeddedFXRusty.h"
#include "game/world/AlarmStatus.h"

#include <cstring>
#include <vector>

namespace {

// Dresses characters in the effects under test and watches the police lights flash. An effect
// reads its state from the character, the world and the camera, so the tests set those first, then
// run some frames and look at the particles and trails.
class EmbeddedFXCharacters : public EmbeddedFXTest {
protected:
  // Gives a new character the effect chosen by the file name and returns it as a T. The result is
  // null when the effect is of another class, so callers assert on it before they use it.
  template <class T>
  T* Dressed(const char* name, const char* model, const char* file) {
    WithLife* c = Character(name, model);
    c->SetFX(file);
    auto* fx = As<T>(c->GetEmbeddedFX());
    EXPECT_NE(fx, nullptr) << file << log.All();
    return fx;
  }
  // The times of the cycle at which the light emitted, from frames of 0.03 s.
  std::vector<float> FlashTimes(EmbeddedFX* fx, PoliceAlarmLight& light, float seconds) {
    // The light does not report its flashes, so a rise in the number of live particles over one
    // frame marks one. The phase is read after the update and is therefore the end of that frame,
    // a multiple of 0.03 s. The small addition to the limit keeps the last frame in despite
    // rounding: 0.87 s gives 29 frames.
    std::vector<float> times;
    int before = light.Particles().GetActiveCount();
    for (int i = 1; i * 0.03f < seconds + 0.001f; ++i) {
      Frame(0.03f);
      fx->Update(0.03f);
      const int now = light.Particles().GetActiveCount();
      if (now > before) times.push_back(light.GetPhase());
      before = now;
    }
    return times;
  }
};

TEST_F(EmbeddedFXCharacters, SentinelFlashesWithTheWorldAlarm) {
  auto* fx = Dressed<EmbeddedFXSentinel>("Sentinel1", "Models/Chars/Sentinel/Sentinel.M3D", "Sentinel.M3D");
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(FlashTimes(fx, fx->Light(), 0.9f).empty());
  g_World->Alarm().On = true;
  const std::vector<float> times = FlashTimes(fx, fx->Light(), 0.87f);
  g_World->Alarm().On = false;
  ASSERT_EQ(times.size(), 4u);
  // The flashes come in two pairs, 0.09 s apart within a pair, with the second pair 0.51 s after
  // the first.
  const float expected[4] = {0.12f, 0.21f, 0.63f, 0.72f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(times[i], expected[i], 1e-3f);
  EXPECT_EQ(fx->Light().Particles().SizeEnd, 450);
}

TEST_F(EmbeddedFXCharacters, GearLightBarFollowsTheScripts) {
  auto* fx = Dressed<EmbeddedFXGear>("Gear1", "Models/Chars/Gear/Gear.M3D", "Gear.M3D");
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(SetEntityPoliceAlarm("Gear1", true));
  // Four frames of 0.03 s, 0.12 s in all, are enough for the bar to reach full intensity. After
  // the switch is turned off, three of 0.05 s are enough for it to go dark and for its last
  // particles to die.
  Run(fx, 4, 0.03f);
  EXPECT_FLOAT_EQ(fx->Light().GetIntensity(), 1.0f);
  EXPECT_EQ(fx->Light().Particles().SizeEnd, 850);
  EXPECT_TRUE(SetEntityPoliceAlarm("Gear1", false));
  Run(fx, 3, 0.05f);
  EXPECT_FLOAT_EQ(fx->Light().GetIntensity(), 0.0f);
  EXPECT_EQ(fx->Light().Particles().GetActiveCount(), 0);
}

TEST_F(EmbeddedFXCharacters, PoliceAlarmSwitchRefusesWhatItCannotSwitch) {
  Dressed<EmbeddedFXSentinel>("Sentinel1", "Models/Chars/Sentinel/Sentinel.M3D", "Sentinel.M3D");
  WithLife* police = Character("Officer", "Models/Chars/Police/Police.M3D");
  // A police model wearing another class of effect.
  police->SetFX("Sentinel.M3D");
  Object("Crate", "Models/Misc/Crate.M3D");
  struct Case {
    const char* name;
    const char* logged; // null: refused silently
  } cases[] = {{"", "names no entity"}, {"Nobody", "names no entity"}, {"Crate", "has no life"},
               {"Officer", "carries no police light"}, {"Sentinel1", nullptr}};
  for (const Case& c : cases) {
    LogCapture::Lines().clear();
    EXPECT_FALSE(SetEntityPoliceAlarm(c.name, true)) << c.name;
    if (c.logged) EXPECT_NE(log.All().find(c.logged), std::string::npos) << c.name << log.All();
    else EXPECT_EQ(log.All().find("FXPoliceAlarmInit"), std::string::npos) << log.All();
  }
  auto* sentinel = As<EmbeddedFXSentinel>(static_cast<Obj*>(g_World->FindEntity("Sentinel1"))->GetEmbeddedFX());
  ASSERT_NE(sentinel, nullptr);
  EXPECT_FALSE(sentinel->Light().IsOn());
}

TEST_F(EmbeddedFXCharacters, SentinelScannerStatesAndDeath) {
  auto* fx = Dressed<EmbeddedFXSentinel>("Sentinel1", "Models/Chars/Sentinel/Sentinel.M3D", "Sentinel.M3D");
  ASSERT_NE(fx, nullptr);
  auto* sentinel = static_cast<WithLife*>(g_World->FindEntity("Sentinel1"));
  // The test writes the cone's status by hand, and the effect takes it over as its own state. In
  // state 2 only the first beam is drawn, as a line of two points; state 3 draws the others too.
  sentinel->Arrow().ConeStatus = 2;
  Run(fx, 2, 0.05f);
  EXPECT_EQ(fx->GetState(), 2);
  EXPECT_EQ(Points(fx->BeamTrail(0)), 2);
  EXPECT_EQ(Points(fx->BeamTrail(1)), 0);
  sentinel->Arrow().ConeStatus = 3;
  Run(fx, 2, 0.05f);
  EXPECT_EQ(fx->GetState(), 3);
  EXPECT_GT(Points(fx->BeamTrail(3)), 0);
  // Nothing in the way: the beam's end reaches the far distance.
  const TrailPoint& spot = fx->SpotTrail(0).trailsys->PointBack(0);
  EXPECT_EQ(spot.color >> 24, 0xC8u);
  // The cone's status is still 3 here, so it is the death alone that brings the state back to 0
  // and ends the beams.
  sentinel->Life = 0;
  Run(fx, 1, 0.05f);
  EXPECT_EQ(fx->GetState(), 0);
  EXPECT_FALSE(fx->BeamTrail(0).IsActive());
}

// Beams that meet the map end there, and their spots are drawn at 0x80.
TEST_F(EmbeddedFXCharacters, SentinelBeamsThatHitTheMapDrawTheirSpotsAt0x80) {
  auto* fx = Dressed<EmbeddedFXSentinel>("Sentinel1", "Models/Chars/Sentinel/Sentinel.M3D", "Sentinel.M3D");
  ASSERT_NE(fx, nullptr);
  // A wall across the sentinel's view 600 ahead; its beams reach 1000.
  SceneRef scene;
  Nodo3D* root = AddNode(scene.get(), "root");
  root->flags |= NODO_ROOT;
  // The sentinel stands at z = -500, so a wall at -1100 is 600 ahead of it. Without the wall the
  // beams would end near -1500.
  const float z = -1100;
  AddNode(scene.get(), "wall", root,
          MakeMesh({{-5000, -5000, z}, {5000, -5000, z}, {5000, 5000, z}, {-5000, 5000, z}}, {{0, 1, 2}, {0, 2, 3}},
                   nullptr));
  // The effect looks for obstacles in the map's floor object, so the plain mesh has to be
  // converted into one before the map can use it.
  ASSERT_TRUE(scene.get()->convertir_a_suelo());
  CMundo map;
  map.suelo = static_cast<Suelo*>(scene.get()->NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO)->obj3D);
  CMundo* saved = gMundo;
  gMundo = &map;
  static_cast<WithLife*>(g_World->FindEntity("Sentinel1"))->Arrow().ConeStatus = 3;
  Run(fx, 2, 0.05f);
  for (int beam = 0; beam < 4; ++beam) {
    // The top byte of the colour is the alpha: 0x80 for a spot on the map, against 0xC8 for a beam
    // that meets nothing.
    const TrailPoint& spot = fx->SpotTrail(beam).trailsys->PointBack(0);
    EXPECT_EQ(spot.color >> 24, 0x80u) << beam;
    EXPECT_NEAR(spot.z, z, 1) << beam;
  }
  // The floor object comes from the scene and the map only borrows it, so the map lets go of it
  // before it is destroyed. The global must not keep pointing at a map on this test's stack.
  map.suelo = nullptr;
  gMundo = saved;
}

TEST_F(EmbeddedFXCharacters, GamblerHeadMovesToTheOtherEntityAndBack) {
  auto* fx = Dressed<EmbeddedFXCrazyGambler>("MeetGamblerCrazyGambler", "Models/Chars/Gambler/CrazyGambler.M3D",
                                             "CrazyGambler.M3D");
  ASSERT_NE(fx, nullptr);
  WithLife* head = Character("MeetGamblerCrazyHead", "Models/Chars/Gambler/GamblerHead.M3D");
  EXPECT_TRUE(CrazyGamblerSetHead("MeetGamblerCrazyHead"));
  // The head model's node has the same name as the gambler's own with an underscore in front, so
  // the name tells which of the two models the arcs are bound to.
  EXPECT_STREQ(fx->GetHeadNodeName(), "_R_Gambler_Cabeza-Pelos");
  EXPECT_EQ(fx->GetBoundModel(), head->GetModel());
  Run(fx, 20, 0.03f);
  // The frames before this gave the arcs time to pick their vertices, and whatever model they run
  // on, the index must stay below 256.
  for (int arc = 0; arc < EmbeddedFXCrazyGambler::kHeadArcs; ++arc)
    for (int s = 0; s < fx->GetArcCount(arc); ++s) EXPECT_LT(fx->GetArcVertex(arc, s), 256);
  head->Delete();
  // The effect itself is not updated after the deletion. The world's update alone must bring it
  // back to the gambler's own model, or it would go on using the model of an entity that is gone.
  g_World->Update(0.03f);
  EXPECT_EQ(fx->GetBoundModel(), static_cast<Obj*>(g_World->FindEntity("MeetGamblerCrazyGambler"))->GetModel());
  EXPECT_STREQ(fx->GetHeadNodeName(), "R_Gambler_Cabeza-Pelos");
  EXPECT_FALSE(CrazyGamblerSetHead("Nobody"));
}

TEST_F(EmbeddedFXCharacters, MessengerArcsOnlyNearTheCamera) {
  auto* fx = Dressed<EmbeddedFXMessenger>("Messenger1", "Models/Chars/Messenger/Messenger.M3D", "Messenger.M3D");
  ASSERT_NE(fx, nullptr);
  auto* messenger = static_cast<WithLife*>(g_World->FindEntity("Messenger1"));
  messenger->Life = 100;
  // The limit of 2000 itself still counts as near. The distance is taken from the character's
  // centre and the camera is moved along z only, so it is exactly the number given.
  for (const auto& [distance, active] : {std::pair{2000.0f, true}, std::pair{2001.0f, false}}) {
    Vector3 centre;
    messenger->GetCenterPos(centre);
    g_World->SetPlayerCamPos(0, Vector3{centre.x, centre.y, centre.z + distance});
    Run(fx, 1, 0.02f);
    EXPECT_EQ(fx->IsActive(), active) << distance;
  }
}

TEST_F(EmbeddedFXCharacters, BankDirectorGlowsSeenSquarelyAtEyeHeight) {
  const Vector3 pos{0, 0, -500}, ang{0, 0, 0};
  // The camera looking along the director's own yaw, at his height; then
  // 1400 units above and half as high.
  EXPECT_NEAR(CameraGlowFactor(pos, ang, Vector3{0, 0, -1000}), 1.0f, 1e-5f);
  EXPECT_NEAR(CameraGlowFactor(pos, ang, Vector3{0, 1400, -1000}), 0.0f, 1e-5f);
  EXPECT_LE(CameraGlowFactor(pos, ang, Vector3{0, 700, -1000}), 0.5f);
  auto* fx = Dressed<EmbeddedFXBankDirector>("Director", "Models/Chars/BankDirector/BankDirector.M3D",
                                             "BankDirector.M3D");
  ASSERT_NE(fx, nullptr);
  Vector3 at, turn;
  CEngModel* model = static_cast<Obj*>(g_World->FindEntity("Director"))->GetModel();
  model->GetPos(at);
  model->GetAngles(turn);
  // Puts the camera 500 units from the model along its own turned z axis and at its height, which
  // is the arrangement that gave the factor 1 above. The size and alpha below are therefore those
  // of the full glow.
  g_World->SetPlayerCamPos(0, Vector3().Sub(at, Turned(Vector3{0, 0, 500}, turn)));
  fx->Update(0.02f);
  ASSERT_TRUE(fx->IsGlowOn());
  EXPECT_NEAR(ParticleSize(fx->Glow(), 1), 142.9f, 0.01f);
  EXPECT_EQ(ParticleColor(fx->Glow(), 1) >> 24, 95u);
}

TEST_F(EmbeddedFXCharacters, BankMasterLinesItsStaffWithGlows) {
  // The file name is written in another case than the model's, and the effect must be found all
  // the same.
  auto* fx = Dressed<EmbeddedFXBankMaster>("Master", "Models/Chars/BankMaster/BankMaster.M3D", "BANKMASTER.m3d");
  ASSERT_NE(fx, nullptr);
  Vector3 at;
  fx->Baston().GetParticle(15, &at, nullptr, nullptr, nullptr, nullptr);
  // The particles stand 8 units apart along the staff, counted from -74, which puts number 15 at
  // 46.
  EXPECT_FLOAT_EQ(at.y, 8 * 15 - 74);
  EXPECT_FLOAT_EQ(ParticleSize(fx->Baston(), 15), 65);
}

TEST_F(EmbeddedFXCharacters, MaintenanceFlashesOnceACycle) {
  auto* fx = Dressed<EmbeddedFXMaintenance>("Worker", "Models/Chars/Maintenance/Maintenance.M3D", "Maintenance.M3D");
  ASSERT_NE(fx, nullptr);
  // The flash lies between 0.15 s and 0.30 s of the cycle: the first step ends before it, and the
  // second passes it and emits four particles at once.
  fx->Update(0.15f);
  EXPECT_EQ(fx->Light().GetActiveCount(), 0);
  fx->Update(0.15f);
  EXPECT_EQ(fx->Light().GetActiveCount(), 4);
  // A step past the whole cycle wraps without a flash.
  Run(fx, 20, 0.05f);
  const int settled = fx->Light().GetActiveCount();
  fx->Update(1.5f);
  EXPECT_FLOAT_EQ(fx->GetPhase(), 0.0f);
  // Older particles may die during the long step, so the number may fall, but a flash would have
  // raised it.
  EXPECT_LE(fx->Light().GetActiveCount(), settled);
}

TEST_F(EmbeddedFXCharacters, RustyCracklesOnlyWithoutARenderEffect) {
  auto* fx = Dressed<EmbeddedFXRusty>("Rusty", "Models/Chars/Rusty/Rusty.M3D", "Rusty.M3D");
  ASSERT_NE(fx, nullptr);
  Vector3 plate;
  fx->FrontGlow().GetParticle(7, &plate, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(plate.x, 10);
  EXPECT_FLOAT_EQ(plate.y, -4);
  EXPECT_FLOAT_EQ(plate.z, 10);
  CEngModel* model = static_cast<Obj*>(g_World->FindEntity("Rusty"))->GetModel();
  model->SetRenderEffect(1);
  // Five frames would be time enough for a burst, so the empty arcs and sparks show that the
  // render effect holds them back.
  Run(fx, 5, 0.05f);
  for (int i = 0; i < EmbeddedFXRusty::kArcs; ++i) EXPECT_EQ(fx->GetArcLife(i), 0) << i;
  EXPECT_EQ(fx->Sparks().GetActiveCount(), 0);
  model->SetRenderEffect(0);
  Run(fx, 1, 0.05f);
  EXPECT_GT(fx->GetSparkTimer(), 0) << "a burst on the first plain frame";
  EXPECT_GE(fx->Sparks().GetActiveCount(), 2);
  // The next frame draws every arc: nine points, the ends twice as wide.
  Run(fx, 1, 0.01f);
  for (int i = 0; i < EmbeddedFXRusty::kArcs; ++i) {
    // The points are read by index next, so a trail with fewer than nine must stop the test here.
    ASSERT_EQ(Points(fx->Trail(i)), 9) << i;
    // Point 0 is an end of the arc and point 1 its inner neighbour. Inner widths of up to 3 and
    // doubled ends of at least 4 put the plain width between 2 and 3.
    const float end = fx->Trail(i).trailsys->PointBack(0).width, inner = fx->Trail(i).trailsys->PointBack(1).width;
    EXPECT_GE(end, 4.0f);
    EXPECT_LE(inner, 3.0f);
  }
}

TEST_F(EmbeddedFXCharacters, MercenaryPipeModelAndTicks) {
  struct Case {
    const char* model;
    const char* file;
    bool pipe;
    unsigned glow;
  } cases[] = {{"Models/Chars/Mercenary/MercenaryL.M3D", "mercenaryl.m3d", true, 0xDCCF5019},
               {"Models/Chars/Mercenary/MercenaryA.M3D", "MercenaryA.M3D", false, 0xDCCFAA2D}};
  for (const Case& c : cases) {
    // The file name serves as the character's name too, which is how the second one is found again
    // after the loop.
    auto* fx = Dressed<EmbeddedFXMercenary>(c.file, c.model, c.file);
    ASSERT_NE(fx, nullptr) << c.file;
    EXPECT_EQ(fx->HasPipe(), c.pipe) << c.file;
    EXPECT_EQ(ParticleColor(fx->Glow(), 15), c.glow) << c.file;
    Vector3 top, bottom;
    fx->Glow().GetParticle(2, &top, nullptr, nullptr, nullptr, nullptr);
    fx->Glow().GetParticle(10, &bottom, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(top.y, -14);
    EXPECT_FLOAT_EQ(bottom.y, 14);
  }
  auto* fx = As<EmbeddedFXMercenary>(static_cast<Obj*>(g_World->FindEntity("MercenaryA.M3D"))->GetEmbeddedFX());
  fx->Update(0.04f);
  EXPECT_EQ(fx->Bubbles().GetActiveCount(), 0) << "no tick before 0.05 s";
  // The time of both updates adds up, 0.04 + 0.02 = 0.06 s, so the tick at 0.05 s falls into the
  // second one although neither is that long.
  fx->Update(0.02f);
  EXPECT_GE(fx->Bubbles().GetActiveCount(), 8) << "the bubble light and one bubble";
  EXPECT_TRUE(fx->IsActive());
}

} // namespace
