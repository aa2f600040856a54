#pragma once
#include "logic/CharActFixture.h"

#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/global/Random.h"
#include "game/logic/Police/GearLogic.h"
#include "game/logic/Police/IntPoliceLogic.h"
#include "game/logic/Police/SentinelLogic.h"

// The indoor police with sentinels, Gears and a player wearing sample
// action classes, so that their models can count as seen. The characters
// face -z; the player stands where the test puts him.
// Far beyond every police view.
inline const Vector3 kFarAway{0, 0, 40000};

class IndoorPoliceTest : public CharActTest {
protected:
  void SetUp() override {
    CharActTest::SetUp();
    SeedRandom(65);
    ShowModels(true);
    gvIsMapOutDoor.value = 0;
  }
  void TearDown() override {
    gvR_SplitScreen.value = gvR_SplitScreen.def;
    gvPoliceLogicBelligerant.value = gvPoliceLogicBelligerant.def;
    gvGear2PoliceAlways.value = gvGear2PoliceAlways.def;
    gvCreateGear.value.SetFunc("");
    gvCreatePolice.value.SetFunc("");
    CharActTest::TearDown();
  }
  // Every model with a model counts as drawn in the last frame, or none.
  static void ShowModels(bool shown) { gvR_SplitScreen.value = shown ? 1 : 0; }

  cSentinelLogic* MakeSentinel(const char* name, const Vector3& p) {
    WalkChar* w = MakeWearing(name, "Sentinel", p);
    w->SetEntityList("Sentinel");
    return static_cast<cSentinelLogic*>(GetCharLogic(w));
  }
  cGearLogic* MakeGear(const char* name, const Vector3& p) {
    WalkChar* w = MakeWearing(name, "Gear", p);
    w->SetEntityList("Gear");
    return static_cast<cGearLogic*>(GetCharLogic(w));
  }
  WalkChar* MakePlayer(const Vector3& p) {
    WalkChar* player = MakeWearing("Player", "Dtritus", p);
    world->SetPlayer(player);
    return player;
  }
  // The alarm on, with the player's character wanted.
  void AlarmOnAndWanted() {
    Alarm().On = true;
    Alarm().Level = 1;
    Alarm().IsWantedChar = true;
  }
  cIntPoliceLogic& Police() { return Logic().IntPolice(); }
  // Half-second steps of the indoor police.
  void Steps(int count) {
    for (int i = 0; i < count; ++i) Police().Update(cIntPoliceLogic::kStep + 0.01f);
  }
};
