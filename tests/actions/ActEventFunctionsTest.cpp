#include "actions/ActFixture.h"

#include "game/pyinterface/PyFunction.h"

#include <cstring>

namespace {

// A walking character that no player controls.
class Walker : public WithLife {
public:
  explicit Walker(const char* name) : WithLife(name, 0, 0, 0) {}
  bool IsType(const char* type) const override {
    return std::strcmp(type, "WalkChar") == 0 || WithLife::IsType(type);
  }
};

// Runs an event function as a timed event does.
void CallEvent(const char* function, const char* entity, const char* event) {
  cPy_Function f;
  ASSERT_TRUE(f.SetFunc((std::string("!") + function).c_str())) << function;
  f.AddParamString(entity);
  f.AddParamString(event);
  f.AddParamFloat(0.25f);
  f.Execute();
}

class ActEventFunctions : public ActTest {};

TEST_F(ActEventFunctions, AnimationFunctionsDriveTheEntitysController) {
  cActClass& cls = NewClass("Guard");
  NewAction(cls, "Idle0", "Idle", 0, 0, true);
  NewAction(cls, "Idle1", "Walk", 0, 0, true);
  NewAction(cls, "Wave", "Wave", 1, 5);
  Put(cls, "DefAction", "Idle0");
  cActCtrl* c = Bind(new Walker("Guard1"), "Guard");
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
}

} // namespace
