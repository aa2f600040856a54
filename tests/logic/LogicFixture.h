#pragma once
#include "game/entities/Vehicle/Car.h"
#include "game/ai/AIChar.h"
#include "game/entities/WalkChar.h"
#include "game/filesys/AbstractFile.h"
#include "game/input/ActionSet.h"
#include "game/logic/GenCharGVars.h"
#include "game/logic/LogicManager.h"
#include "game/logic/TauntLogic.h"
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

// A walking character that acts as a class of the test's choosing, without
// an action controller.
class Wearer : public WalkChar {
public:
  Wearer(const char* name, const char* type, const Vector3& p = Vector3{0, 0, 0})
      : WalkChar(name, p.x, p.y, p.z), type_(type) {
    SetAI(new cAIChar(this));
  }
  const char* GetActiveClassName() override { return type_; }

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

// Records a text, then an int.
inline void RecordTextInt(cAbstractFile* params) {
  char text[128] = {};
  params->ReadString(text, sizeof(text));
  Recorded().texts.push_back(text);
  RecordInt(params);
}

inline void RecordCall(cAbstractFile*) { ++Recorded().calls; }

// A world of its own with a collision grid, the Racer action set current and
// the log captured; the settings the logic reads go back to their defaults.
class LogicTest : public ::testing::Test {
protected:
  void SetUp() override {
    savedSet_ = GetCurrentActionSet();
    SetCurrentActionSet(SET_RACER);
    Recorded() = CallbackRecord{};
    TauntRequestLog() = TauntRequests{};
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
    TauntRequestLog() = TauntRequests{};
    cGroupLogicStandIn::observer = nullptr;
    for (GVarInt* v : {&gvIsMapOutDoor, &gvGenCharAttackActive, &gvGameSkill, &gvSplitScreen, &gvStdMaxLife,
                       &gvOnMoneyReachValue, &gvLifeToLaunchCallback})
      v->value = v->def;
    gvGuaranteedChars.value.Assign("");
    for (GVarCallback* c : {&gvAlarmCallback, &gvOnMoneyReachCallback, &gvLifeReachedCallback, &gvOnParkingOccupied,
                            &gvOnParkedOut})
      c->value.SetFunc("");
  }
  // A walking character with the character AI its agent gives it.
  WalkChar* MakeWalker(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    struct AIWalker : WalkChar {
      AIWalker(const char* n, const Vector3& at) : WalkChar(n, at.x, at.y, at.z) { SetAI(new cAIChar(this)); }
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
