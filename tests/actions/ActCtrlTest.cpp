/*
 * Drives action controllers through time and checks which action a channel plays, which events
 * fire and what reaches the entity's model. The usual path is to build a class, bind an entity to
 * it with Bind, start actions through SetAction or the entity's attributes, advance time with Run
 * or Update, and compare the channels, FiredEvents and the log. DefAction has to be set before
 * Bind, since a class without a playable default gives no controller. The ship tests differ in
 * that flight values, and not only time, place the animations.
 */
#include "actions/ActFixture.h"
#include "game/engine3d/model/AnimGrupo.h"

#include <algorithm>
#include <cmath>

namespace {

using ActCtrlTest = ActTest;

// The colon and the at sign around the name keep "step" from matching inside a longer event name
// or the entity's name.
int Count(const std::string& event) {
  return static_cast<int>(std::count_if(FiredEvents().begin(), FiredEvents().end(), [&](const std::string& s) {
    return s.find(":" + event + "@") != std::string::npos;
  }));
}

// An empty answer means the attribute exists but holds nothing, as for an idle channel; the
// fallback text means the entity does not answer that name.
std::string Attribute(Entity* e, const char* name) {
  const char* value = nullptr;
  return e->GetSetString(name, &value, false) ? value : "<none>";
}

bool SetAttribute(Entity* e, const char* name, const char* value) { return e->GetSetString(name, &value, true); }

// A ship whose flight state the test sets.
class Ship : public WithLife {
public:
  using WithLife::WithLife;
  void GetFlightAnimState(FlightAnimState& out) override { out = flight; }
  FlightAnimState flight;
};

int g_created = 0;
NativeCallback g_onCreate("TestActCreated", [](cAbstractFile*) { ++g_created; });

// An event that takes its entity off its class and tries to delete the
// class, whose event is running.
NativeCallback g_dropClass("TestActDropClass", [](cAbstractFile* params) {
  char entity[128];
  // The parameters begin with the entity's name, and this callback needs nothing that follows it.
  params->ReadString(entity, sizeof entity);
  auto* e = static_cast<WithLife*>(g_World->FindEntity(entity));
  // Copied before the controller is dropped, because afterwards the class cannot be reached
  // through the entity.
  const std::string cls = e->GetActCtrl()->GetClass()->GetName();
  e->SetActCtrl("");
  // The controller whose event is running holds its reference until the next world update, so the
  // class must refuse to go.
  EXPECT_FALSE(ActClassList->DeleteClass(cls.c_str()));
  FiredEvents().push_back("dropped");
});

} // namespace

TEST_F(ActCtrlTest, PriorityHoldsAChannelUnlessForced) {
  HeroClass();
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Attribute(e, "Action"), "Idle") << "channel 0 starts on the default action";
  EXPECT_EQ(Attribute(e, "ActChan1"), "");

  // The second argument forces an action past the channel's priority. Wave has 5 and Nod has 3,
  // both on channel 1.
  EXPECT_TRUE(c->SetAction("Wave", false, 1));
  EXPECT_FALSE(c->SetAction("Nod", false, 1)) << "3 does not replace 5";
  EXPECT_EQ(Attribute(e, "ActChan1"), "Wave");
  EXPECT_TRUE(c->SetAction("Nod", true, 1)) << "unless forced";
  EXPECT_TRUE(c->SetAction("Wave", false, 1)) << "5 replaces 3";
  EXPECT_TRUE(c->SetAction("Wave", false, 1)) << "equal priority replaces";
  // SetAction accepts an action that is already playing, while ChangeAction declines it.
  EXPECT_FALSE(c->ChangeAction("Wave", false, 1)) << "already playing";
  EXPECT_FALSE(c->SetAction("Nothing", true, 1));
  EXPECT_TRUE(c->IsPlaying("Wave"));
  EXPECT_FALSE(c->IsPlaying("wave"));

  // A one-shot on channel 1 ends the channel but keeps its priority.
  Run(c, 0.8f);
  EXPECT_EQ(Attribute(e, "ActChan1"), "");
  // Wave ended after 0.6 s, yet its 5 still bars Nod's 3, so it takes ForceAction to get Nod in.
  EXPECT_FALSE(c->SetAction("Nod", false, 1));
  EXPECT_TRUE(SetAttribute(e, "ForceAction", "Nod"));
  EXPECT_EQ(Attribute(e, "ActChan1"), "Nod");
  EXPECT_TRUE(SetAttribute(e, "Action", "Walk"));
  EXPECT_EQ(Attribute(e, "ActChan0"), "Walk");
  EXPECT_EQ(Attribute(e, "ActChan4"), "<none>");
}

TEST_F(ActCtrlTest, ReplacementFiresPendingEventsAndDropsTheDiscardableOnes) {
  cActClass& cls = HeroClass();
  cAction& kick = *cls.GetAction("Kick");
  AddEvent(kick, 0.1f, "a", false);
  AddEvent(kick, 0.3f, "b", true);
  AddEvent(kick, 0.5f, "c", false);
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  ASSERT_TRUE(c->SetAction("Kick", false, 1));
  c->Update(0.05f);
  EXPECT_TRUE(FiredEvents().empty());
  // Kick and Walk both have priority 0, so Walk takes over. The events still ahead fire inside
  // this call, in time order and with their own times rather than 0.05; "b" is lost because it is
  // discardable.
  ASSERT_TRUE(c->SetAction("Walk", false, 1));
  EXPECT_EQ(FiredEvents(), (std::vector<std::string>{"E:a@0.10", "E:c@0.50"}));
}

TEST_F(ActCtrlTest, OneShotFiresItsEventsThenBlendsBackToTheDefaultLoop) {
  cActClass& cls = HeroClass();
  cAction& kick = *cls.GetAction("Kick");
  AddEvent(kick, 0.1f, "early");
  // An event at the very end of the action must still fire before Idle takes over.
  AddEvent(kick, kShort, "end");
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  ASSERT_TRUE(c->SetAction("Kick", false, 1));
  Run(c, 0.5f);
  EXPECT_EQ(FiredEvents(), (std::vector<std::string>{"E:early@0.10"}));
  Run(c, 0.3f);
  EXPECT_EQ(FiredEvents(), (std::vector<std::string>{"E:early@0.10", "E:end@0.60"}));
  EXPECT_STREQ(c->GetChannelAction(0), "Idle");
  const AnimGrupoEntry* playing = e->GetModel()->GetChannelControl(0);
  ASSERT_NE(playing, nullptr);
  // The blend time is that of the action coming in.
  EXPECT_FLOAT_EQ(playing->control.blendTime, cls.GetAction("Idle")->interpTime);
  EXPECT_STREQ(e->GetModel()->GetAnimName(c->GetChannel(0).animIndex), "Idle");
}

TEST_F(ActCtrlTest, LoopEventsRunOnEveryPassAndChannelZeroWrapsRestartTheOthers) {
  cActClass& cls = HeroClass();
  AddEvent(*cls.GetAction("Walk"), 0.3f, "step");
  cAction& sway = NewAction(cls, "Sway", "Idle", 2, 0, true);
  AddEvent(sway, 0.05f, "sway");
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  ASSERT_TRUE(c->SetAction("Walk", false, 1));
  ASSERT_TRUE(c->SetAction("Sway", false, 1));
  // Walk is 0.6 s long and wraps at 0.6, 1.2 and 1.8 s. Sway's animation lasts 1.0 s, so left
  // alone its event would come at 0.05 and 1.05 s, twice; the restarts bring it at 0.05, 0.65,
  // 1.25 and 1.85 s.
  Run(c, 2.0f);
  EXPECT_EQ(Count("step"), 3) << "at 0.3, 0.9 and 1.5 s";
  EXPECT_EQ(Count("sway"), 4) << "its first pass, then at each of channel 0's three wraps";
}

TEST_F(ActCtrlTest, DefaultLoopFollowsPriorityUnlessForced) {
  cActClass& cls = HeroClass();
  NewAction(cls, "Stand", "Walk", 0, 2, true);
  NewAction(cls, "Rest", "Walk", 0, 1, true);
  // Has no animation, so it cannot become the default loop even when forced.
  cls.AddAction("Still");
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  EXPECT_EQ(Attribute(e, "DefLoop"), "Idle");
  EXPECT_TRUE(SetAttribute(e, "DefLoop", "Stand"));
  // True says only that the attribute was handled: Rest's priority 1 does not beat Stand's 2.
  EXPECT_TRUE(SetAttribute(e, "DefLoop", "Rest"));
  EXPECT_EQ(Attribute(e, "DefLoop"), "Stand") << "a lower priority changes nothing";
  EXPECT_TRUE(SetAttribute(e, "ForceDefLoop", "Rest"));
  EXPECT_EQ(Attribute(e, "DefLoop"), "Rest");
  c->SetDefLoop("Nope", true);
  c->SetDefLoop("Still", true);
  EXPECT_EQ(Attribute(e, "DefLoop"), "Rest");
  EXPECT_TRUE(log.Contains("WARNING: cActCtrl::SetDefLoop 'Hero' has no action 'Nope'"));
  EXPECT_STREQ(c->GetChannelAction(0), "Idle") << "the new default waits for the one-shot to end";
  // Kick lasts 0.6 s, so the 0.8 s that follow end it and bring in the new default.
  c->SetAction("Kick", false, 1);
  Run(c, 0.8f);
  EXPECT_STREQ(c->GetChannelAction(0), "Rest");
}

TEST_F(ActCtrlTest, StopSecondaryStopsChannelsOneToThreeOnly) {
  HeroClass();
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  c->SetAction("Wave", false, 1);
  int channel = 4;
  // The answer is true even for a channel out of range, because the attribute is known; the log
  // carries the refusal.
  EXPECT_TRUE(e->GetSetInt("StopSecondary", &channel, true));
  EXPECT_TRUE(log.Contains("'E' has no animation channel 4 to stop (1 to 3)"));
  EXPECT_STREQ(c->GetChannelAction(1), "Wave");
  channel = 1;
  EXPECT_TRUE(e->GetSetInt("StopSecondary", &channel, true));
  EXPECT_STREQ(c->GetChannelAction(1), "");
  EXPECT_EQ(c->GetChannel(1).action, nullptr);
  EXPECT_FALSE(e->GetSetInt("StopSecondary", &channel, false)) << "write only";
  channel = 0;
  EXPECT_TRUE(e->GetSetInt("StopSecondary", &channel, true));
  EXPECT_TRUE(log.Contains("'E' has no animation channel 0 to stop (1 to 3)"));
}

TEST_F(ActCtrlTest, ClassesThatCannotAnimateTheEntityLeaveItWithoutController) {
  g_created = 0;
  cActClass& hero = HeroClass();
  Put(hero, "OnCreate", "!TestActCreated");
  cActClass& noDefault = NewClass("NoDefault");
  NewAction(noDefault, "Idle", "Idle");
  // Set here too, so that a call for a failed binding would show up in the count.
  Put(noDefault, "OnCreate", "!TestActCreated");
  cActClass* bare = ActClassList->AddClass("Bare");
  // Without a model the class's actions can take no animation, so this default names an action
  // that cannot play.
  bare->AddAction("Idle");
  Put(*bare, "DefAction", "Idle");
  const struct {
    const char* cls;
    const char* logged;
  } cases[] = {
      {"Missing", "WARNING: 'Missing' action controler doesn\xB4t exist."},
      {"NoDefault", "'E' gets no action controller: action class 'NoDefault' has no default action"},
      {"Bare", "action class 'Bare' has no default action with an animation"},
  };
  auto* e = new WithLife("E", 0, 0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cls);
    // Each round starts from a working controller, so the failed binding has something to take
    // away. That makes three Hero controllers over the three rounds.
    ASSERT_NE(Bind(e, "Hero"), nullptr);
    EXPECT_EQ(Bind(e, c.cls), nullptr);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_FALSE(e->GetModel()->HasModel()) << "the class's model went with the controller";
    EXPECT_EQ(Attribute(e, "ActCtrl"), "");
  }
  EXPECT_EQ(g_created, 3) << "OnCreate runs for a controller made only";
  EXPECT_EQ(hero.refCount, 0);

  // The class's VRadius sizes the sphere; the empty name only drops the
  // controller.
  EXPECT_TRUE(SetAttribute(e, "ActCtrl", "Hero"));
  EXPECT_EQ(Attribute(e, "ActCtrl"), "Hero");
  EXPECT_EQ(e->GetRadius(), 60);
  EXPECT_TRUE(SetAttribute(e, "ActCtrl", ""));
  EXPECT_EQ(e->GetActCtrl(), nullptr);
  // Dropping the controller leaves the radius the class gave.
  EXPECT_EQ(e->GetRadius(), 60);
}

TEST_F(ActCtrlTest, ActionsWhoseAnimationTheEntityCannotHoldAtTheClassIndexAreSkipped) {
  cActClass& cls = HeroClass();
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  // Made after the entity was bound, and played in the other order, they
  // land at swapped indices in its model.
  NewAction(cls, "Late1", "Walk");
  cAction* late2 = cls.AddAction("Late2");
  cAction* late3 = cls.AddAction("Late3");
  WriteWholeFile(dir.File("Models/Jump.M3D"), ReadWholeFile(dir.File("Models/Walk.M3D")));
  WriteWholeFile(dir.File("Models/Duck.M3D"), ReadWholeFile(dir.File("Models/Walk.M3D")));
  // With n as the next free index, the class holds Jump at n and Duck at n + 1. Playing Late3
  // first puts Duck at n in the entity's model, so neither animation sits where the class expects
  // it.
  Put(*late2, "AnmFilePath", "Models/Jump.M3D");
  Put(*late3, "AnmFilePath", "Models/Duck.M3D");
  EXPECT_FALSE(c->SetAction("Late3", false, 1));
  EXPECT_FALSE(c->SetAction("Late2", false, 1));
  EXPECT_TRUE(log.Contains("action 'Late3' of class 'Hero' skipped on 'E'"));
  EXPECT_TRUE(c->SetAction("Late1", false, 1)) << "an animation the model has plays";
  cls.AddAction("Empty");
  EXPECT_FALSE(c->SetAction("Empty", true, 1));
  EXPECT_TRUE(log.Contains("action 'Empty' of class 'Hero' has no animation to play"));
  Run(c, 1.0f);
  // Late1 is a one-shot of 0.6 s, so it is over after 1.0 s.
  EXPECT_STREQ(c->GetChannelAction(0), "Idle");

  // A new entity takes the class's animations in the class's order.
  auto* f = new WithLife("F", 0, 0, 0);
  cActCtrl* d = Bind(f, "Hero");
  EXPECT_TRUE(d->SetAction("Late3", false, 1));
}

TEST_F(ActCtrlTest, ShipClassesPlaceTheirPartsByFlightState) {
  cActClass& cls = NewClass("Plane");
  Put(cls, "DinaShip", 1);
  NewAction(cls, "Flaps", "Walk", 0);
  NewAction(cls, "Rudder", "Kick", 1);
  NewAction(cls, "Motor", "Wave", 2);
  Put(cls, "DefAction", "Flaps");
  auto* ship = new Ship("S", 0, 0, 0);
  cActCtrl* c = Bind(ship, "Plane");
  ASSERT_NE(c, nullptr);
  c->SetAction("Rudder", false, 1);
  c->SetAction("Motor", false, 1);
  ship->flight.thrust = 0.7f;
  c->Update(0.1f);
  EXPECT_FLOAT_EQ(c->GetChannel(0).time, kShort) << "Flaps at thrust 0.7 sits at the end";
  // No rudder value is set, so the part rests at the middle of its 0.6 s, at 0.3.
  EXPECT_FLOAT_EQ(c->GetChannel(1).time, kShort / 2) << "Rudder level";
  // The motor advances by 0.1 * (2 * 0.7 + 0.5) = 0.19 s.
  EXPECT_NEAR(c->GetChannel(2).time, 0.1f * (2 * 0.7f + 0.5f), 1e-6) << "the motor runs";
  // Starts at -1 so that a result never written cannot pass the check.
  float shown = -1;
  ship->GetModel()->GetAnimTime(0, &shown);
  EXPECT_NEAR(shown, kShort, 1e-5);
}

TEST(ShipPartPosition, EachPartFollowsItsFlightValue) {
  const struct {
    const char* part;
    FlightAnimState state;
    float time, length;
    // The position is a fraction of the length. Running parts advance and wrap: Motor at 0.5 moves
    // 0.1 * (2 * 0.5 + 0.5) = 0.15, and Loop goes to 0.55 + 0.1 - 0.6 = 0.05, which is 0.05 / 0.6
    // of its length. Boost, the rudders and the flaps are placed by the flight values and end with
    // time 0. Wing gets position 0, and its time of 0.3 is reset.
    float position, timeAfter;
  } cases[] = {
      {"Motor", {0.5f, 0, 0, 0}, 0, 1, 0.15f, 0.15f},
      {"Helix", {0.4f, 0, 0, 0}, 0, 1, 0.15f, 0.15f},
      {"Loop", {}, 0.55f, 0.6f, 0.05f / 0.6f, 0.05f},
      {"Boost", {0, 0, 0, 0.25f}, 0, 1, 0.75f, 0},
      {"VRudder", {0, 1, 0, 0}, 0, 1, 0.5f - 0.23873241f, 0},
      {"Left", {0, 0.5f, 0.1f, 0}, 0, 1, 0.5f - 0.095492965f + 0.07957747f, 0},
      {"LeftFlap", {0.6f, 0, 0.2f, 0}, 0, 1, 0.4f + 0.12f, 0},
      {"RightFlap", {0.6f, 0, -0.2f, 0}, 0, 1, 0.4f + 0.12f, 0},
      {"RightFlap", {-0.6f, 0, -0.2f, 0}, 0, 1, 0.1f, 0},
      {"Wing", {1, 1, 1, 1}, 0.3f, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    // A copy, since ShipPartPosition changes the time it is given.
    float time = c.time;
    EXPECT_NEAR(ShipPartPosition(c.part, c.state, 0.1f, time, c.length), c.position, 1e-5);
    EXPECT_NEAR(time, c.timeAfter, 1e-5);
  }
}

TEST_F(ActCtrlTest, EventCallbacksMayTakeTheControllerAndTheClassAway) {
  cActClass& cls = HeroClass();
  cAction& walk = *cls.GetAction("Walk");
  AddEvent(walk, 0.1f, "before");
  Put(walk, "AddEventAtTime", 0.15f);
  // 0.15 and 0.2 are reached in the same 0.1 s step, so the controller is dropped while "after" is
  // still due, and that event must not fire.
  Put(walk, "EventFunc", "!TestActDropClass");
  AddEvent(walk, 0.2f, "after");
  auto* e = new WithLife("E", 0, 0, 0);
  ASSERT_NE(Bind(e, "Hero"), nullptr);
  SetAttribute(e, "Action", "Walk");
  // The world does the updating because the controller goes away midway, and Run would keep
  // calling through its pointer.
  for (int frame = 0; frame < 5; ++frame) g_World->Update(0.1f);
  EXPECT_EQ(FiredEvents(), (std::vector<std::string>{"E:before@0.10", "dropped"}));
  EXPECT_EQ(e->GetActCtrl(), nullptr);
  EXPECT_FALSE(e->GetModel()->HasModel());
  EXPECT_EQ(cls.refCount, 0) << "the controller went at the next update";
  EXPECT_TRUE(ActClassList->DeleteClass("Hero"));
}

TEST_F(ActCtrlTest, AnotherModelGetsTheClassAnimationsAgain) {
  HeroClass();
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  c->SetAction("Wave", false, 1);
  e->SetModel("", 1, 1, 1, 0);
  Run(c, 0.2f);
  EXPECT_FALSE(c->SetAction("Walk", false, 1)) << "nothing plays without a model";
  EXPECT_STREQ(c->GetChannelAction(0), "");
  e->SetModel("Models/Hero.M3D", 1, 1, 1, 0);
  // The same controller serves the new model: channel 0 starts again on the default action, while
  // Wave is not resumed on channel 1.
  EXPECT_STREQ(c->GetChannelAction(0), "Idle");
  EXPECT_STREQ(c->GetChannelAction(1), "");
  EXPECT_TRUE(c->SetAction("Wave", false, 1));
  Run(c, 0.2f);
  EXPECT_STREQ(e->GetModel()->GetAnimName(c->GetChannel(1).animIndex), "Wave");
}

TEST_F(ActCtrlTest, NodeModifiersBlendTowardTheOffsetPairOfChannelZerosAction) {
  cActClass& cls = HeroClass();
  Put(cls, "Node0Name", "_Move_The_Model_");
  Put(cls, "Node0_1x", 0.2);
  Put(cls, "Node0_1y", 0.4);
  cAction& kick = *cls.GetAction("Kick");
  // Picks the offset pair written above as Node0_1x and Node0_1y.
  Put(kick, "NodeModifier", 1);
  Put(kick, "AngleModifierSpeed", 5);
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  c->SetAction("Kick", false, 1);
  const struct {
    float step;
    float weight;  // of the pair reached
  } steps[] = {{0.1f, 0.5f}, {0.2f, 1}};  // blend 0.5 (eased twice: 0.5), then past 1
  for (const auto& s : steps) {
    // Starting from zero makes the angles read back this round's alone.
    e->GetModel()->SetAngles(Vector3{0, 0, 0});
    c->UpdateNodeAngles(1, 2, s.step);
    Vector3 angles;
    e->GetModel()->GetAngles(angles);
    // The y offset 0.4 is scaled by the argument 2 and the x offset 0.2 by the argument 1. At
    // speed 5 the first step blends by 0.1 * 5 = 0.5, and the second adds 1, which is held at full
    // weight.
    EXPECT_NEAR(angles.y, 0.8f * s.weight, 1e-5);
    EXPECT_NEAR(angles.x, 0.2f * s.weight, 1e-5);
  }
}

TEST_F(ActCtrlTest, SpeedBlendAndLoopReachTheModelWhenTheyChange) {
  cActClass& cls = HeroClass();
  cAction& walk = *cls.GetAction("Walk");
  Put(walk, "MinSpeed", 0.5);
  Put(walk, "MaxSpeed", 2);
  auto* e = new WithLife("E", 0, 0, 0);
  cActCtrl* c = Bind(e, "Hero");
  ASSERT_TRUE(c->SetAction("Walk", false, 1));
  const ControlAnim& played = e->GetModel()->GetChannelControl(0)->control;
  const struct {
    const char* what;
    float blend;
    double maxSpeed;
    int loop;
    // The speed lies between MinSpeed and MaxSpeed by the blend: 0.5 + (2 - 0.5) * 0.5 = 1.25
    // halfway.
    float speed;
  } steps[] = {
      {"halfway", 0.5f, 2, 1, 1.25f},
      {"blend 1", 1, 2, 1, 2},
      {"a script changes the action", 1, 3, 0, 3},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    c->speedBlend = s.blend;
    Put(walk, "MaxSpeed", s.maxSpeed);
    Put(walk, "isLoop", s.loop);
    // No SetAction follows the changes, so Update alone has to carry them to the animation already
    // playing.
    c->Update(0.01f);
    EXPECT_FLOAT_EQ(played.speed, s.speed);
    EXPECT_EQ(played.noLoop, s.loop ? 0 : 1);
  }
}

TEST_F(ActCtrlTest, TheClassOffsetsTheEntitysSoundAndNamesItsPretransformChannel) {
  cActClass& cls = HeroClass();
  Put(cls, "SoundDispY", 50);
  Put(cls, "SoundDispZ", 10);
  Put(cls, "PretransformChan", 2);
  auto* e = new WithLife("E", 100, 0, 0);
  EXPECT_EQ(e->GetPretransformChan(), 0);
  Bind(e, "Hero");
  EXPECT_EQ(e->GetPretransformChan(), 2);
  e->SetAng(Vector3{0, kPi / 2, 0});
  Vector3 p;
  e->GetSoundPos(p);
  EXPECT_NEAR(p.y, 50, 1e-4);
  // A quarter turn about Y carries the Z offset of 10 onto X, and the absolute value accepts
  // either direction.
  EXPECT_NEAR(std::fabs(p.x - 100), 10, 1e-4) << "the offset turns with the entity";
  EXPECT_NEAR(p.z, 0, 1e-4);
}
