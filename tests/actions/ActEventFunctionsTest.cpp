#include "actions/ActFixture.h"

#include "actions/EventCall.h"
#include "world/Walker.h"

namespace {

class ActEventFunctions : public ActTest {};

TEST_F(ActEventFunctions, AnimationFunctionsDriveTheEntitysController) {
  cActClass& cls = NewClass("Guard");
  NewAction(cls, "Idle0", "Idle", 0, 0, true);
  NewAction(cls, "Idle1", "Walk", 0, 0, true);
  NewAction(cls, "Wave", "Wave", 1, 5);
  Put(cls, "DefAction", "Idle0");
  cActCtrl* c = Bind(new Walker("Guard1", 0), "Guard");
  ASSERT_NE(c, nullptr) << log.All();

  CallEvent("AnmSetAction", "Guard1", "Idle1");
  EXPECT_TRUE(c->IsPlaying("Idle1"));
  // A non-player walker with n = 1 always draws variant 0 (1 - 0.001 truncates).
  for (int i = 0; i < 5; ++i) {
    CallEvent("AnmChangeRandomAnm", "Guard1", "Idle:1");
    EXPECT_TRUE(c->IsPlaying("Idle0"));
    CallEvent("AnmSetAction", "Guard1", "Idle1");
  }
  CallEvent("AnmSetAction", "Guard1", "Wave");
  EXPECT_TRUE(c->IsPlaying("Wave"));
  CallEvent("AnmStopChan", "Guard1", "1");
  EXPECT_FALSE(c->IsPlaying("Wave"));

  // A missing entity or a name without its ':' is logged; nothing changes
  // (functions that need no time do not read it).
  CallEvent("AnmSetAction", "Nobody", "Idle1");
  CallEvent("AnmChangeRandomAnm", "Guard1", "Idle");
  EXPECT_TRUE(c->IsPlaying("Idle1"));
  EXPECT_TRUE(log.Contains("ERROR!:AnmSetAction('Nobody','Idle1',0.000000):\n\tEntity Not found!")) << log.All();
  EXPECT_TRUE(log.Contains("ERROR!:AnmChangeRandomAnm('Guard1','Idle',0.250000):\n\tNo ':' in the event name"));
}

} // namespace
