// The effects of characters: the police light's flash cycle and bar, the
// sentinel's scanner states, the scripts' police-alarm switch and its
// refusals, the gambler's head switch, the messenger's distance, the bank
// director's camera glow and the maintenance light.
#include "effects/EmbeddedFXFixture.h"
#include "game/entities/EmbeddedFX/EmbeddedFXCharGlows.h"
#include "game/entities/EmbeddedFX/EmbeddedFXCrazyGambler.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/entities/EmbeddedFX/EmbeddedFXMessenger.h"
#include "game/logic/AlarmStatus.h"

#include <cstring>
#include <vector>

namespace {

class EmbeddedFXCharacters : public EmbeddedFXTest {
protected:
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
  const float expected[4] = {0.12f, 0.21f, 0.63f, 0.72f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(times[i], expected[i], 1e-3f);
  EXPECT_EQ(fx->Light().Particles().SizeEnd, 450);
}

TEST_F(EmbeddedFXCharacters, GearLightBarFollowsTheScripts) {
  auto* fx = Dressed<EmbeddedFXGear>("Gear1", "Models/Chars/Gear/Gear.M3D", "Gear.M3D");
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(SetEntityPoliceAlarm("Gear1", true));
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
  sentinel->Life = 0;
  Run(fx, 1, 0.05f);
  EXPECT_EQ(fx->GetState(), 0);
  EXPECT_FALSE(fx->BeamTrail(0).IsActive());
}

TEST_F(EmbeddedFXCharacters, GamblerHeadMovesToTheOtherEntityAndBack) {
  auto* fx = Dressed<EmbeddedFXCrazyGambler>("MeetGamblerCrazyGambler", "Models/Chars/Gambler/CrazyGambler.M3D",
                                             "CrazyGambler.M3D");
  ASSERT_NE(fx, nullptr);
  WithLife* head = Character("MeetGamblerCrazyHead", "Models/Chars/Gambler/GamblerHead.M3D");
  EXPECT_TRUE(CrazyGamblerSetHead("MeetGamblerCrazyHead"));
  EXPECT_STREQ(fx->GetHeadNodeName(), "_R_Gambler_Cabeza-Pelos");
  EXPECT_EQ(fx->GetBoundModel(), head->GetModel());
  Run(fx, 20, 0.03f);
  for (int arc = 0; arc < EmbeddedFXCrazyGambler::kHeadArcs; ++arc)
    for (int s = 0; s < fx->GetArcCount(arc); ++s) EXPECT_LT(fx->GetArcVertex(arc, s), 256);
  head->Delete();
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
  g_World->SetPlayerCamPos(0, Vector3().Sub(at, Turned(Vector3{0, 0, 500}, turn)));
  fx->Update(0.02f);
  ASSERT_TRUE(fx->IsGlowOn());
  EXPECT_NEAR(ParticleSize(fx->Glow(), 1), 142.9f, 0.01f);
  EXPECT_EQ(ParticleColor(fx->Glow(), 1) >> 24, 95u);
}

TEST_F(EmbeddedFXCharacters, BankMasterLinesItsStaffWithGlows) {
  auto* fx = Dressed<EmbeddedFXBankMaster>("Master", "Models/Chars/BankMaster/BankMaster.M3D", "BANKMASTER.m3d");
  ASSERT_NE(fx, nullptr);
  Vector3 at;
  fx->Baston().GetParticle(15, &at, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FLOAT_EQ(at.y, 8 * 15 - 74);
  EXPECT_FLOAT_EQ(ParticleSize(fx->Baston(), 15), 65);
}

TEST_F(EmbeddedFXCharacters, MaintenanceFlashesOnceACycle) {
  auto* fx = Dressed<EmbeddedFXMaintenance>("Worker", "Models/Chars/Maintenance/Maintenance.M3D", "Maintenance.M3D");
  ASSERT_NE(fx, nullptr);
  fx->Update(0.15f);
  EXPECT_EQ(fx->Light().GetActiveCount(), 0);
  fx->Update(0.15f);
  EXPECT_EQ(fx->Light().GetActiveCount(), 4);
  // A step past the whole cycle wraps without a flash.
  Run(fx, 20, 0.05f);
  const int settled = fx->Light().GetActiveCount();
  fx->Update(1.5f);
  EXPECT_FLOAT_EQ(fx->GetPhase(), 0.0f);
  EXPECT_LE(fx->Light().GetActiveCount(), settled);
}

} // namespace
