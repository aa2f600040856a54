// A player's sentinel scans by whom it may point at: one yellow beam while
// it aims at nobody, or may not point, and four red ones at a character.
#include "character/KindFixture.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/world/AlarmStatus.h"
#include "game/logic/Police/IntPoliceLogic.h"
#include "game/world/World.h"

namespace {

class SentinelScannerTest : public KindTest {};

// A sentinel whose aim assistance is set by hand.
class HandAimedSentinel : public WalkChar {
public:
  using WalkChar::WalkChar;
  void Aim(Entity* e) { AutoSelectedEntity.Set(e); }
};

TEST_F(SentinelScannerTest, PlayersScannerFollowsThePointingPermission) {
  Class("Sentinel", {"Relax*", "ActionInit", "Action*"}, "Sentinel/Sentinel.M3D");
  Class("Human", {"Relax*"});
  auto* s = new HandAimedSentinel("S", 0, 95, 0);
  s->SetActCtrl("Sentinel");
  s->SetUserIndex(0);
  s->SetFX("Sentinel.M3D");
  auto* fx = dynamic_cast<EmbeddedFXSentinel*>(s->GetEmbeddedFX());
  ASSERT_NE(fx, nullptr);
  s->GetActCtrl()->SetAction("ActionInit", false, 1.0f);
  fx->Update(0.02f);
  EXPECT_EQ(fx->GetState(), 2) << "aiming at nobody";
  s->Aim(Walker("B", "Human", 0, -300));
  fx->Update(0.02f);
  EXPECT_EQ(fx->GetState(), 3);
  cIntPoliceLogic& police = g_World->Logic().IntPolice();
  police.sentinelBusy = true;
  g_World->Alarm().On = true;
  fx->Update(0.02f);
  EXPECT_EQ(fx->GetState(), 2) << "the police forbid pointing during the alarm";
  g_World->Alarm().On = false;
  fx->Update(0.02f);
  EXPECT_EQ(fx->GetState(), 3) << "without the alarm pointing is allowed again";
  police.sentinelBusy = false;
}

} // namespace
