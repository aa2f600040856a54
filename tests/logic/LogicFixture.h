#pragma once
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/AbstractFile.h"
#include "game/global/SaveVars.h"
#include "game/input/ActionSet.h"
#include "game/logic/Chars/GenCharGVars.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/TauntLogic.h"
#include "game/world/AlarmStatus.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A world whose first player the test chooses.
class LogicWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

// The character agent, keeping the states it is ordered (forced changes
// aside) in order.
class RecordingCharAI : public cAIChar {
public:
  explicit RecordingCharAI(WalkChar* character) : cAIChar(character, nullptr) {}
  std::vector<int> orders;

protected:
  bool TakeRequest(int state, const Request& r, bool force) override {
    if (!force) orders.push_back(state);
    return cAIChar::TakeRequest(state, r, force);
  }
};

// The orders of a walker made by MakeWalker or a Wearer.
inline const std::vector<int>& OrdersOf(WalkChar* walker) {
  return static_cast<RecordingCharAI*>(walker->GetCharAI())->orders;
}

// A walking character that acts as a class of the test's choosing, without
// an action controller.
class Wearer : public WalkChar {
public:
  Wearer(const char* name, const char* type, const Vector3& p = Vector3{0, 0, 0})
      : WalkChar(name, p.x, p.y, p.z), type_(type) {
    SetAI(new RecordingCharAI(this));
  }
  const char* GetActiveClassName() override { return type_; }
  // Puts on another class, as a new action controller does.
  void Wear(const char* type) { type_ = type; }

private:
  const char* type_;
};

// What the native callbacks of a test were given: ints as numbers, texts as
// texts, in order.
struct CallbackRecord {
  std::vector<int> ints;
  std::vector<std::string> texts;
  int calls = 0;
};

inline CallbackRecord& Recorded() {
  static CallbackRecord record;
  return record;
}

// Records one int parameter.
inline void RecordInt(cAbstractFile* params) {
  int value = 0;
  params->Read(&value, 4);
  Recorded().ints.push_back(value);
  ++Recorded().calls;
}

// Records one text parameter.
inline void RecordText(cAbstractFile* params) {
  char text[128] = {};
  params->ReadString(text, sizeof(text));
  Recorded().texts.push_back(text);
  ++Recorded().calls;
}

// Records a text, then an int.
inline void RecordTextInt(cAbstractFile* params) {
  char text[128] = {};
  params->ReadString(text, sizeof(text));
  Recorded().texts.push_back(text);
  RecordInt(params);
}

inline void RecordCall(cAbstractFile*) { ++Recorded().calls; }

// One call of OnTaunt.
struct TauntCall {
  std::string ship, race;
  int type;
  bool operator==(const TauntCall&) const = default;
};

inline std::vector<TauntCall>& Taunts() {
  static std::vector<TauntCall> taunts;
  return taunts;
}

// Bound to OnTaunt: keeps the ship name, the race and the type.
inline void RecordTaunt(cAbstractFile* params) {
  char ship[128] = {}, race[128] = {};
  int type = 0;
  params->ReadString(ship, sizeof(ship));
  params->ReadString(race, sizeof(race));
  params->Read(&type, 4);
  Taunts().push_back({ship, race, type});
}

// A world of its own with a collision grid, the Racer action set current and
// the log captured; the settings the logic reads go back to their defaults.
class LogicTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedSet_ = GetCurrentActionSet();
    SetCurrentActionSet(SET_RACER);
    Recorded() = CallbackRecord{};
    Taunts().clear();
    world = new LogicWorld();
    g_World = world;
    world->Grid().Init(Vector3{-200000, -20000, -200000}, Vector3{200000, 20000, 200000},
                       Vector3{20000, 20000, 20000});
    world->BindGroupLogics();
  }
  void TearDown() override {
    delete world;
    g_World = nullptr;
    SetCurrentActionSet(savedSet_);
    ResetBossTaunts();
    SaveVarDelPrefix("RobotsControlledByBoss");
    for (GVarInt* v : {&gvIsMapOutDoor, &gvGenCharAttackActive, &gvGameSkill, &gvSplitScreen, &gvStdMaxLife,
                       &gvOnMoneyReachValue, &gvLifeToLaunchCallback})
      v->value = v->def;
    gvGuaranteedChars.value.Assign("");
    for (GVarCallback* c : {&gvAlarmCallback, &gvOnTaunt, &gvOnMoneyReachCallback, &gvLifeReachedCallback, &gvOnParkingOccupied,
                            &gvOnParkedOut})
      c->value.SetFunc("");
  }
  // A walking character with a character agent that keeps its orders.
  WalkChar* MakeWalker(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    struct AIWalker : WalkChar {
      AIWalker(const char* n, const Vector3& at) : WalkChar(n, at.x, at.y, at.z) { SetAI(new RecordingCharAI(this)); }
    };
    return new AIWalker(name, p);
  }
  // A ship of radius 100 filed in the collision grid.
  Car* MakeShip(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    Car* ship = static_cast<Car*>(world->CreateEntity(name, p.x, p.y, p.z, "Car"));
    ship->Sphere().SetRadius(100);
    ship->SetPos(p);
    return ship;
  }
  cAlarmStatus& Alarm() { return world->Alarm(); }
  cLogicManager& Logic() { return world->Logic(); }

  LogCapture log;
  LogicWorld* world = nullptr;

private:
  int savedSet_ = 0;
};
