#pragma once
#include "game/entities/Entity.h"
#include "game/global/GVar.h"
#include "game/logic/Chars/GroupByName.h"
#include "game/pyinterface/PyFunction.h"

class World;
class WalkChar;
class item;
class WithLife;

extern GVarString gvMessengerDataPack;                // "MessengerDataPack"
extern GVarInt gvMessengerDataPackMissionArrow;       // "MessengerDataPackMissionArrow"
extern GVarFloat gvMessengerObjetiveDistance;         // "MessengerObjetiveDistance"
extern GVarFloat gvMessengerPrepareDistance;          // "MessengerPrepareDistance"
extern GVarInt gvMessengerDropPrice;                  // "MessengerDropPrice"
extern GVarFloat gvMessengerGotoSpeed;                // "MessengerGotoSpeed"
extern GVarCallback gvMessengerDropCallback;          // "MessengerDropCallback"
extern GVarCallback gvMessengerTakenCallback;         // "MessengerTakenCallback"
extern GVarInt gvMessengerTubeState;  // "MessengerTubeState": the data pack starts filled when not 0

// Where a container (a data maker or a bureaucracy desk) holds the pack:
// the world position of its model's "DC_DataPack" node; false without one.
bool DataPackNodePosition(Entity* container, Vector3& out);

// The messengers' data-pack game: one pack, a tube filled or empty, goes
// round between the data makers that fill it and the bureaucracy desks that
// take it. The messengers fetch it, carry it to a container and fight its
// carrier; a user playing a messenger joins in, led by a mission arrow, and
// is paid for each filled tube delivered.
class cMessengerGame {
public:
  static constexpr float kContainerTime = 5.0f;
  static constexpr int kFirstCandidateCount = 5;

  cMessengerGame() : userTarget_(this), messengerTarget_(this), pack_(this) {}
  // At level start: the group "Messenger" and the game's settings anew.
  void Init(World& world);
  // One fixed step of the rules, then of every messenger's logic.
  void Update(float step);

  Entity* GetUserTarget() const { return userTarget_.Get(); }
  Entity* GetMessengerTarget() const { return messengerTarget_.Get(); }
  int GetCandidateCount() const { return candidateCount_; }
  // A container of the class the tube goes to, drawn among those in play.
  Entity* ChooseContainer();

private:
  struct PackHolders;

  // The item named by "MessengerDataPack" while it is not being deleted.
  item* FindPack();
  void RunRules(float step);
  // Runs the closed container's count; true when the pack can be taken.
  bool StepContainer(const PackHolders& at, float step);
  void PlayWithUser(const PackHolders& at, WalkChar* user, bool open);
  void PlayAmongMessengers(const PackHolders& at, bool open);
  void HideUserTarget();
  // `state` < 0 sends each back to its default state.
  void OrderAll(int state, Entity* target);
  // True while the carrier is within the prepare distance of the container.
  bool CheckDrop(WalkChar* carrier, Entity* container, item* pack);
  void Drop(WalkChar* carrier, Entity* container);

  GroupByName messengers_{"Messenger"};
  EntityLink userTarget_;
  EntityLink messengerTarget_;
  EntityLink pack_;
  float containerTimer_ = kContainerTime;
  int candidateCount_ = kFirstCandidateCount;
};
