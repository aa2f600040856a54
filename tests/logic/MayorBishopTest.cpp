/*
 * Checks whom the mayor and the bishop choose to approach, and how they enter and leave that
 * state. Characters get real action classes and are placed by hand, so an action, a distance or a
 * side of the origin decides each choice. A test joins a talker to a group to get its logic, runs
 * out its wait, and then either asks for a target directly or steps the logic and reads its state
 * and last order. The bishop's switches are globals, so TearDown restores them.
 */
#include "logic/CharActFixture.h"

#include "game/entities/Char/WalkChar.h"
#include "game/logic/Chars/BishopLogic.h"
#include "game/logic/Chars/MayorLogic.h"
#include "game/world/NamedEntityList.h"

#include <string>

namespace {

// The mayor and the bishop among characters that wear real action classes;
// the characters stand ahead of them (towards -z), within their sight.
class TalkerFighterTest : public CharActTest {
protected:
  void TearDown() override {
    gvBishopAttackOnAlarm.value = gvBishopAttackOnAlarm.def;
    gvEnergyBarActive.value = gvEnergyBarActive.def;
    CharActTest::TearDown();
  }
  // Adds a looping action to the class (made when missing).
  void AddLoop(const char* className, const char* action) {
    MakeClass(className);
    cAction* a = ActClassList->GetClass(className)->AddAction(action);
    const char* text = "Models/Idle.M3D";
    double number = 1;
    int integer = 1;
    // One value is passed in three forms, as text, number and integer. For the loop flag the text
    // is cleared below, so only the two forms holding 1 are left.
    a->GetSetVar("AnmFilePath", true, &text, &number, &integer);
    text = nullptr;
    a->GetSetVar("isLoop", true, &text, &number, &integer);
  }
  // A character wearing the class, filed in the collision grid for the
  // queries.
  WalkChar* Filed(const char* name, const char* className, const Vector3& p) {
    WalkChar* walker = MakeWearing(name, className, p);
    walker->SetPos(p);
    walker->UpdateModelTransform();
    return walker;
  }
  // A character of the class in the named group; its logic, when it has one.
  template <class Kind = cBaseLogic>
  Kind* Join(const char* name, const char* className, const char* group, const Vector3& p) {
    WalkChar* walker = Filed(name, className, p);
    walker->SetEntityList(group);
    // The cast gives null when the character has no logic or one of another kind, so callers
    // assert the result before using it.
    return dynamic_cast<Kind*>(GetCharLogic(walker));
  }
  // Group steps until the logic's special wait has run out.
  static void RunOutSpecialTimer(cGenCharLogic* logic) {
    // Steps this one logic and not its group, so the other characters do not act while the wait
    // runs out.
    for (int i = 0; i < 120; ++i) logic->Update(cGenCharGroup::kStep);
  }
  // The user, standing behind (out of sight of) the ones at the origin.
  WalkChar* UserBehind() {
    WalkChar* user = Filed("User", "Dtritus", Vector3{0, 0, 600});
    world->SetPlayer(user);
    return user;
  }
};

TEST_F(TalkerFighterTest, MayorTalksToTheNearestDazableCharacterInSightButNeverTheUser) {
  AddLoop("Citizen", "Dazed");
  AddLoop("Mayor", "Dazed");
  auto* mayor = Join<cMayorLogic>("Mayor", "Mayor", "GenChars", Vector3{0, 0, 0});
  ASSERT_NE(mayor, nullptr);
  EXPECT_EQ(OrdersOf(mayor->GetParent()).front(), IN_ROUTE_CHAR) << "he walks his route";

  // The user wears a class with the Dazed action and stands in view at 100, so once the wait is
  // over only the rule against the user explains the null.
  WalkChar* user = Filed("User", "Citizen", Vector3{0, 0, -100});
  world->SetPlayer(user);
  EXPECT_EQ(mayor->ChooseAttackTarget(), nullptr) << "his wait has not run out";
  RunOutSpecialTimer(mayor);
  EXPECT_EQ(mayor->ChooseAttackTarget(), nullptr) << "the user alone is never chosen";

  Filed("Deaf", "Relaxed", Vector3{0, 0, -150});        // no Dazed action
  Filed("Behind", "Citizen", Vector3{0, 0, 200});       // out of his view
  Filed("Far", "Citizen", Vector3{0, 0, -700});
  // Near is about 403 away (50 aside, 400 ahead). Deaf at 150 and Behind at 200 are closer but
  // unfit, and Far at 700 is fit but loses on distance.
  WalkChar* near = Filed("Near", "Citizen", Vector3{50, 0, -400});
  EXPECT_EQ(mayor->ChooseAttackTarget(), near);
  EXPECT_EQ(mayor->ChooseAttackTarget(), near) << "asked again, he searches again";
}

TEST_F(TalkerFighterTest, MayorTurnsToAListenerOnlyDuringATalk) {
  AddLoop("Citizen", "Dazed");
  auto* mayor = Join<cMayorLogic>("Mayor", "Mayor", "GenChars", Vector3{0, 0, 0});
  ASSERT_NE(mayor, nullptr);
  WalkChar* listener = Filed("Listener", "Citizen", Vector3{0, 0, -300});
  UserBehind();
  // A camera near enough for random attacks.
  ASSERT_NE(world->CreateEntity("Cam0", 0, 0, 500, "Cam"), nullptr);
  ASSERT_EQ(world->SetCam(0, "Cam0"), 0);
  world->SetPlayerCamPos(0, Vector3{0, 0, 500});

  mayor->SetListener(listener);
  // This step comes before his wait has run out, so he is still on his route and must leave the
  // listener's name unused.
  mayor->Update(cGenCharGroup::kStep);
  EXPECT_STREQ(mayor->GetListenerName(), "Listener") << "no talk runs: the name stays";

  // The count bounds the loop: if he never starts to talk, it ends after 120 steps and the
  // assertion below reports it.
  int steps = 0;
  while (mayor->GetState() != GENCHAR_ATTACK && steps++ < 120) mayor->Update(cGenCharGroup::kStep);
  ASSERT_EQ(mayor->GetState(), GENCHAR_ATTACK) << "his wait ran out: he goes to talk";
  EXPECT_EQ(mayor->GetTarget(), listener);
  EXPECT_EQ(OrdersOf(mayor->GetParent()).back(), CHASE_WITH_ACTION_CHAR);

  // The first step within the talk replaces the chase with the turning order and uses up the
  // listener's name, which is empty afterwards.
  mayor->Update(cGenCharGroup::kStep);
  EXPECT_EQ(OrdersOf(mayor->GetParent()).back(), ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR);
  EXPECT_STREQ(mayor->GetListenerName(), "");

  // The talk lasts GenCharSpecialActionTime, then he walks on.
  const int talkSteps = static_cast<int>(gvGenCharSpecialActionTime.value / cGenCharGroup::kStep);
  // One step of the talk was taken above, so this loop brings the count to talkSteps - 1, just
  // short of the end. The three steps after it reach talkSteps + 2, a margin that absorbs the
  // fraction lost in the cast to int.
  for (int i = 0; i < talkSteps - 2; ++i) mayor->Update(cGenCharGroup::kStep);
  EXPECT_EQ(mayor->GetState(), GENCHAR_ATTACK);
  for (int i = 0; i < 3; ++i) mayor->Update(cGenCharGroup::kStep);
  EXPECT_EQ(mayor->GetState(), GENCHAR_RELAX);
  EXPECT_EQ(OrdersOf(mayor->GetParent()).back(), IN_ROUTE_CHAR);
}

TEST_F(TalkerFighterTest, BishopAccusesOrAttacksAsConfigured) {
  WalkChar* user = UserBehind();
  const struct {
    int attackOnAlarm;
    int state;
  } cases[] = {{0, GENCHAR_ACUSE}, {1, GENCHAR_ATTACK}};
  int i = 0;
  for (const auto& c : cases) {
    gvBishopAttackOnAlarm.value = c.attackOnAlarm;
    // Each round makes a bishop with a name of his own, because the one from the round before is
    // still in the world.
    auto* bishop = Join<cBishopLogic>(("Bishop" + std::to_string(i++)).c_str(), "Bishop", "Bishop", Vector3{0, 0, 0});
    ASSERT_NE(bishop, nullptr);
    bishop->Accuse(user);
    EXPECT_EQ(bishop->GetState(), c.state) << c.attackOnAlarm;
    EXPECT_EQ(bishop->GetTarget(), user);
  }
  // Each level starts with the switch off.
  { cGenCharGroup group; }
  // The last case left the switch at 1, so the 0 comes from making the group above.
  EXPECT_EQ(gvBishopAttackOnAlarm.value, 0);
}

TEST_F(TalkerFighterTest, BishopPicksInSightSkippingAnotherBishopAndAnswersAttacksAnyway) {
  UserBehind();
  if (!world->GetEntityList("Nurse")) world->CreateEntityList("Nurse");
  auto* bishop = Join<cBishopLogic>("Bishop", "Bishop", "Bishop", Vector3{0, 0, 0});
  ASSERT_NE(bishop, nullptr);
  // The colleague at 200 is nearer than the nurse at 500. He is filed under GenChars, so being in
  // the bishops' group is not what rules him out.
  Filed("Colleague", "Bishop", Vector3{0, 0, -200})->SetEntityList("GenChars");
  WalkChar* nurse = Filed("Nurse", "Nurse", Vector3{0, 0, -500});
  nurse->SetEntityList("Nurse");
  RunOutSpecialTimer(bishop);

  // Asking while special actions are off must not use up the wait, since the next request succeeds
  // without another run of steps. A successful choice does restart it, unlike the mayor's, who can
  // be asked twice in a row.
  gvEnergyBarActive.value = 0;
  EXPECT_EQ(bishop->ChooseAttackTarget(), nullptr) << "special actions are off";
  gvEnergyBarActive.value = 1;
  EXPECT_EQ(bishop->ChooseAttackTarget(), nurse) << "the other bishop sends the search on";
  EXPECT_EQ(bishop->ChooseAttackTarget(), nullptr) << "then he waits again";

  // The switch is off and the wait is running again, so neither holds back the answer to an
  // attack.
  gvEnergyBarActive.value = 0;
  WalkChar* attacker = Filed("Attacker", "Citizen", Vector3{0, 0, -300});
  bishop->OnAttacked(attacker);
  EXPECT_EQ(bishop->GetState(), GENCHAR_ATTACK);
  EXPECT_EQ(OrdersOf(bishop->GetParent()).back(), CHASE_WITH_ACTION_CHAR);
  EXPECT_TRUE(bishop->IsAttackDone()) << "the attacker is out of his action range";
}

TEST_F(TalkerFighterTest, BishopSellingLifeIsLockedAndIgnoresAttacks) {
  UserBehind();
  AddLoop("Bishop", "SellLife");
  auto* bishop = Join<cBishopLogic>("Bishop", "Bishop", "Bishop", Vector3{0, 0, 0});
  ASSERT_NE(bishop, nullptr);
  WalkChar* attacker = Filed("Attacker", "Citizen", Vector3{0, 0, -300});
  bishop->GetParent()->GetActCtrl()->SetAction("SellLife", true, 0);
  // The lock follows the action being played and is brought up to date by the logic's step, so
  // each SetAction here needs an Update before the flag is read.
  bishop->Update(cGenCharGroup::kStep);
  EXPECT_TRUE(bishop->IsEffectLocked());
  EXPECT_TRUE(bishop->IsIdle());
  bishop->OnAttacked(attacker);
  EXPECT_EQ(bishop->GetState(), GENCHAR_RELAX);

  bishop->GetParent()->GetActCtrl()->SetAction("Relax", true, 0);
  bishop->Update(cGenCharGroup::kStep);
  EXPECT_FALSE(bishop->IsEffectLocked());
  // The same call that was ignored above now works, which shows that the lock alone held him back.
  bishop->OnAttacked(attacker);
  EXPECT_EQ(bishop->GetState(), GENCHAR_ATTACK);
}

} // namespace
