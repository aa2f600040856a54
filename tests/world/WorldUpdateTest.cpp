/*
 * Drives World::Update one frame at a time and checks which entities get updated or removed, how
 * far the clock runs, and which player events fire. The event tests bind script callbacks to
 * native functions that append a name and player number to one shared string, so a single
 * comparison checks both which events came and their order. Input is faked by writing the action
 * sets directly before each update. That string and the global event bindings outlive a test, so
 * the fixture resets them around each one.
 */
#include "game/filesys/AbstractFile.h"
#include "game/world/SpeechText.h"
#include "input/InputFixture.h"
#include "world/WorldFixture.h"

#include <string>

namespace {

std::string g_events;
void Note(const char* event, cAbstractFile* params) {
  int32_t player = -1;
  params->Read(&player, 4);
  g_events += std::string(event) + std::to_string(player) + " ";
}
NativeCallback g_escape("TestEscapeEvent", [](cAbstractFile* p) { Note("escape", p); });
NativeCallback g_mission("TestMissionEvent", [](cAbstractFile* p) { Note("mission", p); });
NativeCallback g_chat("TestChatEvent", [](cAbstractFile* p) { Note("chat", p); });
NativeCallback g_quick("TestQuickChatEvent", [](cAbstractFile* p) { Note("quick", p); });

// A ball that makes a new ball when it updates: the new one waits a frame.
class Spawner : public Ball {
public:
  using Ball::Ball;
  // The base call counts first, so the test for 1 holds in the first update alone and only one
  // child is made.
  void Update() override {
    Ball::Update();
    if (updates == 1) child = new Ball("Child", Vector3{0, 0, 0});
  }
  Ball* child = nullptr;
};

using WorldUpdateTest = WorldTest;

TEST_F(WorldUpdateTest, PausedWorldOnlyDispatchesEvents) {
  auto* b = new Spawner("S", Vector3{0, 0, 0});
  world().Update(0.1f);
  ASSERT_NE(b->child, nullptr);
  EXPECT_EQ(b->child->updates, 0) << "made during the walk: first updated next frame";
  world().Update(0.1f);
  EXPECT_EQ(b->child->updates, 1);

  world().Clock().SetSpeed(0);
  // Delete only requests the removal: the entity can still be found until an update with the clock
  // running.
  b->Delete();
  world().Update(0.1f);
  EXPECT_EQ(b->updates, 2);
  EXPECT_EQ(world().FindEntity("S"), b) << "no deletion while paused";
  // Two steps of 0.1 ran before the pause; the paused one adds nothing.
  EXPECT_FLOAT_EQ(world().GetTime(), 0.2f);
  world().Clock().SetSpeed(1);
  world().Update(0.1f);
  EXPECT_EQ(world().FindEntity("S"), nullptr);

  // Steps the application never hands over count as none.
  for (float bad : {-1.0f, NAN, INFINITY}) world().Update(bad);
  EXPECT_FLOAT_EQ(world().GetTime(), 0.3f);
}

class PlayerEventsTest : public WorldTest {
protected:
  void SetUp() override {
    // The world must exist before the bindings are made, since a new one starts with the quick
    // chat unbound.
    WorldTest::SetUp();
    StartInjectedInput(0);
    gvEscapeEvent.value.SetFunc("!TestEscapeEvent");
    gvMainMissionEvent.value.SetFunc("!TestMissionEvent");
    gvChatEvent.value.SetFunc("!TestChatEvent");
    gvQChatEvent[2].value.SetFunc("!TestQuickChatEvent");
    g_events.clear();
  }
  void TearDown() override {
    for (GVarCallback* event : {&gvEscapeEvent, &gvMainMissionEvent, &gvChatEvent}) event->value.Clear();
    gvRemainTalkTime = 0;
    StopInjectedInput();
    WorldTest::TearDown();
  }
  // Presses the actions for the player this frame, then updates the world.
  void Press(int set, std::initializer_list<int> actions, int player = 0) {
    cActionList& list = GetActionSet(set);
    // Clears both frames for every player, so an action set below reads as newly pressed even if
    // the last call pressed it too.
    for (int a = 0; a < list.Set.Count(); ++a)
      for (int p = 0; p < NUM_PLAYERS_SETS; ++p) list.Set[a].previous[p] = list.Set[a].current[p] = 0;
    for (int a : actions) list.Set[a].current[player] = 1;
    world().Update(0.01f);
  }
};

TEST_F(PlayerEventsTest, ActionsReachTheEventCallbacks) {
  SetCurrentActionSet(SET_RACER);
  Press(SET_RACER, {RACER_MAINMENU}, 1);
  Press(SET_RACER, {RACER_MISSIONINFO, RACER_CHAT, RACER_QMSG3});
  // RACER_QMSG3 is pressed in two frames, yet one quick0 is expected in all; only slot 2 has a
  // callback.
  Press(SET_RACER, {RACER_QMSG4, RACER_QMSG3});
  EXPECT_EQ(g_events, "escape1 mission0 chat0 quick0 ");

  // A speech text on screen is dismissed instead.
  g_events.clear();
  gvRemainTalkTime = 3;
  Press(SET_RACER, {RACER_MAINMENU});
  EXPECT_EQ(gvRemainTalkTime.value, 0);
  EXPECT_EQ(g_events, "");

  // Paused, the events still come; a closed console flag stops them.
  world().Clock().SetSpeed(0);
  SetCurrentActionSet(SET_WALK);
  Press(SET_WALK, {WALK_MISSIONINFO, WALK_MAINMENU});
  SetCurrentActionSet(SET_INACTIVE);
  Press(SET_INACTIVE, {INACTIVE_ABORT}, 3);
  // The press by player 2 must leave no escape2 behind.
  world().playerEvents = false;
  Press(SET_INACTIVE, {INACTIVE_ABORT}, 2);
  EXPECT_EQ(g_events, "mission0 escape0 escape3 ");
}

TEST_F(PlayerEventsTest, EveryLevelStartsWithTheQuickChatUnbound) {
  ASSERT_TRUE(gvQChatEvent[2].value.IsSet());
  // Set away from 1 so that the check at the end can see the new world reset it.
  gvGameSkill = 2;
  delete g_World;
  g_World = new World();
  EXPECT_FALSE(gvQChatEvent[2].value.IsSet());
  EXPECT_TRUE(gvEscapeEvent.value.IsSet()) << "the escape event keeps its binding";
  EXPECT_EQ(gvGameSkill.value, 1);
}

} // namespace
