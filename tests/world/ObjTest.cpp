/*
 * Drives game objects through the world's frame loop and checks what their fixed steps produce:
 * the position shown between steps, timed moves, callbacks, the object's own clock and its model.
 * All but the model test use Walker, which adds a set move after the base step and counts its
 * steps. Objects made with new are known to the world by name, so world().Update runs them.
 * Attributes go through the GetSet functions, whose last argument true means write.
 */
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/texture/Material.h"
#include "game/entities/Obj.h"
#include "game/filesys/AbstractFile.h"
#include "game/filesys/Packs.h"
#include "support/TempDir.h"
#include "world/WorldFixture.h"

#include <cstdlib>
#include <string>

namespace {

constexpr float kStep = 0.05f;

// An object whose step clock starts a whole step away and whose fixed step
// moves it by a set amount.
class Walker : public Obj {
public:
  // With a whole period left, the first step runs after exactly 0.05 s of updates; the tests count
  // steps from there.
  Walker(const char* name, const Vector3& stepMove = Vector3{0, 0, 0}) : Obj(name, 0, 0, 0), move_(stepMove) {
    stepClock->remaining = stepClock->period;
  }
  // The base step runs first, so the move comes on top of whatever it did to the position; the
  // push at the end of a timed move relies on this order.
  void Step(float s) override {
    Obj::Step(s);
    position.AddTo(move_);
    angles.AddTo(turn);
    ++steps;
  }
  float Blink() const { return blinkTime; }
  cCountdown& StepClock() { return *stepClock; }

  Vector3 move_;
  Vector3 turn{0, 0, 0};
  int steps = 0;
};

class ObjTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    gvActiveExtrapolation = 0;
  }
  float ShownX(Walker* w) { return w->GetDisplayPos().x; }
};

int g_slotCalls = 0;
float g_slotStep = 0;
NativeCallback g_onObjSlot("TestObjSlot", [](cAbstractFile* params) {
  char name[128];
  params->ReadString(name, sizeof name);
  params->Read(&g_slotStep, 4);
  ++g_slotCalls;
  // An object may delete itself in its own callback.
  if (Entity* e = g_World->FindEntity(name)) e->Delete();
});

int g_endMoves = 0;
NativeCallback g_onEndMove("TestObjEndMove", [](cAbstractFile*) { ++g_endMoves; });

TEST_F(ObjTest, FixedStepsAreInterpolatedForDisplay) {
  auto* w = new Walker("W", Vector3{100, 0, 0});
  world().Update(0.025f);
  EXPECT_EQ(ShownX(w), 0) << "at rest: exactly the position";
  world().Update(0.025f);
  EXPECT_EQ(w->steps, 1);
  // The step at 0.05 s took the position from 0 to 100. At 0.075 s the display is still at 0, and
  // at 0.1 s it is at 50, although a second step has by then moved the object to 200.
  world().Update(0.025f);
  EXPECT_EQ(ShownX(w), 0) << "a new step starts at the previous-step position";
  world().Update(0.025f);
  EXPECT_FLOAT_EQ(ShownX(w), 50);
  EXPECT_EQ(w->steps, 2);

  // Writing the position places the object without a glide.
  double x = -7, y = 0, z = 0;
  ASSERT_TRUE(w->GetSetVector("Pos", &x, &y, &z, true));
  EXPECT_EQ(ShownX(w), -7);

  // A jump of more than 3000 units in a step is shown at once.
  auto* j = new Walker("J", Vector3{3001, 0, 0});
  // One step, then half a step more: a glide would still show 0 here, as it did for W.
  world().Update(0.05f);
  world().Update(0.025f);
  EXPECT_FLOAT_EQ(ShownX(j), 3001);

  // Angles that cross pi are shown the short way round.
  auto* t = new Walker("T");
  const Vector3 start{0, 3.1f, 0};
  t->SetAng(start);
  t->turn.Set(0, -6.2f, 0);  // to -3.1: 0.083 across pi
  world().Update(0.05f);
  world().Update(0.025f);
  world().Update(0.025f);
  // Halfway between 3.1 and -3.1 by the short way is pi, while plain interpolation would show 0.
  // Either sign of pi is the same heading, so the absolute value is compared.
  EXPECT_NEAR(std::abs(t->GetDisplayAng().y), kPi, 0.001f);

  // A frame step of a microsecond or less runs nothing.
  t->StepClock().remaining = 1e-8f;
  const int before = t->steps;
  world().Update(1e-7f);
  EXPECT_EQ(t->steps, before);
}

TEST_F(ObjTest, RadarBlinkRestartsOnAChange) {
  auto* w = new Walker("W");
  int two = 2;
  ASSERT_TRUE(w->GetSetInt("RadarShow", &two, true));
  world().Update(kStep);
  EXPECT_FLOAT_EQ(w->Blink(), gvMssnRadarBlinkTime.value - kStep);
  world().Update(kStep);
  // Two steps have passed since the change; writing the same 2 lets the count go on, so the third
  // step leaves three steps less than the full time.
  w->GetSetInt("RadarShow", &two, true);
  world().Update(kStep);
  EXPECT_FLOAT_EQ(w->Blink(), gvMssnRadarBlinkTime.value - 3 * kStep) << "the same value does not restart it";
}

TEST_F(ObjTest, TimedMoveEasesTheShortWayAndEndsOnce) {
  auto* w = new Walker("W");
  w->SetAng(Vector3{0, 170 * kPi / 180, 0});
  double px = 1000, py = 0, pz = 0, ax = 0, ay = -170, az = 0, time = 2;
  int fade = 3;
  const char* onEnd = "!TestObjEndMove";
  w->GetSetVector("MovePos", &px, &py, &pz, true);
  w->GetSetVector("MoveAng", &ax, &ay, &az, true);
  w->GetSetInt("MoveFade", &fade, true);
  w->GetSetString("OnEndMove", &onEnd, true);
  // Written last, so that target, fade and end function are in place when the move begins.
  w->GetSetFloat("MoveTime", &time, true);
  w->SetVel(Vector3{5, 5, 5});
  Vector3 v;
  w->GetVel(v);
  EXPECT_EQ(v.x, 0) << "the velocity is the move's while it runs";

  g_endMoves = 0;
  for (int i = 0; i < 21; ++i) world().Update(kStep);  // the first step only starts the move
  Vector3 p, a;
  w->GetPos(p);
  w->GetAng(a);
  EXPECT_NEAR(p.x, 500, 1);
  EXPECT_NEAR(std::abs(a.y), kPi, 0.01f) << "170 to -170 degrees turns through 180";
  // The move needs 41 steps, one to start and 40 of 0.05 s. These make 46 in all, which leaves
  // five more steps in which a second end call would show.
  for (int i = 0; i < 25; ++i) world().Update(kStep);
  w->GetPos(p);
  EXPECT_FLOAT_EQ(p.x, 1000);
  EXPECT_EQ(g_endMoves, 1);
  int readFade = -1;
  w->GetSetInt("MoveFade", &readFade, false);
  EXPECT_EQ(readFade, 0);
  // Held at the end until a new move time.
  w->move_.Set(40, 0, 0);
  world().Update(kStep);
  world().Update(kStep);
  w->GetPos(p);
  EXPECT_FLOAT_EQ(p.x, 1040) << "a push is undone at the next step";
}

TEST_F(ObjTest, StepCallbackMayDeleteItsObject) {
  auto* w = new Walker("W");
  const char* slot = "!TestObjSlot";
  ASSERT_TRUE(w->GetSetString("OnObjSlot", &slot, true));
  const char* read = nullptr;
  w->GetSetString("OnObjSlot", &read, false);
  EXPECT_STREQ(read, "<OnObjSlot> function");
  g_slotCalls = 0;
  // The object is gone when this returns, so w must not be used afterwards.
  world().Update(kStep);
  EXPECT_EQ(g_slotCalls, 1);
  EXPECT_FLOAT_EQ(g_slotStep, kStep);
  EXPECT_EQ(world().FindEntity("W"), nullptr) << "deleted at the end of the frame it asked in";
}

TEST_F(ObjTest, OwnClockSpeedAndBadValues) {
  auto* w = new Walker("W");
  double two = 2;
  ASSERT_TRUE(w->GetSetFloat("TimeSpeed", &two, true));
  world().Update(0.01f);
  EXPECT_FLOAT_EQ(w->Clock().GetDeltaTime(), 0.02f);
  for (double bad : {-1.0, double(NAN), double(INFINITY)}) {
    LogCapture::Lines().clear();
    // True only tells that the attribute is known; the value is refused, and the speed of 2 stays.
    EXPECT_TRUE(w->GetSetFloat("TimeSpeed", &bad, true));
    EXPECT_TRUE(w->GetSetFloat("EndTimeSpeed", &bad, true));
    EXPECT_TRUE(log.Contains("is no speed or time")) << bad;
  }
  EXPECT_FLOAT_EQ(w->Clock().GetSpeed(), 2);
  // A clock far faster than the world skips steps instead of holding the frame.
  double fast = 1e9;
  w->GetSetFloat("TimeSpeed", &fast, true);
  world().Update(0.1f);
  EXPECT_LE(w->steps, 201);
  EXPECT_TRUE(log.Contains("skips fixed steps"));

  // NaN and huge positions are filed outside the grid, not a crash.
  double nan = NAN, huge = 1e38;
  w->GetSetVector("Pos", &nan, &huge, &nan, true);
  world().Update(0.1f);
}

TEST_F(ObjTest, ModelAttributes) {
  ScopedTempDir dir;
  // A real model: the sample crate under another name.
  WriteWholeFile(dir.File("Box.m3d"),
                 ReadWholeFile(std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Models/Misc/Crate.M3D"));
  OpenPackFile("Data", "", 0);
  auto* o = static_cast<Obj*>(world().CreateEntity("O", 1, 2, 3, "obj"));
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->GetType(), "Obj");
  EXPECT_TRUE(o->IsType("Entity"));

  int effect = 3;
  EXPECT_TRUE(o->GetSetInt("RenderEffect", &effect, true));
  EXPECT_TRUE(log.Contains("'O'->RenderEffect : the object has no model"));
  o->SetModel("Missing.m3d", 1, 1, 1, 1);
  EXPECT_FALSE(o->GetModel()->HasModel());

  o->SetModel("Box.m3d", 1, 1, 1, 1);
  ASSERT_TRUE(o->GetModel()->HasModel());
  // The model takes the object's position when it is set, before any step.
  Vector3 at;
  o->GetModel()->GetPos(at);
  EXPECT_EQ(at.z, 3);
  EXPECT_TRUE(o->GetSetInt("RenderEffect", &effect, true));
  int bad = 9, read = -1;
  LogCapture::Lines().clear();
  EXPECT_TRUE(o->GetSetInt("RenderEffect", &bad, true));
  EXPECT_TRUE(log.Contains("9 is no render effect"));
  o->GetSetInt("RenderEffect", &read, false);
  EXPECT_EQ(read, 3);
  double x = 0, y = 0, z = 0;
  EXPECT_FALSE(o->GetSetVector("NodePos_DC_Root", &x, &y, &z, false)) << "a node the model lacks";
  EXPECT_FALSE(o->GetSetVector("NT_NodePos_", &x, &y, &z, false));
  int on = 1;
  o->GetSetInt("MapCollision", &on, true);
  o->GetSetInt("MapCollision", &read, false);
  EXPECT_EQ(read, 0) << "a model without collision geometry";

  const char* camName = nullptr;
  EXPECT_TRUE(o->GetSetString("CamName", &camName, false));
  EXPECT_STREQ(camName, "");
  o->SetActive(false);
  EXPECT_FALSE(o->GetModel()->IsEnabled());
  // The object lets go of the model before the caches below are emptied, so that it keeps none of
  // what they free.
  o->SetModel("", 1, 1, 1, 1);
  EXPECT_FALSE(o->GetModel()->HasModel());
  // The crate's scene and materials stay cached for the next user: gone.
  models_delete_all();
  ListaMat.DeleteAll();
  ClosePacks();
}

} // namespace
