/*
 * Puts entities through naming, deletion, activation, attribute access and list membership in a
 * test world, mostly by way of their named attributes. Recorder stands in for an AI or a logic
 * object and writes down the names that reach it, which shows both the routing and the prefix that
 * was cut off. Int, SetInt and Text wrap the entity's get-and-set calls and turn a refused read
 * into a marker value. Deletion is queued, so a test has to run a world update before it looks for
 * the effects.
 */
#include "game/ai/AI.h"
#include "game/logic/Logic.h"
#include "game/world/NamedEntityList.h"
#include "world/WorldFixture.h"

#include <string>

namespace {

using EntityTest = WorldTest;

// An AI or logic object that knows one int attribute and records what it was asked.
template <class Base>
class Recorder : public Base {
public:
  // The remaining arguments go on to the base: the AI is given its entity, the logic nothing.
  template <class... Args>
  explicit Recorder(std::string* asked, Args... args) : Base(args...), asked_(asked) {}
  // The name is recorded before it is checked, so refused names appear in the record too. False
  // means that the attribute is unknown here.
  bool GetSetInt(const char* name, int* value, bool set) override {
    *asked_ += std::string(name) + ";";
    if (std::string(name) != "Mood") return false;
    if (set) mood = *value;
    else *value = mood;
    return true;
  }
  bool GetSetFloat(const char*, double*, bool) override { return false; }
  bool GetSetString(const char*, const char**, bool) override { return false; }
  bool GetSetVector(const char*, double*, double*, double*, bool) override { return false; }
  int mood = 7;

private:
  // Belongs to the test; this object only appends to it.
  std::string* asked_;
};

class Thinker : public Recorder<cAI> {
public:
  using Recorder::Recorder;
};

class Minded : public Entity {
public:
  Minded(const char* name, std::string* asked) : Entity(name, 0, 0, 0) { SetAI(new Thinker(asked, this)); }
};

// MakeLogic is a plain function that receives just the entity, so the record has to reach it
// through a global. Set it before the creator can run.
std::string* g_logicAsked = nullptr;
cLogic* MakeLogic(Entity*) { return new Recorder<cLogic>(g_logicAsked); }

// Gives -99 when the attribute is refused, a value that the attributes read in these tests do not
// take.
int Int(Entity* e, const char* attr) {
  int v = -99;
  return e->GetSetInt(attr, &v, false) ? v : -99;
}

bool SetInt(Entity* e, const char* attr, int v) { return e->GetSetInt(attr, &v, true); }

// Keeps a refused attribute apart from one that is known but yields a null string.
std::string Text(Entity* e, const char* attr) {
  const char* v = nullptr;
  return e->GetSetString(attr, &v, false) ? (v ? v : "<null>") : "<unknown>";
}

// The first clash takes 0 (A0), the second 1 (B1) and the third 2 (A2), so a suffix does not tell
// how many entities share the base name.
TEST_F(EntityTest, NamesStayUniqueWithOneCounterForTheLevel) {
  auto* a = new Entity("A", 0, 0, 0);
  auto* a0 = new Entity("A", 0, 0, 0);
  auto* b = new Entity("B", 0, 0, 0);
  auto* b1 = new Entity("B", 0, 0, 0);
  auto* a2 = new Entity("A", 0, 0, 0);
  EXPECT_STREQ(a->GetName(), "A");
  EXPECT_STREQ(a0->GetName(), "A0");
  EXPECT_STREQ(b->GetName(), "B");
  EXPECT_STREQ(b1->GetName(), "B1") << "the counter grows with every clash, whatever the name";
  EXPECT_STREQ(a2->GetName(), "A2");
  EXPECT_EQ(Text(a2, "Name"), "A2");
  EXPECT_EQ(world().FindEntity("B1"), b1);
  EXPECT_EQ(world().FindEntity("b1"), nullptr);
  EXPECT_EQ(Text(a2, "NextInSlot"), "B1") << "newest first";
  EXPECT_EQ(Text(a, "NextInSlot"), "");
  EXPECT_TRUE(a->IsType("Entity"));
  EXPECT_FALSE(a->IsType("entity"));
}

TEST_F(EntityTest, DeletionAtTheEndOfTheFrameEmptiesEveryReference) {
  auto* e = new Ball("Doomed", Vector3{10, 10, 10});
  // The entity is now entered in a link, an entity list, the query ignore set and the grid. Each
  // of them has to let go of it when the deletion is carried out.
  EntityLink link(this);
  link.SetByName("Doomed");
  EXPECT_EQ(link.Get(), e);
  EXPECT_EQ(std::string(link.GetName()), "Doomed");
  world().CreateEntityList("Group");
  ASSERT_TRUE(e->SetEntityList("Group"));
  world().AddQueryIgnore(e);

  EXPECT_TRUE(e->Delete());
  EXPECT_FALSE(e->Delete()) << "queued once";
  EXPECT_EQ(world().FindEntity("Doomed"), e) << "alive until the end of the frame";
  world().Update(0.01f);
  EXPECT_EQ(world().FindEntity("Doomed"), nullptr);
  EXPECT_EQ(link.Get(), nullptr);
  EXPECT_STREQ(link.GetName(), "");
  EXPECT_EQ(world().GetEntityList("Group")->Count(), 0);
  EXPECT_FALSE(world().IsQueryIgnored(e));
  // The ball stood at (10, 10, 10), inside this box, so a cell still holding it would return it.
  EXPECT_EQ(world().Grid().FirstInBox(Vector3{0, 0, 0}, Vector3{20, 20, 20}), nullptr);
  EXPECT_EQ(world().CountEntities(), 0);
}

TEST_F(EntityTest, ActiveFlagAndCollisionMask) {
  auto* e = new Ball("B", Vector3{1, 1, 1}, 10, CMASK_VEHICLE | CMASK_LIFE);
  EXPECT_TRUE(SetInt(e, "ActiveCMask", 0));
  EXPECT_EQ(e->GetCMask(), 0);
  EXPECT_EQ(Int(e, "ActiveCMask"), 0);
  EXPECT_TRUE(SetInt(e, "ActiveCMask", 1));
  EXPECT_EQ(e->GetCMask(), CMASK_VEHICLE | CMASK_LIFE) << "the saved mask comes back";
  // Without a check that the mask is switched off, the next call would bring back the older saved
  // vehicle and life mask over this one.
  e->SetCMask(CMASK_ITEM);
  SetInt(e, "ActiveCMask", 1);
  EXPECT_EQ(e->GetCMask(), CMASK_ITEM) << "enabling a mask that is set changes nothing";

  ASSERT_TRUE(e->gridNode.IsLinked());
  EXPECT_TRUE(SetInt(e, "Active", 0));
  EXPECT_FALSE(e->gridNode.IsLinked()) << "an inactive entity leaves the grid";
  EXPECT_EQ(Int(e, "Active"), 0);
  world().Update(0.01f);
  // An inactive entity still gets a call per frame, but the separate inactive one.
  EXPECT_EQ(e->updates, 0);
  EXPECT_EQ(e->inactiveUpdates, 1);
}

TEST_F(EntityTest, AttributesReachTheAIWithExactPrefixAndTheLogicInAnyCase) {
  std::string aiAsked, logicAsked;
  g_logicAsked = &logicAsked;
  auto* e = new Minded("M", &aiAsked);
  // The creator is set before the entity joins, since joining the list is what gives the entity
  // its local logic.
  world().CreateEntityList("Thinkers")->SetLocalLogicCreator(MakeLogic);
  EXPECT_EQ(Int(e, "isLocalLogic"), 0);
  ASSERT_TRUE(e->SetEntityList("Thinkers"));
  EXPECT_EQ(Int(e, "isLocalLogic"), 1);
  EXPECT_EQ(Int(e, "isAI"), 1);

  EXPECT_EQ(Int(e, "AI_Mood"), 7);
  EXPECT_EQ(Int(e, "ai_Mood"), -99) << "the AI prefix is case-sensitive";
  // The entity strips the prefix, so the AI sees just Mood. The single entry also shows that
  // ai_Mood never reached it.
  EXPECT_EQ(aiAsked, "Mood;");
  EXPECT_TRUE(SetInt(e, "llogicMood", 3));
  EXPECT_EQ(Int(e, "LLogicMood"), 3);
  // One entry from the write and one from the read, both without the prefix in whichever case it
  // was spelled.
  EXPECT_EQ(logicAsked, "Mood;Mood;");
  // A prefix with nothing after it and an empty name are refused like other unknown attributes.
  EXPECT_EQ(Int(e, "AI_"), -99);
  EXPECT_EQ(Int(e, ""), -99);
  g_logicAsked = nullptr;
}

TEST_F(EntityTest, EntityListMembership) {
  auto* e = new Entity("E", 0, 0, 0);
  auto* f = new Entity("F", 0, 0, 0);
  world().CreateEntityList("Red");
  const char* red = "Red";
  EXPECT_TRUE(e->GetSetString("EntityList", &red, true));
  EXPECT_TRUE(f->SetEntityList("Red"));
  EXPECT_EQ(Text(e, "EntityList"), "Red");
  // F joined last and stands in front, so E follows it and nothing follows E.
  EXPECT_EQ(Text(f, "NextInList"), "E");
  EXPECT_EQ(Text(e, "NextInList"), "");
  EXPECT_EQ(world().GetEntityList("Red")->Count(), 2);

  const char* none = "Blue";
  EXPECT_FALSE(e->GetSetString("EntityList", &none, true)) << "no such list";
  EXPECT_EQ(Text(e, "EntityList"), "") << "the entity left its list all the same";
  EXPECT_EQ(world().GetEntityList("Red")->Count(), 1);

  world().DeleteEntityLists();
  EXPECT_EQ(Text(f, "EntityList"), "") << "a deleted list lets its members go";
  EXPECT_EQ(Text(f, "NextInList"), "");
}

} // namespace
