/*
 * Checks how action classes and their actions answer property reads and writes by name, how they
 * take animation files, and how the class registry adds and deletes classes. The property tests
 * send tables of rows through CheckProperties, which writes with Put, reads back with Get and
 * compares the answered kind and the value. Direct looks at the fields and the captured log then
 * show what those answers hide. The rows of a table share one target, so their order matters. The
 * last test also starts the sound system to see which samples go with a deleted class.
 */
#include "actions/ActFixture.h"
#include "game/sound/SoundSystem.h"

#include <cmath>

namespace {

using ActClassTest = ActTest;

// Lives across tests, so the test that reads it sets it to zero first.
int g_freed = 0;
// A property reaches this callback by its name with an exclamation mark in front, as in
// "!TestActFreed".
NativeCallback g_onFree("TestActFreed", [](cAbstractFile*) { ++g_freed; });

// A write (a text, or a number) and what a read of a name then answers.
struct PropertyCase {
  // An empty string skips the write, for rows that only read.
  const char* write;
  const char* text;  // null: `number` is written
  double number;
  int kind;          // answered by the write
  const char* read;
  const char* answer;
};

// Works for a class and for an action because both offer GetSetVar with the same slots. Rows run
// in order, so a row can read what an earlier one wrote, as MaxFOV's row reads MinFOV.
template <class Target>
void CheckProperties(Target& target, const std::vector<PropertyCase>& cases) {
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.write);
    if (*c.write) {
      const int kind = c.text ? Put(target, c.write, c.text) : Put(target, c.write, c.number);
      EXPECT_EQ(kind, c.kind);
    }
    if (*c.read) {
      EXPECT_EQ(Get(target, c.read), c.answer) << c.read;
    }
  }
}

} // namespace

TEST_F(ActClassTest, ClassPropertiesAnswerByNameInAnyCase) {
  cActClass& cls = NewClass("Kind");
  // An accepted write does not always read back as written: DinaShip 2 becomes 1, DefAction
  // "Missing" leaves the name empty, and a second ModelFilePath keeps the Hero model that NewClass
  // assigned. PretransformChan takes 3 and refuses 4, keeping 3. In Node2_4X the first number
  // picks the modifier and the second its offset pair.
  CheckProperties(cls, {
                           {"vradius", nullptr, 30, kActVarFloat, "VRadius", "30.000"},
                           {"TurnAngLimit", nullptr, 90, kActVarFloat, "turnanglimit", "90.000"},
                           {"CamAng", nullptr, 45, kActVarFloat, "CAMANG", "45.000"},
                           {"MinFOV", nullptr, 100, kActVarFloat, "", ""},
                           {"MaxFOV", nullptr, 80, kActVarFloat, "MinFOV", "100.000"},
                           {"DinaShip", nullptr, 2, kActVarInt, "DinaShip", "1"},
                           {"StrafeChar", nullptr, 0, kActVarInt, "StrafeChar", "0"},
                           {"PretransformChan", nullptr, 3, kActVarInt, "PretransformChan", "3"},
                           {"PretransformChan", nullptr, 4, kActVarNone, "PretransformChan", "3"},
                           {"FallSound", "Thud", 0, kActVarText, "FallSound", "<none>"},
                           {"FallSoundVol", nullptr, 0.5, kActVarFloat, "FallSoundVol", "<none>"},
                           {"Name", "Other", 0, kActVarNone, "Name", "'Kind'"},
                           {"OnCreate", "Init.Made", 0, kActVarText, "OnCreate", "<none>"},
                           {"Node2_4X", nullptr, 0.5, kActVarFloat, "Node2_4X", "<none>"},
                           {"node2_4y", nullptr, 0.25, kActVarFloat, "", ""},
                           {"Node2_4z", nullptr, 1, kActVarNone, "", ""},
                           {"Node2_4", nullptr, 1, kActVarNone, "", ""},
                           {"Node3Name", "_Move_The_Model_", 0, kActVarText, "", ""},
                           {"Node9Name", "DC_Root", 0, kActVarNone, "", ""},
                           {"Node1Name", "Bip_Head", 0, kActVarText, "", ""},
                           {"Node4Name", "NoSuchNode", 0, kActVarText, "", ""},
                           {"DefAction", "Missing", 0, kActVarText, "DefAction", "''"},
                           {"ModelFilePath", "Models/Idle.M3D", 0, kActVarText, "ModelFilePath", "'Models/Hero.M3D'"},
                           {"NoSuchProperty", nullptr, 1, kActVarNone, "NoSuchProperty", "<none>"},
                       });
  EXPECT_FLOAT_EQ(cls.settings.turnAngLimit, kPi / 2) << "degrees outside, radians inside";
  // fovRange holds the difference of the two, 100 - 80 = 20 degrees, in radians.
  EXPECT_NEAR(cls.camera.fovRange, 20 * kDegToRad, 1e-6) << "MinFOV 100 and MaxFOV 80";
  EXPECT_EQ(cls.settings.fallSound.Str(), std::string("Thud"));
  const Vector2 pair = cls.nodeModifiers[2].offsets[4];
  EXPECT_EQ(pair.x, 0.5f);
  EXPECT_EQ(pair.y, 0.25f);
  EXPECT_EQ(cls.nodeModifiers[3].node, CNodeAngleModifier::kWholeModel);
  EXPECT_GE(cls.nodeModifiers[1].node, 0);
  // The write of an unknown node is answered as text, yet no node is set; only the log tells.
  EXPECT_EQ(cls.nodeModifiers[4].node, CNodeAngleModifier::kNone);
  EXPECT_TRUE(log.Contains("CNodeAngleModifier::SetNode : NoSuchNode do not exist!!!"));
  EXPECT_TRUE(log.Contains("WARNING: 'Kind' Active class already has assigned 'Models/Hero.M3D' as model."));
  EXPECT_TRUE(log.Contains("PretransformChan : 4 refused"));
}

TEST_F(ActClassTest, CameraNumbersTheZoomCannotUseAreRefused) {
  cActClass& cls = NewClass("Kind");
  // A refused write keeps the earlier value: FOVInterpTime stays 2 after 0, -1 and NAN. 1e30 would
  // still fit a float and is refused too, while 1e300 is beyond a float's range. CamAng and
  // VRadius were not set before, so they show their starting values, 0 and 60.
  CheckProperties(cls, {
                           {"FOVInterpTime", nullptr, 2, kActVarFloat, "FOVInterpTime", "2.000"},
                           {"FOVInterpTime", nullptr, 0, kActVarNone, "FOVInterpTime", "2.000"},
                           {"FOVInterpTime", nullptr, -1, kActVarNone, "FOVInterpTime", "2.000"},
                           {"FOVInterpTime", nullptr, NAN, kActVarNone, "FOVInterpTime", "2.000"},
                           {"CamDist", nullptr, 300, kActVarFloat, "CamDist", "300.000"},
                           {"CamDist", nullptr, 1e30, kActVarNone, "CamDist", "300.000"},
                           {"CamAng", nullptr, 1e300, kActVarNone, "CamAng", "0.000"},
                           {"VRadius", nullptr, -1e300, kActVarNone, "VRadius", "60.000"},
                       });
  EXPECT_TRUE(log.Contains("'Kind'->FOVInterpTime : 0 refused (above 0)"));
  EXPECT_TRUE(log.Contains("'Kind'->CamDist : 1e+30 refused"));
}

TEST_F(ActClassTest, ActionPropertiesAnswerByNameInAnyCase) {
  cActClass& cls = NewClass("Kind");
  cAction& kick = NewAction(cls, "Kick", "Kick");
  // The Kick animation lasts 0.6 s at 25 frames a second, so frame 12 falls at 12 / 25 = 0.48 s,
  // while frame 40 would need 1.6 s and does not exist. Limits are tried on both sides: Chanel
  // takes 2 and refuses 4 and -1, NodeModifier takes 8 and refuses 9. isLoop 5 reads back as 1.
  CheckProperties(kick, {
                            {"InterpTime", nullptr, 0.25, kActVarFloat, "interptime", "0.250"},
                            {"AnmTotalTime", nullptr, 9, kActVarNone, "AnmTotalTime", "0.600"},
                            {"", nullptr, 0, 0, "AnmFPS", "25.000"},
                            {"RotSpeed", nullptr, 90, kActVarFloat, "RotSpeed", "90.000"},
                            {"Chanel", nullptr, 2, kActVarInt, "Chanel", "2"},
                            {"Chanel", nullptr, 4, kActVarNone, "Chanel", "2"},
                            {"Chanel", nullptr, -1, kActVarNone, "Chanel", "2"},
                            {"NodeModifier", nullptr, 8, kActVarInt, "", ""},
                            {"NodeModifier", nullptr, 9, kActVarNone, "NodeModifier", "8"},
                            {"isLoop", nullptr, 5, kActVarInt, "ISLOOP", "1"},
                            {"UseFlyDisp", nullptr, 0, kActVarInt, "UseFlyDisp", "0"},
                            {"Name", "Other", 0, kActVarNone, "Name", "'Kick'"},
                            {"", nullptr, 0, 0, "AnmName", "'Kick'"},
                            {"", nullptr, 0, 0, "TimeOfFrame12", "0.480"},
                            {"", nullptr, 0, 0, "TimeOfFrame40", "<none>"},
                            {"TimeOfFrame1", nullptr, 1, kActVarNone, "", ""},
                            {"", nullptr, 0, 0, "EventName", "<none>"},
                        });
  EXPECT_FLOAT_EQ(kick.rotSpeed, kPi / 2);
  EXPECT_TRUE(log.Contains("action 'Kick'->Chanel : 4 refused (0 to 3)"));
  EXPECT_TRUE(log.Contains("The frame 40 doesn\xB4t exist at action (Kind)->Kick"));
}

TEST_F(ActClassTest, EventsKeepTimeOrderWithTheNewestFirstAmongEqualTimes) {
  cActClass& cls = NewClass("Kind");
  cAction& a = NewAction(cls, "Kick", "Kick");
  for (const auto& [time, name] : {std::pair{0.5, "first"}, {0.2, "early"}, {0.5, "last"}}) {
    // Adding an event makes it the current one, so the name written next goes to it.
    EXPECT_EQ(Put(a, "AddEventAtTime", time), kActVarFloat);
    EXPECT_EQ(Put(a, "EventName", name), kActVarText);
  }
  std::string order;
  // "last" was added after "first" at the same 0.5 s and stands before it.
  for (cActEvent* e = a.firstEvent; e; e = e->next) order += std::string(e->name.Str()) + " ";
  EXPECT_EQ(order, "early last first ");
  EXPECT_EQ(Get(a, "EventName"), "'last'") << "the current event is the last added";
  EXPECT_EQ(Get(a, "eventtime"), "0.500");
  EXPECT_EQ(Put(a, "EventTime", 1.0), kActVarNone);
  EXPECT_EQ(Get(a, "EventFunc"), "<none>");
  // Nothing has written it yet, so 1 is the value a new event starts with.
  EXPECT_EQ(Get(a, "EventDiscardable"), "1");
  EXPECT_EQ(Put(a, "EventDiscardable", 0.0), kActVarInt);
  EXPECT_EQ(Get(a, "EventDiscardable"), "0");
}

TEST_F(ActClassTest, AnimationFilesAreTakenOnce) {
  cActClass& cls = NewClass("Kind");
  cAction& a = NewAction(cls, "Kick", "Kick");
  const int first = a.animIndex;
  EXPECT_EQ(Put(a, "AnmFilePath", "Models/Wave.M3D"), kActVarText) << "handled: warned and kept";
  EXPECT_EQ(Get(a, "AnmFilePath"), "'Models/Kick.M3D'");
  EXPECT_EQ(a.animIndex, first);
  EXPECT_TRUE(log.Contains("WARNING: 'Kick' action already has assigned 'Models/Kick.M3D' as animation."));

  // A missing file leaves the action free for a good one.
  cAction* b = cls.AddAction("Broken");
  EXPECT_EQ(Put(*b, "AnmFilePath", "Models/Missing.M3D"), kActVarNone);
  // -1 marks an action without an animation.
  EXPECT_EQ(b->animIndex, -1);
  EXPECT_EQ(Get(*b, "TimeOfFrame1"), "<none>");
  EXPECT_EQ(Put(*b, "AnmFilePath", "Models/Walk.M3D"), kActVarText);
  // The failed load used up no index, so the next new animation gets the one right after Kick's.
  EXPECT_EQ(b->animIndex, first + 1);

  // Two actions of one animation share its index.
  cAction& again = NewAction(cls, "Kick2", "Kick");
  EXPECT_EQ(again.animIndex, first);

  // A class without model takes no animation.
  cActClass* bare = ActClassList->AddClass("Bare");
  cAction* c = bare->AddAction("Idle");
  EXPECT_EQ(Put(*c, "AnmFilePath", "Models/Idle.M3D"), kActVarNone);
  EXPECT_TRUE(log.Contains("can't take the animation 'Models/Idle.M3D': the class has no model"));

  // Actions take DefInterpTime as it is when they are made.
  const float saved = gvDefInterpTime.value;
  gvDefInterpTime = 0.4f;
  cAction* later = cls.AddAction("Later");
  // The variable is global, so it goes back before the checks and nothing later runs with 0.4.
  gvDefInterpTime = saved;
  EXPECT_FLOAT_EQ(later->interpTime, 0.4f);
  EXPECT_FLOAT_EQ(a.interpTime, saved);
}

TEST_F(ActClassTest, RegistryKeepsTheFirstOfOneNameAndTheClassesInUse) {
  cActClass& hero = HeroClass();
  EXPECT_EQ(ActClassList->AddClass("Hero"), nullptr);
  EXPECT_EQ(ActClassList->GetClass("Hero"), &hero);
  EXPECT_TRUE(log.Contains("CHashTable3: Symbol already defined: 'Hero'"));
  EXPECT_EQ(hero.AddAction("Idle"), nullptr);
  EXPECT_EQ(ActClassList->GetClass("hero"), nullptr) << "class names are case-sensitive";

  // A class that an entity uses stays; the module's current class and
  // action go with their class.
  auto* e = new WithLife("E", 0, 0, 0);
  ASSERT_NE(Bind(e, "Hero"), nullptr);
  EXPECT_EQ(hero.refCount, 1);
  // The controller's reference blocks the deletion; an unknown name gives the same false.
  EXPECT_FALSE(ActClassList->DeleteClass("Hero"));
  EXPECT_FALSE(ActClassList->DeleteClass("Nobody"));
  // No event of the class is running, so its reference is given back at once.
  e->SetActCtrl("");
  EXPECT_EQ(hero.refCount, 0);
  AuxActClass = &hero;
  AuxAction = hero.GetAction("Kick");
  cActClass& other = NewClass("Other");
  // The reference hero must not be used after this, as its class is gone.
  EXPECT_TRUE(ActClassList->DeleteClass("Hero"));
  EXPECT_EQ(AuxActClass, nullptr);
  EXPECT_EQ(AuxAction, nullptr);
  AuxActClass = &other;
  AuxAction = other.AddAction("Stay");
  EXPECT_TRUE(ActClassList->DeleteClass("Hero") == false);
  EXPECT_EQ(AuxAction->GetClass(), &other) << "another class's current action stays";

  // SetUp has already made the list, so this second call only warns.
  InitActClassList();
  EXPECT_TRUE(log.Contains("WARNING at InitActClassList(): ActClassList can\xB4t be created because already exists."));
  DoneActClassList();
  EXPECT_EQ(AuxActClass, nullptr);
  DoneActClassList();
  EXPECT_TRUE(log.Contains("WARNING at DoneActClassList(): ActClassList can\xB4t be deleted because doesn\xB4t exists."));
  // TearDown calls DoneActClassList, so a list has to exist again.
  InitActClassList();
}

TEST_F(ActClassTest, ADiscardableClassFreesItsSoundsWhenItGoes) {
  // A clock that stands at zero is enough here; it is taken out again at the end.
  SetSoundGameClock([] { return 0.0; });
  StartSoundSystem();
  ASSERT_NE(SoundSys, nullptr);
  // The variable must be set, since a std::string cannot be made from a null pointer.
  const std::string sounds = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Sounds/FX/";
  WriteWholeFile(dir.File("Sounds/Click.wav"), ReadWholeFile(sounds + "Click.wav"));
  WriteWholeFile(dir.File("Sounds/Hum.wav"), ReadWholeFile(sounds + "Hum.wav"));
  g_freed = 0;
  // Both classes name the same callback, but only the discardable one may call it, so the count
  // ends at 1. Hum belongs to the kept class and Click to the discarded one.
  for (const auto& [name, discardable] : {std::pair{"Kept", 0}, {"Discarded", 1}}) {
    cActClass* cls = ActClassList->AddClass(name);
    Put(*cls, "AddSoundRes", discardable ? "Sounds/Click.wav" : "Sounds/Hum.wav");
    Put(*cls, "Discardable", discardable);
    Put(*cls, "OnFreeResources", "!TestActFreed");
    EXPECT_TRUE(ActClassList->DeleteClass(name));
  }
  SoundParams params;
  EXPECT_EQ(g_freed, 1);
  // Samples are looked up by file name, without folder and extension.
  EXPECT_TRUE(SoundSys->GetSampleParams("Hum", &params));
  EXPECT_FALSE(SoundSys->GetSampleParams("Click", &params));
  StopSoundSystem();
  SetSoundGameClock(nullptr);
}
