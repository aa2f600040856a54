/*
 * Exercises entities with life: damage and death calls, fire, the collision sphere, and the queue
 * that counts weapon hits and packs them into a byte. Native callbacks stand where script
 * functions would be bound; they turn their parameters into text and append it to one list, so a
 * test compares the calls and their order with a list of strings. Damage, death and fire are
 * worked out in an entity's step, which tests trigger through world().Update or by calling Step
 * directly. Attacker and target are tied by name through Hit_Target or AddHitOn.
 */
#include "game/entities/WithLife.h"
#include "game/filesys/AbstractFile.h"
#include "game/world/NamedEntityList.h"
#include "support/Numbered.h"
#include "world/WorldFixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_calls;

// Records "<what>:<entity>:<attacker>[:<amount>]".
void Record(const char* what, cAbstractFile* params, bool amount) {
  char entity[128], attacker[128];
  params->ReadString(entity, sizeof entity);
  params->ReadString(attacker, sizeof attacker);
  std::string call = std::string(what) + ":" + entity + ":" + attacker;
  if (amount) {
    int n = 0;
    params->Read(&n, 4);
    call += ':';
    call += std::to_string(n);
  }
  g_calls.push_back(call);
}

NativeCallback g_general("TestLifeGeneral", [](cAbstractFile* p) { Record("general", p, true); });
NativeCallback g_damage("TestLifeDamage", [](cAbstractFile* p) { Record("damage", p, true); });
NativeCallback g_death("TestLifeDeath", [](cAbstractFile* p) { Record("death", p, false); });
NativeCallback g_listDamage("TestListDamage", [](cAbstractFile* p) { Record("listdamage", p, true); });
NativeCallback g_listDeath("TestListDeath", [](cAbstractFile* p) { Record("listdeath", p, false); });

// Records "<owner> (x, y, z) <target> <index>".
NativeCallback g_onHit("TestOnHit", [](cAbstractFile* p) {
  char owner[128], target[128];
  float x, y, z;
  int index;
  p->ReadString(owner, sizeof owner);
  p->Read(&x, 4);
  p->Read(&y, 4);
  p->Read(&z, 4);
  p->ReadString(target, sizeof target);
  p->Read(&index, 4);
  char line[512];
  // %g drops trailing zeros, so 30.0 reads as 30; a hit without a target leaves two spaces before
  // the index.
  std::snprintf(line, sizeof line, "%s (%g, %g, %g) %s %d", owner, x, y, z, target, index);
  g_calls.push_back(line);
});

bool SetText(Entity* e, const char* name, const char* value) { return e->GetSetString(name, &value, true); }
std::string StringAttr(Entity* e, const char* name) {
  const char* value = nullptr;
  return e->GetSetString(name, &value, false) ? value : "<none>";
}
bool SetNumber(Entity* e, const char* name, double value) { return e->GetSetFloat(name, &value, true); }

class WithLifeTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_calls.clear();
  }
  void TearDown() override {
    // A global that outlives the world; left bound, it would report damage in the tests that
    // follow.
    gvOnGeneralDamage.value.Clear();
    WorldTest::TearDown();
  }
};

// An asker that hears of the sphere hits it took part in.
class Asker : public Entity {
public:
  Asker() : Entity("Asker", 0, 0, 0) {}
  void OnCollide(Entity* other, const Vector3& point, const Vector3& normal) override {
    hit = other;
    contact = point;
    this->normal = normal;
  }
  Entity* hit = nullptr;
  Vector3 contact{0, 0, 0}, normal{0, 0, 0};
};

TEST_F(WithLifeTest, DamageIsTheDropSinceTheLastStepAndDeathComesOnce) {
  gvOnGeneralDamage.value.SetFunc("!TestLifeGeneral");
  NamedEntityList* crowd = world().CreateEntityList("Crowd");
  crowd->OnDeath.SetFunc("!TestListDeath");
  crowd->OnDamage.SetFunc("!TestListDamage");
  auto* attacker = new WithLife("A", 0, 0, 0);
  // Life starts at 100. Writing 60 is a drop of 40; writing -5 is a drop of 105, and death then
  // sets life to 0; 150 is no drop and is kept, not cut to 100. The general function comes first,
  // then the entity's own, then its list's.
  const struct {
    int life;
    std::vector<std::string> calls;
    int after;
  } cases[] = {
      {60, {"general:W0:A:40", "damage:W0:A:40", "listdamage:W0:A:40"}, 60},
      {-5, {"general:W1:A:105", "damage:W1:A:105", "listdamage:W1:A:105", "death:W1:A", "listdeath:W1:A"}, 0},
      {150, {}, 150},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = Numbered("W", n++);
    SCOPED_TRACE(name);
    auto* e = new WithLife(name.c_str(), 0, 0, 0);
    EXPECT_EQ(e->Life, 100);
    SetText(e, "OnDamage", "!TestLifeDamage");
    SetText(e, "OnDeath", "!TestLifeDeath");
    SetText(e, "EntityList", "Crowd");
    // Naming a target makes this entity the target's Attacker, which the damage and death calls
    // then report.
    SetText(attacker, "Hit_Target", name.c_str());
    EXPECT_EQ(StringAttr(e, "Attacker"), "A");
    int life = c.life;
    ASSERT_TRUE(e->GetSetInt("Life", &life, true));
    g_calls.clear();
    // The second update must add nothing: the first one brought PrevLife up to the new life, and a
    // death is told once.
    world().Update(0.1f);
    world().Update(0.1f);
    EXPECT_EQ(g_calls, c.calls);
    EXPECT_EQ(e->Life, c.after);
    EXPECT_EQ(e->PrevLife, c.after);
  }
}

TEST_F(WithLifeTest, InvulnerableLifeStaysAsItIs) {
  auto* e = new WithLife("W", 0, 0, 0);
  int on = 1, life = 10;
  e->GetSetInt("Invulnerable", &on, true);
  EXPECT_TRUE(e->GetSetInt("Life", &life, true)) << "handled";
  EXPECT_TRUE(e->GetSetInt("PrevLife", &life, true));
  EXPECT_EQ(e->Life, 100);
  EXPECT_EQ(e->PrevLife, 100);
  SetNumber(e, "FireDelayTime", 0.05);
  SetNumber(e, "FireRemainTime", 1);
  for (int i = 0; i < 10; ++i) e->Step(0.05f);
  EXPECT_EQ(e->Life, 100) << "the fire takes nothing";
  EXPECT_LT(e->FireRemainTime, 1) << "but burns";
}

TEST_F(WithLifeTest, FireTakesAPointEveryKTimesItsDelay) {
  new WithLife("Pyro", 0, 0, 0);
  const struct {
    // In both rows the factor K is 1 plus this. With 0, the fire lasts 30 steps of 1/16 s and its
    // points are 8 steps apart; with 1, it lasts 15 steps, and a second point would be due at step
    // 17, after it is out.
    float attenuation;
    std::vector<int> dropSteps;  // 1-based
    int burning;                 // steps
  } cases[] = {
      {0, {1, 9, 17, 25}, 30},  // 1.875 s of fire, a point every 0.5 s
      {1, {1}, 15},             // half as long, a point every 1.0 s
  };
  // Steps of 1/16 s keep the sums exact.
  constexpr float kStep = 0.0625f;
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attenuation);
    auto* e = new WithLife(Numbered("W", n++).c_str(), 0, 0, 0);
    SetText(e, "Pyromaniac", "Pyro");
    SetNumber(e, "FireDelayTime", 0.5);
    SetNumber(e, "FireAtenuationFactor", c.attenuation);
    SetNumber(e, "FireRemainTime", 1.875);
    std::vector<int> drops;
    int burning = 0, last = e->Life;
    for (int step = 1; step <= 60; ++step) {
      // Counted before the step, so the step in which the fire goes out is still one of burning.
      burning += e->FireRemainTime > 0;
      e->Step(kStep);
      if (e->Life < last) drops.push_back(step);
      last = e->Life;
    }
    EXPECT_EQ(drops, c.dropSteps);
    EXPECT_EQ(burning, c.burning);
    EXPECT_EQ(StringAttr(e, "Attacker"), "Pyro");
  }

  // A fire of no length to speak of takes its points at once, no more.
  auto* e = new WithLife("Flash", 0, 0, 0);
  // 0.05 s divided by this delay would be 5e28 points, far more than an int holds, so the loss has
  // to be bounded; life must end below 0 and not wrap round.
  SetNumber(e, "FireDelayTime", 1e-30);
  SetNumber(e, "FireRemainTime", 0.05);
  e->Step(0.05f);
  EXPECT_LT(e->Life, 0);
  // The fire's loss is handled as a death only by the next step, which sets life to 0.
  e->Step(0.05f);
  EXPECT_EQ(e->Life, 0) << "dead once";

  // An inactive entity stops burning.
  auto* f = new WithLife("Cold", 0, 0, 0);
  SetNumber(f, "FireDelayTime", 0.5);
  SetNumber(f, "FireRemainTime", 5);
  f->SetActive(false);
  world().Update(0.1f);
  EXPECT_EQ(f->FireRemainTime, 0);
  EXPECT_EQ(f->FireAtenuationFactor, -1);
  EXPECT_EQ(f->Life, 100);
}

TEST_F(WithLifeTest, TheSphereAnswersLineAndSphereQueries) {
  auto* e = new WithLife("W", 0, 0, 0);
  e->SetPos(Vector3{0, 0, 0});
  Vector3 out;
  Entity* hit = nullptr;
  EXPECT_FALSE(world().TestLine(nullptr, CMASK_LIFE, Vector3{-200, 0, 0}, Vector3{200, 0, 0}, out, &hit, true))
      << "no radius, no sphere";
  ASSERT_TRUE(SetNumber(e, "VRadius", 50));
  EXPECT_EQ(e->GetRadius(), 50);
  ASSERT_TRUE(world().TestLine(nullptr, CMASK_LIFE, Vector3{-200, 0, 0}, Vector3{200, 0, 0}, out, &hit, true));
  EXPECT_EQ(hit, e);
  EXPECT_NEAR(out.x, -50, 1e-3);
  EXPECT_TRUE(world().TestSphere(nullptr, CMASK_LIFE, Vector3{0, 60, 0}, 20, &hit, true, nullptr));

  // Swept, the segment passing at the sum of the radii hits; its start alone
  // does not. The asker hears of the hit.
  auto* asker = new Asker;
  // y = 70 is 50 + 20, the sum of the radii, so the sweep just touches at x = 0. The start is
  // about 212 from the centre and touches nothing.
  const Vector3 from{-200, 70, 0}, to{200, 70, 0};
  EXPECT_FALSE(world().TestSphere(asker, CMASK_LIFE, from, 20, &hit, false, nullptr));
  EXPECT_EQ(asker->hit, nullptr);
  EXPECT_TRUE(world().TestSphere(asker, CMASK_LIFE, from, 20, &hit, false, &to));
  EXPECT_EQ(asker->hit, e);
  // Normal and contact are taken from the start of the sweep, not from where it touches: the
  // normal points from the centre to (-200, 70), and the contact lies 50 along it, at y about
  // 16.5.
  EXPECT_NEAR(asker->normal.x, -200 / std::sqrt(200.0f * 200 + 70 * 70), 1e-5);
  EXPECT_NEAR(asker->contact.y, 50 * 70 / std::sqrt(200.0f * 200 + 70 * 70), 1e-3);

  double bad = -1;
  EXPECT_TRUE(e->GetSetFloat("VRadius", &bad, true));
  EXPECT_TRUE(log.Contains("'W'->VRadius : -1 is no radius"));
  // A radius of 0 takes the sphere away, so even a query at its centre finds nothing.
  ASSERT_TRUE(SetNumber(e, "VRadius", 0));
  EXPECT_FALSE(world().TestLine(nullptr, CMASK_LIFE, Vector3{-200, 0, 0}, Vector3{200, 0, 0}, out, &hit, true));
  EXPECT_FALSE(world().TestSphere(nullptr, CMASK_LIFE, Vector3{0, 0, 0}, 20, &hit, true, nullptr));
}

TEST_F(WithLifeTest, UnelasticDispSetsTheCentresApart) {
  auto* a = new WithLife("A", 0, 0, 0);
  auto* b = new WithLife("B", 0, 0, 0);
  a->Sphere().SetRadius(50);
  b->Sphere().SetRadius(30);
  // The centres end 81 apart, the radii 50 + 30 and 1 more. Equal centres give no direction, and x
  // is used. In the plane the height of 40 stays, so the distance along (0.6, 0.8) is the root of
  // 81 * 81 - 40 * 40, about 70.4. A height of 100 is more than 81, so nothing is moved.
  const struct {
    Vector3 position;
    bool horizontal;
    Vector3 moved;
  } cases[] = {
      {{10, 0, 0}, false, {81, 0, 0}},
      {{0, 0, 0}, false, {81, 0, 0}},
      {{30, 40, 40}, true, {0.6f * std::sqrt(81.0f * 81 - 1600), 40, 0.8f * std::sqrt(81.0f * 81 - 1600)}},
      {{0, 100, 30}, true, {0, 100, 30}},  // too far above: the plane cannot part them
  };
  for (const auto& c : cases) {
    Vector3 p = c.position;
    a->Sphere().UnelasticDisp(p, Vector3{0, 0, 0}, b->Sphere(), c.horizontal);
    EXPECT_NEAR(p.x, c.moved.x, 1e-3);
    EXPECT_NEAR(p.y, c.moved.y, 1e-3);
    EXPECT_NEAR(p.z, c.moved.z, 1e-3);
  }
  EXPECT_TRUE(log.Contains("UnelasticDisp() : The XZ displacement is impossible."));
  b->Sphere().SetRadius(0);
  Vector3 p{10, 0, 0};
  a->Sphere().UnelasticDisp(p, Vector3{0, 0, 0}, b->Sphere(), false);
  EXPECT_EQ(p.x, 10);
  EXPECT_TRUE(log.Contains("UnelasticDisp not implemented if not sphere!"));
}

TEST_F(WithLifeTest, HitQueueSendsAtMostFifteenHitsAndCountsItsPacks) {
  auto* a = new WithLife("A", 0, 0, 0);
  auto* b = new WithLife("B", 5, 0, 0);
  WeaponHitQueue& q = a->HitQueue();
  unsigned char state = 0;
  q.AddHitOn("B", 20);
  // The low four bits hold the count, at most 15; above them is a sequence number that goes up
  // with each pack that has news, and 0x80 is set. So 0xA3 is sequence 2 with 3 hits, and 0xB3 is
  // sequence 3.
  EXPECT_TRUE(q.PackState(&state));
  EXPECT_EQ(state, 0x80 | 1 << 4 | 15) << "20 hits are sent as 15";
  EXPECT_EQ(b->HitQueue().GetAttacker(), a);
  EXPECT_FALSE(q.PackState(&state)) << "no news";
  EXPECT_EQ(state, 0x9F);
  q.AddHitOn("B", 3);
  EXPECT_TRUE(q.PackState(&state));
  EXPECT_EQ(state, 0xA3);
  q.AddHitOn("B", 3);
  EXPECT_TRUE(q.PackState(&state));
  EXPECT_EQ(state, 0xB3) << "the same count still differs in its sequence";
  q.AddHitOn("Nobody", 3);
  EXPECT_EQ(q.GetTargetName(), std::string("B"));

  // A client takes the count and drops it after a quiet while.
  WeaponHitQueue& client = b->HitQueue();
  bool changed = false;
  EXPECT_TRUE(client.UnpackState(0xB3, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(client.GetPendingHits(), 3);
  // Without 0x80 the call answers false; a count sent that way is taken all the same, as the 4
  // further down shows.
  EXPECT_FALSE(client.UnpackState(0x23, &changed));
  client.Update();
  EXPECT_EQ(client.GetPendingHits(), 0) << "the first update clears it";
  client.UnpackState(0x24, &changed);
  client.Update();
  EXPECT_EQ(client.GetPendingHits(), 4) << "within WeapHitClientResetTime";

  SetText(a, "Hit_Target", "");
  EXPECT_TRUE(log.Contains("WARNING: Vehicle.HiT_Target invalid value (empty string)"));
}

TEST_F(WithLifeTest, ReplaySpreadsTheHitsBackTowardThePreviousOne) {
  auto* a = new WithLife("A", 0, 0, 0);
  auto* plain = new Obj("Plain", 40, 0, 0);
  cPy_Function onHit;
  onHit.SetFunc("!TestOnHit");
  WeaponHitQueue& q = a->HitQueue();
  q.AddHitAt(Vector3{0, 0, 0}, 1);
  q.FireOnHit(&onHit);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A (0, 0, 0)  0"}));
  g_calls.clear();
  SetText(a, "Hit_Target", plain->GetName());  // no life: a hit at its position
  // Four hits share the way from the previous hit at 0 to Plain at 40 in parts of 40 / 4 = 10.
  // Indices 1 to 3 step back from the target, and index 0, the hit itself, comes last.
  q.AddHitOn("Plain", 4);
  q.FireOnHit(&onHit);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A (30, 0, 0)  1", "A (20, 0, 0)  2", "A (10, 0, 0)  3",
                                               "A (40, 0, 0)  0"}));
  EXPECT_EQ(q.GetPendingHits(), 0);
  double x, y, z;
  ASSERT_TRUE(a->GetSetVector("Hit_Pos", &x, &y, &z, false));
  EXPECT_EQ(x, 40);
  g_calls.clear();
  q.FireOnHit(&onHit);
  // Two hits are pending here, so it is the null function alone that keeps the list empty.
  q.AddHitAt(Vector3{1, 2, 3}, 2);
  q.FireOnHit(nullptr);
  EXPECT_TRUE(g_calls.empty()) << "nothing pending, or no weapon to replay through";
}

TEST_F(WithLifeTest, AttributesAndType) {
  auto* e = static_cast<WithLife*>(world().CreateEntity("W", 1, 2, 3, "withlife"));
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetType(), "WithLife");
  EXPECT_TRUE(e->IsType("Obj"));
  EXPECT_TRUE(e->IsType("Entity"));
  EXPECT_FALSE(e->IsType("Car"));
  EXPECT_EQ(e->GetCMask(), CMASK_LIFE);

  const std::string longText(300, 'd');
  SetText(e, "Descriptor", longText.c_str());
  EXPECT_EQ(StringAttr(e, "Descriptor"), longText.substr(0, 191));
  SetText(e, "HeadModel", "Heads/Bob.M3D");
  EXPECT_EQ(StringAttr(e, "HeadModel"), "Heads/Bob.M3D");
  SetText(e, "Pyromaniac", "Nobody");
  EXPECT_EQ(StringAttr(e, "Pyromaniac"), "");
  // Attacker cannot be written as text; it is set from the other side, through Hit_Target.
  EXPECT_FALSE(SetText(e, "Attacker", "W"));
  EXPECT_EQ(StringAttr(e, "OnDeath"), "<none>");
  EXPECT_EQ(StringAttr(e, "ActCtrl"), "");
  EXPECT_EQ(StringAttr(e, "Action"), "<none>") << "no controller, no action";
  double x = 10, y = 0, z = 0;
  ASSERT_TRUE(e->GetSetVector("Vel", &x, &y, &z, true));
  // Zeroed so that the 10 read back comes from the entity and not from the variable.
  x = 0;
  e->GetSetVector("Vel", &x, &y, &z, false);
  EXPECT_EQ(x, 10);
  ASSERT_TRUE(SetNumber(e, "Mass", 250));
  EXPECT_EQ(e->Mass, 250);
  // A mass that is no positive number is refused; the mass stays.
  for (double bad : {0.0, -5.0, static_cast<double>(NAN)}) {
    EXPECT_TRUE(SetNumber(e, "Mass", bad)) << bad;
    EXPECT_EQ(e->Mass, 250) << bad;
  }
  EXPECT_TRUE(log.Contains("mass 0 is not above 0; ignored"));
}

} // namespace
