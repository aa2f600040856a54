#pragma once
#include "game/logic/Chars/GroupByName.h"
#include "game/logic/Chars/MessengerGame.h"

class NamedEntityList;
class World;

// The generic characters' groups ("GenChars", "PoliceSmall", "Bishop" and,
// through the messenger game, "Messenger"): each member gets its logic from
// its class, and the logics run at a fixed step several times a second,
// whatever the frame rate. Collects their alarm demand.
class cGenCharGroup {
public:
  static constexpr float kStep = 0.13f;

  cGenCharGroup();
  void Bind(World& world);
  void Update(float dt);
  // -1 let the alarm fall, 0 hold it, 1 raise it.
  int GetAlarmDemand() const { return alarmDemand; }
  void RaiseAlarmDemand(int value) { alarmDemand = value > alarmDemand ? value : alarmDemand; }
  // True for the first two calls since the last update.
  bool TakeTalkTurn() { return ++talkTurns <= 2; }
  cMessengerGame& Messengers() { return messengers_; }

  int talkTurns = 0;
  int alarmDemand = -1;

private:
  float timer_ = 0;
  GroupByName groups_[3] = {GroupByName("GenChars"), GroupByName("PoliceSmall"), GroupByName("Bishop")};
  cMessengerGame messengers_;
};

// Updates the character logic of every member of the group (none for null).
void UpdateMemberLogics(NamedEntityList* group, float step);
// A new world group whose members get generic character logics.
NamedEntityList* CreateGenCharList(World& world, const char* name);
