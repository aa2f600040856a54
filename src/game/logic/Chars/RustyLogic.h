#pragma once
#include "game/logic/Chars/PlatformCharLogic.h"

extern GVarString gvJunkPointsListName; // "JunkPointsListName"
extern GVarInt gvNumWorkingLoops;       // "NumWorkingLoops"
extern GVarInt gvPlatformRadiusSqr;     // "PlatformRadiusSqr"

// Rusty, the junk collector: walks from junk point to junk point of the
// level's junk-point list (GENCHAR_SPECIAL_BEHAVIOUR_1) and hammers at each
// (GENCHAR_SPECIAL_BEHAVIOUR_2) until his animation's hits, counted by the
// native "IncrementHits", reach NumWorkingLoops. Sent away
// (GENCHAR_SPECIAL_BEHAVIOUR_3, set through "State") he runs back to his
// point until he is off the platform.
class cRustyLogic : public cPlatformCharLogic {
public:
  explicit cRustyLogic(WalkChar* parent);
  ~cRustyLogic() override;

  void Update(float dt) override;
  bool SetState(int state, Entity* target) override;
  // Only the attributes of every walking character's logic.
  bool GetSetInt(const char* name, int* value, bool set) override { return cBaseLogic::GetSetInt(name, value, set); }
  bool GetSetString(const char* name, const char** value, bool set) override {
    return cBaseLogic::GetSetString(name, value, set);
  }

  Entity* GetJunkPoint() const { return junkPoint_.Get(); }
  // The hits counted by every Rusty since the last reset.
  static int GetHits();

private:
  // Takes another junk point than the last one chosen (the same one when
  // the list holds only one); false, logged, when the list holds none.
  bool ChooseJunkPoint();
  void FaceJunkPoint(float seconds);
  void UpdateArrival();
  void UpdateHammering();
  void UpdateSentAway();
  void RunToJunkPoint(double speed);

  EntityLink junkPoint_{this};
  // A missing junk point or platform is logged once, until one is found.
  bool missingLogged_ = false;
};
