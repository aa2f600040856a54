/*
 * Tests how scripts build action classes with OAct and how entities wear them. OAct works on a
 * current class and a current action, held in the globals AuxActClass and AuxAction: Create and
 * Get calls choose them, and SetCls, GetCls, SetAct and GetAct then work on whatever is current.
 * This makes the order of the calls matter, and the tables of calls must be read from top to
 * bottom. The last test carries a class over to walking characters and switches their AI on and
 * off.
 */
#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/filesys/Packs.h"
#include "pyinterface/ScriptFixture.h"

#include <cstdlib>
#include <string>

namespace {

// The level's interpreter with its action-class registry, in a folder that
// holds the sample character and its idle cycle.
class OActModule : public ScriptFixture {
protected:
  void SetUp() override {
    // OLVEX_SAMPLE_DATA must name the sample data folder before the tests are started. The two
    // models are copied under the short names that the scripts use.
    const std::string sample = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Models/Chars/Sample/";
    WriteWholeFile(dir.File("Models/Hero.M3D"), ReadWholeFile(sample + "SampleChar.M3D"));
    WriteWholeFile(dir.File("Models/Idle.M3D"), ReadWholeFile(sample + "SampleChar_idle.M3D"));
    OpenPackFile("Data", "", 0);
    InitActClassList();
    ScriptFixture::SetUp();
  }
  // Takes things down in the reverse of the order in which SetUp put them up: the interpreter
  // first, then the class registry, the models and last the packs.
  void TearDown() override {
    ScriptFixture::TearDown();
    DoneActClassList();
    models_delete_all();
    ClosePacks();
  }
  // Compares the whole line, its newline included, and its colour, where log.Contains is content
  // with a part of the text.
  bool Logged(const std::string& text, unsigned color) const {
    for (const LogCapture::Line& l : LogCapture::Lines())
      if (l.text == text && l.color == color) return true;
    return false;
  }
};

TEST_F(OActModule, CallsWorkOnTheCurrentClassAndAction) {
  Run("import OAct, Olvex");
  // The number a setter answers tells the kind of value stored: 1 for text, 2 for a fraction, 3
  // for a whole number, and 0 when nothing was stored, as for an unknown name or the refused
  // Chanel 4. Field names match in any case, so 'maxfov' sets MaxFOV. Whole-number fields drop the
  // fraction: 1.7 reads back as 1 and 2.9 as 2.
  const struct {
    const char* call;
    const char* answer;
  } rows[] = {
      {"OAct.SetCls('VRadius', 30)", "<error>"},  // no class yet: the call fails
      {"OAct.GetCls('VRadius')", "None"},
      {"OAct.CreateAction('Idle')", "None"},
      {"OAct.GetClass('Nobody')", "0"},
      {"OAct.CreateClass('Hero')", "1"},
      {"OAct.CreateClass('Hero')", "None"},  // the first Hero stays, none is current
      {"OAct.SetCls('CamDist', 300)", "<error>"},
      {"OAct.GetClass('Hero')", "1"},
      {"OAct.SetCls('ModelFilePath', 'Models/Hero.M3D')", "1"},
      {"OAct.SetCls('MinFOV', 100)", "2"},
      {"OAct.SetCls('maxfov', 80)", "2"},
      {"round(OAct.GetCls('MinFOV'), 3)", "100.0"},
      {"OAct.SetCls('CanFly', 1.7)", "3"},
      {"OAct.GetCls('CanFly')", "1"},
      {"OAct.GetCls('Name')", "'Hero'"},
      {"OAct.GetCls('Nothing')", "None"},
      {"OAct.SetCls('Nothing', 1)", "0"},
      {"OAct.SetCls('VRadius')", "<error>"},
      {"OAct.SetCls('VRadius', [1])", "<error>"},
      {"OAct.CreateAction('Idle')", "1"},
      {"OAct.SetAct('AnmFilePath', 'Models/Idle.M3D')", "1"},
      {"OAct.SetAct('isLoop', 1)", "3"},
      {"OAct.SetAct('PriorityLevel', 2.9)", "3"},
      {"OAct.GetAct('PriorityLevel')", "2"},
      {"OAct.SetAct('Chanel', 4)", "0"},
      {"OAct.GetAct('Chanel')", "0"},
      {"OAct.SetAct('AddEventAtTime', 0.5)", "2"},
      {"OAct.SetAct('EventName', 'Step')", "1"},
      {"OAct.GetAct('eventname')", "'Step'"},
      {"OAct.SetAct('isLoop', [1])", "None"},
      {"OAct.GetAct('Nothing')", "None"},
      {"OAct.CreateAction('Idle')", "None"},  // no current action now
      {"OAct.SetAct('isLoop', 0)", "None"},
      {"OAct.GetAction('Idle')", "1"},
      {"OAct.GetAct('isLoop')", "1"},
      {"OAct.SetCls('DefAction', 'Idle')", "1"},
      {"OAct.GetCls('DefAction')", "'Idle'"},
  };
  // Without a current class the calls differ: SetCls fails, while GetCls, CreateAction and SetAct
  // answer None and log a caution.
  for (const auto& row : rows) EXPECT_EQ(Eval(row.call), row.answer) << row.call;
  EXPECT_TRUE(Logged("ERROR OAct.SetCls(): AuxActClass not defined.\n", 0x8F));
  EXPECT_TRUE(log.Contains("Caution: OAct.GetCls('VRadius'): AuxActClass not defined."));
  EXPECT_TRUE(log.Contains("Caution: OAct.CreateAction(): AuxActClass not defined."));
  EXPECT_TRUE(log.Contains("CHashTable3: Symbol already defined: 'Hero'"));
  EXPECT_TRUE(log.Contains("Caution: OAct.GetCls('Nothing'): element not found."));
  EXPECT_TRUE(log.Contains("Caution: OAct.SetAct(): AuxActClass not defined."));
  EXPECT_TRUE(log.Contains("Caution: OAct.GetAct('Nothing'): element not found."));
  EXPECT_TRUE(log.Contains("action 'Idle'->Chanel : 4 refused"));
  // ASSERT and not EXPECT, because the next line reads through the pointer.
  ASSERT_NE(AuxActClass, nullptr);
  // The range is kept in radians and comes out positive although the minimum was set above the
  // maximum: 100 - 80 = 20 degrees.
  EXPECT_NEAR(AuxActClass->camera.fovRange, 20 * kDegToRad, 1e-6) << "MinFOV 100, MaxFOV 80";
}

// DelClass answers 0 both for a class that an entity still wears and for an unknown name, and in
// the first case the class also stays current. Once E has taken it off, the deletion succeeds and
// must clear both globals, which would otherwise point to freed objects.
TEST_F(OActModule, AClassInUseStaysAndADeletedClassIsCurrentNoMore) {
  Run("import OAct, Olvex");
  Run("OAct.CreateClass('Hero'); OAct.SetCls('ModelFilePath', 'Models/Hero.M3D')");
  Run("OAct.CreateAction('Idle'); OAct.SetAct('AnmFilePath', 'Models/Idle.M3D'); OAct.SetCls('DefAction', 'Idle')");
  Run("e = Olvex.CreateEntity('E', 0, 0, 0, 'WithLife'); e.ActCtrl = 'Hero'");
  // setattr returns None, so the part after 'or' runs as well; that puts taking the class off and
  // deleting it into one expression.
  const struct {
    const char* call;
    const char* answer;
  } rows[] = {
      {"e.ActCtrl", "'Hero'"},
      {"e.Action", "'Idle'"},
      {"e.VRadius", "60.0"},
      {"OAct.DelClass('Hero')", "0"},
      {"OAct.DelClass('Nobody')", "0"},
      {"OAct.GetCls('Name')", "'Hero'"},
      {"setattr(e, 'ActCtrl', '') or OAct.DelClass('Hero')", "1"},
      {"OAct.SetCls('CamDist', 1)", "<error>"},
      {"OAct.SetAct('isLoop', 1)", "None"},
      {"OAct.GetClass('Hero')", "0"},
      {"e.ActCtrl", "''"},
  };
  for (const auto& row : rows) EXPECT_EQ(Eval(row.call), row.answer) << row.call;
  EXPECT_EQ(AuxActClass, nullptr);
  EXPECT_EQ(AuxAction, nullptr);
}

TEST_F(OActModule, TheAISwitchOfAWalkingCharacterOfAClass) {
  Run("import OAct, OAI, Olvex");
  Run("OAct.CreateClass('Hero'); OAct.SetCls('ModelFilePath', 'Models/Hero.M3D')");
  Run("OAct.CreateAction('Relax'); OAct.SetAct('AnmFilePath', 'Models/Idle.M3D'); OAct.SetCls('DefAction', 'Relax')");
  Run("w = Olvex.CreateEntity('W', 0, 0, 0, 'WalkChar'); w.ActCtrl = 'Hero'");
  // UsrControl = 0 hands U to user number 0; it does not switch user control off.
  Run("u = Olvex.CreateEntity('U', 0, 0, 0, 'WalkChar'); u.ActCtrl = 'Hero'; u.UsrControl = 0");
  Run("bare = Olvex.CreateEntity('Bare', 0, 0, 0, 'WalkChar')");
  const struct {
    const char* call;
    const char* answer;
  } rows[] = {
      {"OAI.EnableAIChar('Nobody', 1, 0)", "<error>"},
      {"OAI.EnableAIChar('w', 1, 0)", "<error>"},  // names match exactly
      {"OAI.EnableAIChar('U', 1, 0)", "<error>"},  // a user's body has no AI
      {"OAI.EnableAIChar('W', 1, 3)", "None"},     // logged, nothing made
      {"OAI.EnableAIChar('Bare', 1, 0)", "None"},  // no class: nothing made
      {"w.AIState", "<error>"},
      {"OAI.EnableAIChar('W', 1, 0)", "None"},
      {"w.AIState", "0"},
      {"OAI.EnableAIChar('W', 0, 0)", "None"},
      {"w.AIState", "<error>"},
  };
  // AIState can be read only while the character has an AI, so it serves as the probe: it fails
  // before the switch, reads 0 after it, and fails again once the AI is switched off. A third
  // argument of 3 makes no AI either, but the call returns None and logs the line checked below.
  for (const auto& row : rows) EXPECT_EQ(Eval(row.call), row.answer) << row.call;
  EXPECT_TRUE(log.Contains("ERROR PARAM.: W\n"));
}

} // namespace
