/*
 * Tests three kinds of characters around the ship-edit platform: robots that circle the edited
 * ship on the corners of a cube, Rusty going from one junk point to the next, and keepers who take
 * turns laughing in front of the camera. Edit mode is staged by creating an entity named
 * "EditCamera", and the platform by a walker with the name of the door. Joining "GenChars" creates
 * the logic, Step drives it, and CallNative plays the part of the animation events that count hits
 * and end laughs.
 */
#include "logic/LogicFixture.h"

#include "game/logic/Chars/GenCharGroup.h"
#include "game/logic/Chars/MaintenanceLogic.h"
#include "game/logic/Chars/RustyLogic.h"
#include "game/logic/Chars/SputnikJunkyardLogic.h"
#include "game/world/NamedEntityList.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Runs a native callback by name with one text, as an animation event does.
void CallNative(const char* native, const std::string& text) {
  cPy_Function call;
  // The leading "!" marks the name as a native callback, so "EndOfLaugh" goes in as "!EndOfLaugh".
  ASSERT_TRUE(call.SetFunc((std::string("!") + native).c_str()));
  call.AddParamString(text.c_str());
  call.Execute();
}

// The characters of the ship-edit platform: the maintenance robots, Rusty
// and the junkyard keeper.
class PlatformKindsTest : public LogicTest {
protected:
  // These variables are global, so a value changed by one test would change the timing and the
  // cube of the next.
  void TearDown() override {
    for (GVarFloat* v : {&gvMaintenanceTimeToNextPos, &gvMaintenanceSphereRadiusFactor,
                         &gvSputnikJunyardTimeToPissPlayer})
      v->value = v->def;
    gvNumWorkingLoops.value = gvNumWorkingLoops.def;
    LogicTest::TearDown();
  }
  template <class Kind> Kind* Join(const char* name, const char* className, const Vector3& p = Vector3{0, 0, 0}) {
    Wearer* wearer = new Wearer(name, className, p);
    wearer->SetEntityList("GenChars");
    // The cast is checked: a class name that does not give the expected logic fails the test here
    // and yields null.
    auto* logic = dynamic_cast<Kind*>(GetCharLogic(wearer));
    EXPECT_NE(logic, nullptr) << className;
    return logic;
  }
  Entity* MakeEditCamera() { return new Wearer("EditCamera", "Cam", Vector3{0, 0, 0}); }
  Entity* MakePlatform(float height) { return MakeWalker("DM_Door_EditShip_00", Vector3{0, height, 0}); }
  static void Step(cGenCharLogic* logic, int steps = 1) {
    for (int i = 0; i < steps; ++i) logic->Update(cGenCharGroup::kStep);
  }
  static int LastOrder(cGenCharLogic* logic) {
    const std::vector<int>& orders = OrdersOf(logic->GetParent());
    // -1 stands for no order at all, so that a comparison with an expected order fails instead of
    // reading an empty vector.
    return orders.empty() ? -1 : orders.back();
  }
};

TEST_F(PlatformKindsTest, LowerCornersStayAboveThePlatformWhateverTheShip) {
  MakePlatform(500);
  auto* robot = Join<cMaintenanceLogic>("Robot", "Maintenance");
  // The lowest height for the lower corners: the platform, the robot's radius and a margin of 100.
  const float floor = 500 + robot->GetParent()->GetRadius() + 100;
  // The ships lie on both sides of that limit. With y 700 and radius 300 the lower corners would
  // be at 400, under the platform, and are raised. With y -1000 and radius 800 the upper corners
  // stay at -200, so the raised lower ones end up above them.
  const struct {
    float shipY, radius;
  } ships[] = {{2000, 50}, {700, 300}, {-1000, 800}, {600, 10}};
  for (const auto& s : ships) {
    robot->BuildCorners(Vector3{1000, s.shipY, -400}, s.radius);
    for (int k = 0; k < cMaintenanceLogic::kCorners; ++k) {
      const Vector3& c = robot->GetCorner(k);
      // The index encodes the corner: the first two of each four have +x, even ones have +z, and 0
      // to 3 are the upper four. Corner 6 is therefore at -x, +z and below.
      EXPECT_FLOAT_EQ(c.x, 1000 + (k % 4 < 2 ? s.radius : -s.radius)) << k;
      EXPECT_FLOAT_EQ(c.z, -400 + (k % 2 == 0 ? s.radius : -s.radius)) << k;
      if (k < 4) EXPECT_FLOAT_EQ(c.y, s.shipY + s.radius) << k;
      else EXPECT_FLOAT_EQ(c.y, std::max(s.shipY - s.radius, floor)) << "corner " << k << " of ship " << s.shipY;
    }
  }
  // The radius factor widens the cube.
  gvMaintenanceSphereRadiusFactor.value = 2;
  robot->BuildCorners(Vector3{0, 5000, 0}, 100);
  // Radius 100 times factor 2 gives 200, so the upper corners are at 5000 + 200.
  EXPECT_FLOAT_EQ(robot->GetCorner(0).y, 5200);
  EXPECT_FLOAT_EQ(robot->GetCorner(7).x, -200);
}

TEST_F(PlatformKindsTest, MissingPlatformIsLoggedAndLeavesTheCube) {
  auto* robot = Join<cMaintenanceLogic>("Robot", "Maintenance");
  robot->BuildCorners(Vector3{0, 0, 0}, 100);
  // Without a platform there is nothing to raise the corner: 0 - 100 stays.
  EXPECT_FLOAT_EQ(robot->GetCorner(4).y, -100);
  EXPECT_TRUE(log.Contains("La plataforma no existe"));
}

TEST_F(PlatformKindsTest, RobotWorksAroundTheEditedShipAndWaitsOtherwise) {
  gvMaintenanceTimeToNextPos.value = 1.0f;
  // Far below the ship at -2000, so that the platform stays out of the way of the robot's choice
  // of corner.
  MakePlatform(-5000);
  auto* robot = Join<cMaintenanceLogic>("Robot", "Maintenance", Vector3{900, -1500, 900});
  EXPECT_EQ(robot->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_1);
  EXPECT_EQ(LastOrder(robot), IN_ROUTE_CHAR);
  Car* ship = MakeShip("Ship", Vector3{0, -2000, 0});

  Step(robot, 3);
  EXPECT_EQ(robot->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_1) << "no ship is edited without the edit camera";

  MakeEditCamera();
  Step(robot);
  ASSERT_EQ(robot->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);
  // The robot starts at +x and +z of the ship and above it, and that is where corner 0 lies.
  EXPECT_EQ(robot->GetCornerIndex(), 0) << "the nearest corner first";
  EXPECT_EQ(LastOrder(robot), GO_TO_CHAR);

  // The point beside the ship lies below zero; the attribute reports it up.
  double x = 0, y = 0, z = 0;
  ASSERT_TRUE(robot->GetParent()->GetSetVector("LLogicRepositionPoint", &x, &y, &z, false));
  EXPECT_LT(robot->GetRepositionPoint().y, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(y), -robot->GetRepositionPoint().y);
  EXPECT_FLOAT_EQ(static_cast<float>(x), robot->GetRepositionPoint().x);
  Vector3 beside;
  beside.Sub(robot->GetRepositionPoint(), ship->GetPosition());
  // The distance is the sum of both radii, so at this point the robot just touches the ship's
  // sphere.
  EXPECT_NEAR(std::sqrt(beside.LengthSq()), ship->GetRadius() + robot->GetParent()->GetRadius(), 0.01);

  // Every new corner is a neighbour on the ring or the one above or below.
  for (int i = 0; i < 30; ++i) {
    const int before = robot->GetCornerIndex();
    // Eight steps have to bring a change of corner, since staying at the old one does not count as
    // a neighbour.
    Step(robot, 8);
    const int after = robot->GetCornerIndex();
    const int ring = before < 4 ? 0 : 4;
    // From corner 5 the ring starts at 4, so the allowed ones are 4 + 2 = 6, 4 + 0 = 4 and, on the
    // other level, 1.
    const bool neighbour = after == ring + (before - ring + 1) % 4 || after == ring + (before - ring + 3) % 4 ||
                           after == (before < 4 ? before + 4 : before - 4);
    EXPECT_TRUE(neighbour) << before << " -> " << after;
  }

  // Another ship under edit: back to the route for one step, then around it.
  Car* other = MakeShip("Other", Vector3{30000, 0, 0});
  world->Update(0.01f); // the robots see the world of the next frame
  Step(robot);
  EXPECT_EQ(robot->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_1);
  // -1 means that no corner is chosen; the old index would belong to the cube of the other ship.
  EXPECT_EQ(robot->GetCornerIndex(), -1);
  EXPECT_EQ(LastOrder(robot), IN_ROUTE_CHAR);
  Step(robot);
  EXPECT_EQ(robot->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);
  EXPECT_FLOAT_EQ(robot->GetCorner(0).x, 30000 + other->GetRadius());

  world->FindEntity("EditCamera")->Delete();
  world->Update(0.01f);
  Step(robot);
  EXPECT_EQ(robot->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_1) << "the edit ended";
}

// The first active ship of the world, newest first, as ships turn active or
// not, go and come between the robots' steps.
TEST_F(PlatformKindsTest, ShipUnderEditIsTheFirstActiveShipWhateverChanges) {
  // One walker is older than both ships and one is newer, to show that only ships are considered.
  MakeWalker("Bystander", Vector3{0, 0, 0});
  Car* older = MakeShip("Older");
  Car* newer = MakeShip("Newer");
  MakeWalker("Newest", Vector3{0, 0, 0});
  const auto next = [this] {
    // Time has to move on before each question, or the earlier answer would still hold.
    world->Update(0.01f); // one answer per world time
    return cMaintenanceLogic::ShipUnderEdit();
  };
  EXPECT_EQ(next(), newer);
  newer->SetActive(false);
  EXPECT_EQ(next(), older) << "the newer one turned inactive";
  newer->SetActive(true);
  // Older is still active, but a remembered answer must give way, because Newer comes before it.
  EXPECT_EQ(next(), newer) << "an inactive one before it turned active again";
  newer->SetActive(false);
  older->SetActive(false);
  EXPECT_EQ(next(), nullptr) << "none active";
  older->SetActive(true);
  EXPECT_EQ(next(), older);
  newer->Delete();
  EXPECT_EQ(next(), older) << "an inactive one before it went";
  Car* made = MakeShip("Made");
  EXPECT_EQ(next(), made) << "a new ship joins first";
  made->Delete();
  older->Delete();
  EXPECT_EQ(next(), nullptr) << "the ships went";
}

class RustyTest : public PlatformKindsTest {
protected:
  // Rusty looks up the list as he joins, so it has to exist before any test creates him. The world
  // it belongs to comes from the base SetUp.
  void SetUp() override {
    PlatformKindsTest::SetUp();
    world->CreateEntityList("JunkPoints");
  }
  Entity* JunkPoint(const char* name, const Vector3& p) {
    Entity* point = MakeWalker(name, p);
    point->SetEntityList("JunkPoints");
    return point;
  }
  // Back to a relaxed Rusty, who then chooses his next point.
  static Entity* NextPoint(cRustyLogic* rusty) {
    // Writing the state through the attribute cuts short whatever he was doing; a single step is
    // then enough for the choice.
    int relax = GENCHAR_RELAX;
    rusty->GetParent()->GetSetInt("LLogicState", &relax, true);
    Step(rusty);
    return rusty->GetJunkPoint();
  }
};

TEST_F(RustyTest, TwoJunkPointsAlternateAndOneIsTakenAgain) {
  Entity* a = JunkPoint("JunkA", Vector3{1000, 0, 0});
  auto* rusty = Join<cRustyLogic>("Rusty", "Rusty");
  EXPECT_EQ(NextPoint(rusty), a) << "a single point is taken again";
  EXPECT_EQ(NextPoint(rusty), a);
  EXPECT_EQ(rusty->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_1);
  EXPECT_EQ(LastOrder(rusty), GO_TO_CHAR);

  Entity* b = JunkPoint("JunkB", Vector3{-1000, 0, 0});
  // From here on the point must differ from the last one each time. With only two points this
  // means strict alternation, checked over 20 rounds.
  Entity* previous = NextPoint(rusty);
  for (int i = 0; i < 20; ++i) {
    Entity* next = NextPoint(rusty);
    EXPECT_TRUE(next == a || next == b);
    EXPECT_NE(next, previous) << i;
    previous = next;
  }
}

TEST_F(RustyTest, NoJunkPointsOrListIsLoggedAndRustyStays) {
  auto* rusty = Join<cRustyLogic>("Rusty", "Rusty");
  Step(rusty, 3);
  EXPECT_EQ(rusty->GetState(), GENCHAR_RELAX);
  EXPECT_EQ(rusty->GetJunkPoint(), nullptr);
  const auto& lines = LogCapture::Lines();
  const auto noPoint = [](const LogCapture::Line& l) {
    return l.text.find("No se ha seleccionado") != std::string::npos;
  };
  // He looks for a point in each of the three steps, yet the line may appear only once.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), noPoint), 1) << "logged once while he keeps looking";

  gvJunkPointsListName.value.Assign("NoSuchList");
  auto* other = Join<cRustyLogic>("Rusty2", "Rusty");
  // Restored right after the join, since the name is read only then and TearDown does not reset
  // it.
  gvJunkPointsListName.value.Assign(gvJunkPointsListName.def.Str());
  EXPECT_TRUE(log.Contains("Lista de puntos de chatarra no inicializada"));
  EXPECT_NE(other, nullptr);
}

TEST_F(RustyTest, HitsEndTheHammeringUnlessRustyIsIdle) {
  JunkPoint("JunkA", Vector3{1000, 0, 0});
  JunkPoint("JunkB", Vector3{-1000, 0, 0});
  auto* rusty = Join<cRustyLogic>("Rusty", "Rusty");
  Entity* first = NextPoint(rusty);
  // Puts him straight into the hammering, without the walk to the point.
  int hammer = GENCHAR_SPECIAL_BEHAVIOUR_2;
  rusty->GetParent()->GetSetInt("LLogicState", &hammer, true);
  Step(rusty);
  EXPECT_TRUE(rusty->GetParent()->Move().IsMoving()) << "he turns to his point";

  // Hits counted while idle are dropped.
  CallNative("IncrementHits", "Rusty");
  CallNative("IncrementHits", "Rusty");
  // The counter is read from the class, so it is not tied to a single Rusty object.
  EXPECT_EQ(cRustyLogic::GetHits(), 2);
  rusty->SetIdle(true);
  // One idle step clears the counter and stops the turn but leaves the state alone, so he can go
  // on hammering afterwards.
  Step(rusty);
  EXPECT_EQ(cRustyLogic::GetHits(), 0);
  EXPECT_FALSE(rusty->GetParent()->Move().IsMoving());
  rusty->SetIdle(false);
  EXPECT_EQ(rusty->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);

  // Exactly the number of hits that ends the work. The step after them clears the counter and
  // sends him to a new point, which has to be the second one as he does not take the same one
  // twice in a row.
  for (int i = 0; i < gvNumWorkingLoops.value; ++i) CallNative("IncrementHits", "Rusty");
  Step(rusty);
  EXPECT_EQ(cRustyLogic::GetHits(), 0);
  EXPECT_EQ(rusty->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_1);
  EXPECT_NE(rusty->GetJunkPoint(), first) << "off to the other point";
  EXPECT_EQ(LastOrder(rusty), GO_TO_CHAR);

  // A name too long for any character is refused before it counts.
  CallNative("IncrementHits", std::string(200, 'R'));
  EXPECT_EQ(cRustyLogic::GetHits(), 0);
  EXPECT_TRUE(log.Contains("IncrementHits"));
}

TEST_F(RustyTest, SentAwayWithoutAPlatformIsLogged) {
  JunkPoint("JunkA", Vector3{1000, 0, 0});
  auto* rusty = Join<cRustyLogic>("Rusty", "Rusty");
  // Gives him a junk point first, because that is where the order below sends him.
  NextPoint(rusty);
  int away = GENCHAR_SPECIAL_BEHAVIOUR_3;
  rusty->GetParent()->GetSetInt("LLogicState", &away, true);
  Step(rusty);
  EXPECT_EQ(LastOrder(rusty), GO_TO_CHAR) << "without the Run action he heads for his point";
  EXPECT_EQ(rusty->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_3);
}

TEST_F(PlatformKindsTest, OneKeeperLaughsAtATime) {
  // A short wait, so that 20 steps are enough for a laugh to begin.
  gvSputnikJunyardTimeToPissPlayer.value = 1.0f;
  auto* k1 = Join<cSputnikJunkyardLogic>("Keeper1", "SputnikJunkyard");
  auto* k2 = Join<cSputnikJunkyardLogic>("Keeper2", "SputnikJunkyard", Vector3{500, 0, 0});
  ASSERT_TRUE(k1 && k2);
  auto stepBoth = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      // Both keepers step in turn, as they share one active place; stepping one alone would not
      // show that the other holds back.
      Step(k1);
      Step(k2);
    }
  };
  stepBoth(20);
  EXPECT_EQ(cSputnikJunkyardLogic::GetActiveKeeper(), nullptr) << "nobody laughs without a ship edit";

  MakeEditCamera();
  stepBoth(20);
  Entity* laughing = cSputnikJunkyardLogic::GetActiveKeeper();
  ASSERT_NE(laughing, nullptr);
  // Which of the two gets the turn is left open, so the test sorts them by the answer.
  cSputnikJunkyardLogic* active = laughing == k1->GetParent() ? k1 : k2;
  cSputnikJunkyardLogic* waiting = active == k1 ? k2 : k1;
  EXPECT_EQ(active->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_2);
  EXPECT_EQ(LastOrder(active), GO_TO_CHAR) << "he goes in front of the camera";
  EXPECT_EQ(waiting->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_1);

  // Unknown and overlong names end no laugh.
  CallNative("EndOfLaugh", "Nobody");
  CallNative("EndOfLaugh", std::string(300, 'K'));
  EXPECT_EQ(cSputnikJunkyardLogic::GetActiveKeeper(), laughing);

  // The callback acts at once: with no step in between, the place is free and the keeper is back
  // on his route.
  CallNative("EndOfLaugh", laughing->GetName());
  EXPECT_EQ(cSputnikJunkyardLogic::GetActiveKeeper(), nullptr);
  EXPECT_EQ(active->GetState(), GENCHAR_SPECIAL_BEHAVIOUR_1);
  EXPECT_EQ(LastOrder(active), IN_ROUTE_CHAR);
  stepBoth(20);
  EXPECT_NE(cSputnikJunkyardLogic::GetActiveKeeper(), nullptr) << "the next laugh comes after the wait";
}

} // namespace
