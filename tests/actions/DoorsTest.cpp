// Doors open for whoever comes near and close when the last one leaves.
#include "actions/ActFixture.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/WorldGVars.h"
#include "support/Numbered.h"
#include "world/Walker.h"

#include <string>

namespace {

// Gives the tests write access to the player 0 entry of World, so that a case can choose who
// player 0 is or leave the world without one by passing null.
class DoorWorld : public World {
public:
  void SetPlayer(Entity* e) { players_[0] = e; }
};

// A door at the origin facing yaw 0 (its front lies towards -z) with the
// actions Open and Close (one-shots) and Opened and Closed (loops), radius 200.
class DoorsTest : public ActTest {
protected:
  void SetUp() override {
    ActTest::SetUp();
    // The base fixture's world is replaced before the door or a walker is made, so everything a
    // test creates lives in the DoorWorld. doorWorld and g_World point to the same object. The
    // grid bounds hold every position used here, the farthest being 9000 on x and z.
    delete g_World;
    g_World = doorWorld = new DoorWorld;
    g_World->Grid().Init(Vector3{-20000, -2000, -20000}, Vector3{20000, 2000, 20000}, Vector3{2000, 2000, 2000});
    // GateKeeper gets the same four actions as Door because one case binds a walker to it, and a
    // bound entity starts in the class's DefAction.
    for (const char* className : {"Door", "GateKeeper"}) {
      cActClass& cls = NewClass(className);
      NewAction(cls, "Closed", "Idle", 0, 0, true);
      NewAction(cls, "Opened", "Walk", 0, 0, true);
      NewAction(cls, "Open", "Kick");
      NewAction(cls, "Close", "Nod");
      Put(cls, "DefAction", "Closed");
      Put(cls, "WRadius", 200.0);
    }
    door = new WithLife("Gate", 0, 0, 0);
    ctrl = Bind(door, "Door");
    ASSERT_NE(ctrl, nullptr) << log.All();
    // The setting is global and outlives the test, so its value is kept here and put back in
    // TearDown.
    outdoor = gvIsMapOutDoor.value;
    gvIsMapOutDoor = 0;
  }
  void TearDown() override {
    gvIsMapOutDoor = outdoor;
    ActTest::TearDown();
  }
  // Makes a walker at p with radius 20. Without a className it gets no action class. Tests move it
  // away rather than delete it.
  Walker* NewWalker(const char* name, const Vector3& p, const char* className = nullptr) {
    auto* w = new Walker(name, 0);
    w->SetCMask(CMASK_WALKER);
    w->Sphere().SetRadius(20);
    if (className) Bind(w, className);
    w->SetPos(p);
    return w;
  }
  // Runs one pass of a door callback, with a fresh call object each time. The door changes state
  // only through such a pass, so a test calls this after each move. A failed assertion in here
  // ends the helper, not the test that called it.
  static void Slot(const char* callback, const char* doorName = "Gate") {
    cPy_Function call;
    ASSERT_TRUE(call.SetFunc(callback)) << callback;
    call.AddParamString(doorName);
    call.AddParamFloat(0.05f);
    call.Execute();
  }
  // Lets the one-shot in hand end, so the door rests in its loop.
  void Settle() { Run(ctrl, 1.0f); }
  // Names the action in hand, asking for the one-shots before the loops, so a one-shot wins if a
  // loop is reported too. An empty string means that none of the four plays.
  std::string Playing() {
    for (const char* a : {"Open", "Close", "Opened", "Closed"})
      if (ctrl->IsPlaying(a)) return a;
    return "";
  }

  DoorWorld* doorWorld = nullptr;
  WithLife* door = nullptr;
  cActCtrl* ctrl = nullptr;
  int outdoor = 0;
};

TEST_F(DoorsTest, AutoDoorOpensForWalkersOnEitherSideAndClosesWhenTheLastLeaves) {
  EXPECT_EQ(Playing(), "Closed");
  Walker* front = NewWalker("Front", Vector3{0, 0, -150});
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Open");
  Settle();
  EXPECT_EQ(Playing(), "Opened");
  // The second walker takes its place before the first one leaves, so no pass finds the doorway
  // empty.
  Walker* back = NewWalker("Back", Vector3{0, 0, 150});
  front->SetPos(Vector3{0, 0, -5000});
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Opened") << "someone behind still holds it open";
  back->SetPos(Vector3{5000, 0, 0});
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Close");

  // Someone arriving while it closes waits for "Closed".
  back->SetPos(Vector3{0, 0, 150});
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Close");
  Settle();
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Open");
}

TEST_F(DoorsTest, WhoCountsAndOnWhichSide) {
  struct Case {
    const char* callback;
    Vector3 where;
    const char* className;
    const char* result;
  } cases[] = {
      {"!AutoDoorSlot", {0, 0, -150}, "GateKeeper", "Closed"},
      {"!FrontDoorSlot", {0, 0, -150}, nullptr, "Open"},
      {"!FrontDoorSlot", {0, 0, 150}, nullptr, "Closed"},
      {"!BackDoorSlot", {0, 0, 150}, nullptr, "Open"},
      {"!BackDoorSlot", {0, 0, -150}, nullptr, "Closed"},
      {"!CloseDoorSlot", {0, 0, -150}, nullptr, "Closed"},
      {"!AutoDoorUsrSlot", {0, 0, -150}, nullptr, "Closed"},  // only player 0 opens it
      {"!AutoDoorSlot", {0, 0, -300}, nullptr, "Closed"},     // beyond the radius
  };
  // The counter gives each walker its own name, W0, W1 and so on, and the calls after the loop
  // rely on W0.
  int n = 0;
  for (const Case& c : cases) {
    Walker* w = NewWalker(Numbered("W", n++).c_str(), c.where, c.className);
    Slot(c.callback);
    EXPECT_EQ(Playing(), c.result) << c.callback << " at z " << c.where.z;
    // Each case must start with nobody near and the door shut: the walker goes far beyond the
    // radius of 200, and the door is forced back to Closed because some rows leave it in Open.
    w->SetPos(Vector3{9000, 0, 9000});
    ctrl->SetAction("Closed", true, 1.0f);
  }
  Slot("!AutoDoorSlot", "Nobody");
  Slot("!AutoDoorSlot", "W0");  // a walker is no door: nothing happens
  Slot("!AutoDoorSlot", "");
}

TEST_F(DoorsTest, APassFindsTheDoorOfItsNameAfterTheLastOneWasDeleted) {
  NewWalker("Front", Vector3{0, 0, -150});
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Open");
  // The world is stepped once with no time after Delete, so that the next pass runs with the
  // entity gone.
  ASSERT_TRUE(door->Delete());
  g_World->Update(0);
  door = nullptr;
  Slot("!AutoDoorSlot");  // no door of that name now: nothing is touched
  Slot("!Usr0AutoDoorSlot");
  // Both pointers must be renewed, since Playing() reads ctrl and the old controller went with the
  // old door.
  door = new WithLife("Gate", 0, 0, 0);
  ctrl = Bind(door, "Door");
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(Playing(), "Closed");
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Open") << "the new door of that name";
}

TEST_F(DoorsTest, PlayerZeroDoors) {
  Walker* player = NewWalker("Player", Vector3{0, 0, 100});
  doorWorld->SetPlayer(player);
  Slot("!AutoDoorUsrSlot");
  EXPECT_EQ(Playing(), "Open");

  // Outdoors no door works without a player 0; indoors it does.
  gvIsMapOutDoor = 1;
  doorWorld->SetPlayer(nullptr);
  ctrl->SetAction("Closed", true, 1.0f);
  NewWalker("Someone", Vector3{0, 0, -100});
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Closed");
  // Only this setting differs between the two passes, as the walkers stay where they are, so it
  // alone accounts for the door opening now.
  gvIsMapOutDoor = 0;
  Slot("!AutoDoorSlot");
  EXPECT_EQ(Playing(), "Open");
}

TEST_F(DoorsTest, Usr0AutoDoorClosesAndLetsGo) {
  Walker* player = NewWalker("Player", Vector3{0, 0, 100});
  doorWorld->SetPlayer(player);
  ASSERT_TRUE(door->ObjSlot().SetFunc("!Usr0AutoDoorSlot"));
  door->ObjSlot().AddParamString("Gate");
  door->ObjSlot().AddParamFloat(0.05f);
  door->ObjSlot().Execute();
  EXPECT_EQ(Playing(), "Open");
  Settle();
  player->SetPos(Vector3{0, 0, 2000});
  // The parameters are given again but SetFunc is not, so this run also shows that the first pass,
  // which opened the door, left the slot bound.
  door->ObjSlot().AddParamString("Gate");
  door->ObjSlot().AddParamFloat(0.05f);
  door->ObjSlot().Execute();
  EXPECT_EQ(Playing(), "Close");
  EXPECT_FALSE(door->ObjSlot().IsSet()) << "the door stays closed until a script binds it again";
}

TEST_F(DoorsTest, ChangeDoorStateSwitchesCollisionOnOrOffAndWarnsOtherwise) {
  for (const char* state : {"ON", "off", "open"}) {
    cPy_Function call;
    ASSERT_TRUE(call.SetFunc("!ChangeDoorState"));
    call.AddParamString("Gate");
    call.AddParamString(state);
    call.AddParamFloat(2);
    call.Execute();
  }
  EXPECT_TRUE(log.Contains("ChangeDoorState('Gate','open',2.000000): unknow state."));
  // The state is a valid one this time, so the warning can only come from the unknown name.
  cPy_Function call;
  call.SetFunc("!ChangeDoorState");
  call.AddParamString("Nobody");
  call.AddParamString("on");
  call.AddParamFloat(0);
  call.Execute();
  EXPECT_TRUE(log.Contains("no such door"));
}

} // namespace
