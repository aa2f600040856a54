/*
 * Checks how nurses react to the alarm, to threats and to dazed patients. Joining the group gives
 * a walker her logic. Alarm and patients are noticed in the group's step, so those tests change
 * the world, call GroupStep and read the state, while attacks, pointing and robberies are reported
 * straight to the logic and take effect at once. The last order tells what the character was sent
 * to do.
 */
#include "logic/CharActFixture.h"

#include "game/logic/Chars/NurseGroup.h"
#include "game/logic/Chars/NurseLogic.h"

namespace {

// Nurses in their group and patients wearing a class that can lie dazed.
class NurseLogicTest : public CharActTest {
protected:
  cNurseLogic* Nurse(const char* name, const Vector3& p = Vector3{0, 0, 0}) {
    WalkChar* nurse = MakeWearing(name, "NurseKind", p);
    nurse->SetEntityList("Nurse");
    // The cast is unchecked and relies on the group giving a walker who joins it a cNurseLogic.
    return static_cast<cNurseLogic*>(GetCharLogic(nurse));
  }
  WalkChar* Patient(const char* name, const Vector3& p) {
    MakeClass("Patient");
    // Several patients share the class, so the action is added only the first time.
    if (!ActClassList->GetClass("Patient")->GetAction("Dazed"))
      AddAction(*ActClassList->GetClass("Patient"), "Dazed", "Idle", true);
    return MakeWearing(name, "Patient", p);
  }
  static void Daze(WalkChar* patient) { patient->GetActCtrl()->SetAction("Dazed", true, 1.0f); }
  // Slightly more than one step's time, so that a single call is enough to make the group step.
  void GroupStep() { Logic().Update(cNurseGroup::kStep + 0.01f); }
  static int LastOrder(cNurseLogic* logic) { return OrdersOf(logic->GetParent()).back(); }
};

TEST_F(NurseLogicTest, TurnsAlertWithTheAlarmAndRelaxesAfterIt) {
  cNurseLogic* nurse = Nurse("Sister");
  EXPECT_EQ(nurse->GetState(), NURSE_RELAX);
  EXPECT_EQ(LastOrder(nurse), PATROL_ZONE_CHAR);
  EXPECT_TRUE(nurse->GetParent()->Arrow().ArrowCanUse);
  Alarm().SetLevel(1);
  GroupStep();
  EXPECT_EQ(nurse->GetState(), NURSE_ALERT);
  EXPECT_FALSE(nurse->GetParent()->Arrow().ArrowCanUse);
  Alarm().SetLevel(0);
  GroupStep();
  EXPECT_EQ(nurse->GetState(), NURSE_RELAX);
}

TEST_F(NurseLogicTest, ThreatsMakeHerFleeUnlessSheTendsSomeone) {
  Entity* player = MakeWalker("Player", Vector3{0, 0, -500});
  world->SetPlayer(player);
  Entity* stranger = MakeWalker("Stranger", Vector3{500, 0, 0});
  // Tending holds her against an attack but not against a robbery of 71. Pointing counts only when
  // the player does it, and a robbery of 0 goes unnoticed.
  const struct {
    const char* what;
    bool tending;
    bool flees;
  } cases[] = {{"attacked", false, true},          {"attacked", true, false},
               {"pointed by the player", false, true}, {"pointed by another", false, false},
               {"robbed of 0", false, false},          {"robbed of 71", true, false}};
  int i = 0;
  for (const auto& c : cases) {
    // A new nurse for each case, so that no state carries over from the one before.
    cNurseLogic* nurse = Nurse(("Sister" + std::to_string(i++)).c_str());
    if (c.tending) nurse->SetState(NURSE_ATTACK, stranger);
    const std::string what = c.what;
    if (what == "attacked") nurse->OnAttacked(stranger);
    else if (what == "pointed by the player") nurse->OnPointed(player);
    else if (what == "pointed by another") nurse->OnPointed(stranger);
    else if (what == "robbed of 71") nurse->OnRobbed(player, 71);
    else nurse->OnRobbed(player, 0);
    EXPECT_EQ(nurse->GetState() == NURSE_ESCAPE, c.flees) << c.what << (c.tending ? " while tending" : "");
    if (c.flees) {
      EXPECT_EQ(LastOrder(nurse), GET_AWAY_CHAR) << c.what;
    }
  }
}

TEST_F(NurseLogicTest, RobberiesOf71AreAlwaysNoticedAndOf1NotAlways) {
  Entity* player = MakeWalker("Player");
  world->SetPlayer(player);
  int noticed71 = 0, noticed1 = 0;
  for (int k = 0; k < 50; ++k) {
    cNurseLogic* nurse = Nurse(("Sister" + std::to_string(k)).c_str());
    nurse->OnRobbed(player, 71);
    noticed71 += nurse->GetState() == NURSE_ESCAPE;
    // Without this she would still be fleeing from the robbery of 71, and the robbery of 1 would
    // be counted as noticed every time.
    nurse->ApplyDefaultState();
    nurse->OnRobbed(player, 1);
    noticed1 += nurse->GetState() == NURSE_ESCAPE;
  }
  // A robbery of 71 must be noticed in all 50 tries. One of 1 is left to chance, so only the two
  // extremes, never and always, are ruled out.
  EXPECT_EQ(noticed71, 50);
  EXPECT_GT(noticed1, 0);
  EXPECT_LT(noticed1, 50);
}

TEST_F(NurseLogicTest, EscapeLastsItsTimeThenSheRelaxes) {
  cNurseLogic* nurse = Nurse("Sister");
  nurse->OnAttacked(MakeWalker("Brute", Vector3{300, 0, 0}));
  // The cast rounds down, so these steps do not exceed the escape time and one more passes it.
  // With a time of 10 and a step of 0.3, for example, 33 steps make 9.9 and the 34th makes 10.2.
  const int steps = static_cast<int>(gvNurseEscapeTime.value / cNurseGroup::kStep);
  for (int k = 0; k < steps; ++k) nurse->Update(cNurseGroup::kStep);
  EXPECT_EQ(nurse->GetState(), NURSE_ESCAPE);
  nurse->Update(cNurseGroup::kStep);
  EXPECT_EQ(nurse->GetState(), NURSE_RELAX);
}

TEST_F(NurseLogicTest, NearestFreeNurseTendsTheDazedUntilTheyWake) {
  // Near is 100 and 50 away from the two patients, Far 3000 and 2950, so Near is the closest nurse
  // to both.
  cNurseLogic* near = Nurse("Near", Vector3{100, 0, 0});
  cNurseLogic* far = Nurse("Far", Vector3{3000, 0, 0});
  WalkChar* first = Patient("First", Vector3{0, 0, 0});
  WalkChar* second = Patient("Second", Vector3{50, 0, 0});
  Daze(first);
  Daze(second);
  GroupStep();
  // The nurse nearest to both tends the first; the second waits for a
  // later step rather than take the far nurse.
  EXPECT_EQ(near->GetState(), NURSE_ATTACK);
  EXPECT_EQ(LastOrder(near), CHASE_WITH_ACTION_CHAR);
  EXPECT_EQ(far->GetState(), NURSE_RELAX);
  const Entity* tended = near->GetTarget();
  // Either patient is accepted, so the test does not depend on which of them the group looks at
  // first.
  EXPECT_TRUE(tended == first || tended == second);
  // An attack while she tends does not make her flee.
  near->OnAttacked(far->GetParent());
  EXPECT_EQ(near->GetState(), NURSE_ATTACK);

  // Both are woken, because one left dazed could still call for a nurse in the same step.
  first->GetActCtrl()->SetAction("Relax", true, 1.0f);
  second->GetActCtrl()->SetAction("Relax", true, 1.0f);
  GroupStep();
  EXPECT_EQ(near->GetState(), NURSE_RELAX);
}

TEST_F(NurseLogicTest, AHeldNurseAwayFromRestLeavesThePatientToAnother) {
  cNurseLogic* held = Nurse("Held", Vector3{100, 0, 0});
  cNurseLogic* other = Nurse("Other", Vector3{3000, 0, 0});
  // Held is much the nearer, at 100 against 3000, but she is idle and playing an action other than
  // rest. Unlike a nurse busy with another patient, she does not make this one wait: the far nurse
  // goes at once.
  held->SetIdle(true);
  held->GetParent()->GetActCtrl()->SetAction("Discover", true, 1.0f);
  Daze(Patient("Patient", Vector3{0, 0, 0}));
  GroupStep();
  EXPECT_EQ(other->GetState(), NURSE_ATTACK);
  EXPECT_EQ(held->GetState(), NURSE_RELAX);
}

TEST_F(NurseLogicTest, AStrangerInTheGroupGetsNoLogic) {
  Car* ship = MakeShip("Ship");
  ship->SetEntityList("Nurse");
  // The member stays in the group without a logic, so code that walks the group must expect null
  // here.
  EXPECT_EQ(ship->GetLocalLogic(), nullptr);
  EXPECT_TRUE(log.Contains("'Ship' joined the group 'Nurse' but is not a walking character"));
  GroupStep(); // and the group steps over it
}

} // namespace
