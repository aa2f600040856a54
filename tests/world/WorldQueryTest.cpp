#include "game/filesys/AbstractFile.h"
#include "game/pyinterface/PyFunction.h"
#include "support/Numbered.h"
#include "world/WorldFixture.h"

#include <set>
#include <string>
#include <vector>

namespace {

class WorldQueryTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Three balls of radius 100 along x; the middle one is a vehicle.
    new Ball("Near", Vector3{1000, 0, 0});
    new Ball("Ship", Vector3{2000, 0, 0}, 100, CMASK_VEHICLE);
    new Ball("Far", Vector3{3000, 0, 0});
  }
  std::string LineHit(Entity* asker, const char* mask, const Vector3& to, Vector3* at = nullptr) {
    Vector3 out;
    Entity* hit = nullptr;
    const bool result = world().TestLine(asker, ParseCollisionMask(mask), Vector3{0, 0, 0}, to, out, &hit, true);
    if (at) *at = out;
    EXPECT_EQ(result, hit != nullptr);
    return hit ? hit->GetName() : "-";
  }
};

std::vector<std::string> g_called;
NativeCallback g_queryCallback("TestQueryCallback", [](cAbstractFile* params) {
  char name[128];
  params->ReadString(name, sizeof name);
  g_called.push_back(name);
});

TEST_F(WorldQueryTest, LineTestsMeetTheNearestEntityOfTheMask) {
  Vector3 at;
  struct Case {
    const char* mask;
    float toX;
    const char* hit;
  } cases[] = {
      {"L", 5000, "Near"}, {"V", 5000, "Ship"}, {"LV", 5000, "Near"}, {"W", 5000, "-"}, {"", 5000, "-"},
      {"L", 500, "-"},     {"l", 1500, "Near"},
  };
  for (const Case& c : cases) EXPECT_EQ(LineHit(nullptr, c.mask, Vector3{c.toX, 0, 0}), c.hit) << c.mask << c.toX;
  EXPECT_EQ(LineHit(nullptr, "L", Vector3{5000, 0, 0}, &at), "Near");
  EXPECT_FLOAT_EQ(at.x, 900) << "the segment ends at the hit";
  EXPECT_EQ(LineHit(nullptr, "W", Vector3{5000, 0, 0}, &at), "-");
  EXPECT_FLOAT_EQ(at.x, 5000) << "no hit: the end point";

  Entity* near = world().FindEntity("Near");
  EXPECT_EQ(LineHit(near, "L", Vector3{5000, 0, 0}), "Far") << "the asker is never met";
  world().AddQueryIgnore(world().FindEntity("Far"));
  EXPECT_EQ(LineHit(near, "L", Vector3{5000, 0, 0}), "-");
  EXPECT_FALSE(world().IsQueryIgnored(world().FindEntity("Far"))) << "the ignore list empties after each test";
  EXPECT_EQ(LineHit(near, "L", Vector3{5000, 0, 0}), "Far");
}

TEST_F(WorldQueryTest, SphereTestsAndCalls) {
  Entity* hit = nullptr;
  EXPECT_TRUE(world().TestSphere(nullptr, CMASK_LIFE, Vector3{1150, 0, 0}, 100, &hit, true, nullptr));
  EXPECT_STREQ(hit->GetName(), "Near");
  EXPECT_TRUE(world().IsQuickQuery());
  world().AddQueryIgnore(hit);
  EXPECT_FALSE(world().TestSphere(nullptr, CMASK_LIFE, Vector3{1150, 0, 0}, 100, &hit, false, nullptr));
  EXPECT_EQ(hit, nullptr);
  EXPECT_FALSE(world().IsQueryIgnored(world().FindEntity("Near")));

  g_called.clear();
  EXPECT_TRUE(world().SphereCall(ParseCollisionMask("LV"), Vector3{2000, 0, 0}, 1000, "!TestQueryCallback", true));
  EXPECT_EQ(g_called.size(), 3u);
  g_called.clear();
  EXPECT_FALSE(world().SphereCall(CMASK_ITEM, Vector3{2000, 0, 0}, 1000, "!TestQueryCallback", true));
  EXPECT_TRUE(g_called.empty());
  // Callbacks may query the world themselves and delete what they meet.
  g_called.clear();
  cPy_Function nested;
  nested.SetNative([](cAbstractFile* params) {
    char name[128];
    params->ReadString(name, sizeof name);
    g_called.push_back(name);
    g_World->SphereCall(CMASK_LIFE, Vector3{3000, 0, 0}, 10, "!TestQueryCallback", true);
    g_World->FindEntity(name)->Delete();
  });
  EXPECT_TRUE(world().SphereQuery(CMASK_VEHICLE, Vector3{2000, 0, 0}, 10, nested, true));
  EXPECT_EQ(g_called, (std::vector<std::string>{"Ship", "Far"}));
  world().Update(0.01f);
  EXPECT_EQ(world().FindEntity("Ship"), nullptr);

  g_called.clear();
  EXPECT_TRUE(world().LineCall(CMASK_LIFE, Vector3{0, 150, 0}, Vector3{5000, 150, 0}, 60, "!TestQueryCallback"));
  EXPECT_EQ(g_called, (std::vector<std::string>{"Far", "Near"})) << "one cell, newest first";
}

// With cells far smaller than the spheres, sphere tests and queries meet
// exactly the balls a scan of them all finds: the widest sphere filed
// reaches the query from far cells, and a swept test meets what lies near
// its end.
TEST_F(WorldQueryTest, SmallCellsFindWhatAScanFinds) {
  world().Grid().Init(Vector3{-5000, -1000, -5000}, Vector3{5000, 1000, 5000}, Vector3{100, 100, 100});
  std::vector<Ball*> balls;
  unsigned seed = 7;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int(seed >> 16) % range;
  };
  for (int i = 0; i < 200; ++i) {
    const std::string name = Numbered("B", i);
    // Mostly small balls, one wide one in twenty, some outside the cells.
    const float radius = i % 20 == 0 ? 1500.0f : float(5 + next(60));
    balls.push_back(new Ball(name.c_str(), Vector3{float(next(12000) - 6000), 0, float(next(12000) - 6000)}, radius));
  }
  for (int q = 0; q < 60; ++q) {
    const Vector3 centre{float(next(12000) - 6000), 0, float(next(12000) - 6000)};
    const Vector3 end{centre.x + float(next(2000) - 1000), 0, centre.z};
    const float r = float(next(200));
    std::set<std::string> scanned;
    for (Ball* b : balls)
      if (b->TestSphere(nullptr, centre, r, nullptr)) scanned.insert(b->GetName());
    g_called.clear();
    world().SphereCall(CMASK_LIFE, centre, r, "!TestQueryCallback", true);
    EXPECT_EQ(std::set<std::string>(g_called.begin(), g_called.end()), scanned) << q;

    // The last hit of a swept test is one the scan finds, and it finds one
    // exactly when the scan does.
    scanned.clear();
    for (Ball* b : balls)
      if (b->TestSphere(nullptr, centre, r, &end)) scanned.insert(b->GetName());
    Entity* hit = nullptr;
    EXPECT_EQ(world().TestSphere(nullptr, CMASK_LIFE, centre, r, &hit, true, &end), !scanned.empty()) << q;
    if (hit) {
      EXPECT_EQ(scanned.count(hit->GetName()), 1u) << q;
    }
  }
}

// Entities a step moves are filed again after it: once one was seen to
// have left its cell by that much, queries reach the others that moved as
// far and were not filed again yet.
TEST_F(WorldQueryTest, QueriesReachAsFarAsEntitiesWereSeenToDrift) {
  world().Grid().Init(Vector3{-5000, -1000, -5000}, Vector3{5000, 1000, 5000}, Vector3{100, 100, 100});
  auto* a = new Ball("A", Vector3{50, 0, 50}, 10);
  auto* b = new Ball("B", Vector3{2050, 0, 50}, 10);
  auto met = [this](const Vector3& at) {
    g_called.clear();
    world().SphereCall(CMASK_LIFE, at, 5, "!TestQueryCallback", true);
    return g_called == std::vector<std::string>{"B"};
  };
  b->Drift(Vector3{2450, 0, 50});
  a->Drift(Vector3{550, 0, 50});
  world().Grid().Refile(a, 10);
  EXPECT_TRUE(met(Vector3{2450, 0, 50}));
  world().Grid().Refile(b, 10);
  EXPECT_TRUE(met(Vector3{2450, 0, 50}));
}

TEST_F(WorldQueryTest, BadNumbersAnswerWithoutHarm) {
  Vector3 out;
  Entity* hit = nullptr;
  const float bad[] = {NAN, INFINITY, -INFINITY, 1e38f, -1e38f};
  for (float v : bad) {
    world().TestLine(nullptr, 31, Vector3{v, 0, 0}, Vector3{0, v, 0}, out, &hit, true);
    world().TestSphere(nullptr, 31, Vector3{0, 0, v}, v, &hit, true, nullptr);
    world().SphereCall(31, Vector3{v, v, v}, v, "!TestQueryCallback", false);
    world().LineCall(31, Vector3{v, 0, 0}, Vector3{0, 0, 0}, v, "!TestQueryCallback");
  }
  SUCCEED();
}

// A floor box the grid refuses leaves the world without cells: every query
// answers as in an empty world, and entities still move.
TEST_F(WorldQueryTest, AWorldWithoutAGridAnswersAsAnEmptyOne) {
  world().Grid().Init(Vector3{0, 0, 0}, Vector3{NAN, 1, 1}, Vector3{1000, 1000, 1000});
  ASSERT_FALSE(world().Grid().GridOk());
  auto* ball = new Ball("Late", Vector3{1000, 0, 0});
  ball->MoveTo(Vector3{1100, 0, 0});
  EXPECT_EQ(LineHit(nullptr, "L", Vector3{5000, 0, 0}), "-");
  Entity* hit = world().FindEntity("Near");
  world().AddQueryIgnore(hit);
  EXPECT_FALSE(world().TestSphere(nullptr, CMASK_LIFE, Vector3{1000, 0, 0}, 100, &hit, true, nullptr));
  EXPECT_EQ(hit, nullptr);
  EXPECT_FALSE(world().IsQueryIgnored(world().FindEntity("Near")));
  g_called.clear();
  EXPECT_FALSE(world().SphereCall(CMASK_LIFE, Vector3{1000, 0, 0}, 1000, "!TestQueryCallback", true));
  EXPECT_FALSE(world().LineCall(CMASK_LIFE, Vector3{0, 0, 0}, Vector3{5000, 0, 0}, 60, "!TestQueryCallback"));
  EXPECT_TRUE(g_called.empty());
}

} // namespace
