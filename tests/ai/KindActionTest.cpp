// The action decisions of the kinds that look at the animations: the Nurse
// tends a dazed objective, the Sentinel strikes while its action flies.
#include "ai/KindActFixture.h"

#include <vector>

namespace {

// Checks when the Nurse and the Sentinel press their action button, by placing a target at set
// distances and calling Decide by hand. ForceState first gives the agent its objective, and each
// Decide leaves its answer in the walker's Control().action.
TEST_F(KindActTest, NurseTendsADazedObjectiveEveryOtherDecisionInsideItsBand) {
  auto* nurse = MakeKind<cAICharNurse>("Nurse", V(0, 1000, 0));
  auto* patient = new KindWalker("Patient", V(0, 1000, -120), 40);
  Wear(nurse, "Relax");
  Wear(patient, "Dazed");
  nurse->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(patient), 1.0);
  ASSERT_TRUE(dynamic_cast<cAICharNurse&>(nurse->Agent()).IsReady());
  const float bandEnd = View(nurse).ActionBand()[1]; // the two bodies' radii and 25 beyond
  // Keeps the later distance of 1000 well outside the band, whose end depends on the bodies'
  // radii.
  ASSERT_LT(bandEnd, 500);
  struct Case {
    const char* where;
    float distance;
    std::vector<bool> presses;
  };
  const Case cases[] = {
      {"inside the band", bandEnd - 10, {true, false, true, false}},
      {"between the band and its reach", 1000, {true, true, true}},
      {"beyond its reach", 2000, {false, false}},
  };
  for (const Case& c : cases) {
    // Both stand at the same x and height, so the distance between their centres is exactly the
    // case's number.
    patient->SetPos(V(0, 1000, -c.distance));
    for (size_t i = 0; i < c.presses.size(); ++i) {
      View(nurse).Decide();
      EXPECT_EQ(nurse->Control().action, c.presses[i]) << c.where << " decision " << i;
    }
  }
  // At this distance a dazed patient drew a press on every decision, so the changed animation
  // alone explains the refusal.
  patient->SetPos(V(0, 1000, -1000));
  patient->GetActCtrl()->SetAction("Relax", true, 0);
  View(nurse).Decide();
  EXPECT_FALSE(nurse->Control().action) << "not dazed";
}

TEST_F(KindActTest, SentinelStrikesOnlyWhileItsActionFlies) {
  auto* sentinel = MakeKind<cAICharSentinel>("Sentinel", V(0, 1000, 0));
  auto* target = new KindWalker("Target", V(0, 1000, -1500), 40);
  sentinel->Agent().ForceState(CHASE_WITH_ACTION_CHAR, static_cast<Entity*>(target), 1.0);
  // Decided before Wear, while the Sentinel has no action class, although the target at 1500 is
  // already near enough.
  View(sentinel).Decide();
  EXPECT_FALSE(sentinel->Control().action) << "no action at all";
  Wear(sentinel, "Action");
  View(sentinel).Decide();
  EXPECT_TRUE(sentinel->Control().action);
  target->SetPos(V(0, 1000, -3000));
  View(sentinel).Decide();
  EXPECT_FALSE(sentinel->Control().action) << "beyond 2500";
}

} // namespace
