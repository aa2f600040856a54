// Script lines that used to end the program, touch freed memory or hang it,
// run one after another in the sample level: each is refused with a logged
// error (or simply done), and the game goes on to the next.
#include "main/SampleLevelRunFixture.h"

#include <string>
#include <vector>

namespace {

// An entry's index in the list is its number in the log, which ties the script's markers to the
// test's search.
struct HostileLine {
  std::string line;
  std::string logged; // what the log says between the line and the next; "" for nothing asked
};

// The natives that read their parameters unchecked; run with none at all.
const char* const kShortStreamNatives[] = {
    "InfernoMissileDamage", "SwarmDeathHandler", "SwarmDamageHandler", "InfernoXplosionCall",
    "InfernoCreate",        "InfernoSetUp",      "SwarmCreate",        "SwarmSetUp",
    "CloudOnHit",           "EMIOnHit",          "VulcanCreate",       "ATPCXplosionCall",
};

// Has to give the same list on each call: the suite's setup turns it into the script, and the test
// builds it again to know what to look for. The order matters too, since the lines run in one game
// and leave their changes behind. OAct.CreateClass makes 'HostileClass', and the later CamDist
// line expects its error to name that class.
std::vector<HostileLine> HostileLines() {
  std::vector<HostileLine> lines = {
      {"Olvex.Set('ShipPathFmt', 'Models/%s/%s/%s%s'); "
       "Olvex.CreateEntity('HostileShip', 0, 3000, 0, 'Car').SetModel('S')",
       "Models/S/S/SS"},
      {"Olvex.SetCallFunc('!InfernoMissileDamage'); Olvex.AddParams('nobody'); Olvex.Execute()",
       "InfernoMissileDamage: the parameters hold no text of at most 127 bytes where one is due"},
      {"Olvex.SetCallFunc('!AnmSoundEvent'); Olvex.AddParams('FollowCam'); Olvex.AddParams('Beep:1'); "
       "Olvex.AddParamf(0); Olvex.Execute()",
       "the entity bears no life"},
      {"Olvex.SetCallFunc('!AnmSetDisplAng'); Olvex.AddParams('Hero'); Olvex.AddParams('1'); Olvex.Execute()",
       "no walking character"},
      {"Olvex.DropDebris('', 1.0)", "DropDebris: a pool is named by its model file: the empty name is refused"},
      {"Olvex.SetDebrisSys('', 3)", "SetDebrisSys: a pool is named by its model file: the empty name is refused"},
      {"Olvex.SetDebrisSys('../../x')", "SetDebrisSys: '../../x' is no name inside the game's folder; call refused"},
      {"OAI.IniAI('', -1)", "OAI.IniAI: '' is no level folder inside the game's folder; call refused"},
      {"OAI.IniAI('', 0)", "OAI.IniAI: '' is no level folder inside the game's folder; call refused"},
      {"Olvex.SetDebrisSys('PlayerShip', 2147483647, 2147483647)",
       "'PlayerShip': 2147483647 objects asked for, 256 made"},
      {"Olvex.SetDebrisSys('Models/Misc/Crate.M3D', 71225778)", "71225778 objects asked for, 256 made"},
      {"OWeap.InitWeap(71225778)", "InitWeap(71225778) refused"},
      {"OWeap.InitAmmo(71225778)", "InitAmmo(71225778) refused"},
      {"Olvex.GetEntity('Hero').Mass = 0", "'Hero' : mass 0 is not above 0; ignored"},
      {"OAct.CreateClass('HostileClass'); OAct.SetCls('FOVInterpTime', 0)",
       "'HostileClass'->FOVInterpTime : 0 refused (above 0)"},
      {"OAct.SetCls('CamDist', 1e30)", "'HostileClass'->CamDist : 1e+30 refused"},
      {"Olvex.GetEntity('FollowCam').CamDist = 1e30", "'FollowCam'->CamDist : 1e+30 is out of range"},
      {"OAI.SetStateChar(2 ** 70, 'Hero')", ""},
      {"Olvex.Preload3DObject('Models')", "Preload3DObject: 'Models' names a folder, not a file; call refused"},
      {"Olvex.GetEntity('Hero').SetModel('..')", "SetModel: '..' is no name inside the game's folder; call refused"},
      {"OScorer.PreloadTexture('/')", "PreloadTexture: '/' is no name inside the game's folder; call refused"},
      {"OScorer.AddChatMsg('', 263424, 0, 0)", ""},
      {"Olvex.GetEntity('PlayerShip').Life = 1932347742", ""},
      {"OScorer.Add(0, 'HostileButton', 'Button'); "
       "OScorer.Set(0, 'HostileButton', 'HighLightBlendingMode', 99); "
       "OScorer.Set(0, 'HostileButton', 'File', 'Models/Misc/Crate_txt.M3D')",
       "blending mode 99 outside 0..6"},
      {"Olvex.OpenPack('x'); Olvex.Preload3DObject('Models/Misc/Crate_lbl.M3D'); Olvex.ClosePack()",
       "not opened: the pack folder 'x/' is open"},
      {"Olvex.OpenPack('../x')", "OpenPack: '../x' is no folder inside the game's folder; call refused"},
      {"OWeap.NetExec('CreateSwarm', 'PlayerShip')", "'PlayerShip' names an entity already; no missile made"},
      {"OScorer.Add(0, 'HostileFocus', 'Label'); "
       "OScorer.Set(0, 'HostileFocus', 'OnGainFocus', 'HostileLines.Focus'); OScorer.SetDefault(0, 'HostileFocus')",
       "callback HostileLines.Focus runs already; the call from inside it is refused"},
  };
  // These calls add no parameters of their own before Execute. InfernoCreate, for instance, gives
  // Olvex.SetCallFunc('!InfernoCreate'); Olvex.Execute() and has to log a message that opens with
  // its own name.
  for (const char* native : kShortStreamNatives)
    lines.push_back({std::string("Olvex.SetCallFunc('!") + native + "'); Olvex.Execute()",
                     std::string(native) + ": the parameters hold no text of at most 127 bytes where one is due"});
  return lines;
}

// A script that runs the lines one after another, a tenth of a world second
// apart, and ends the game after the last.
std::string HostileScript(const std::vector<HostileLine>& lines) {
  std::string script = "import Olvex, OAI, OAct, OScorer, OWeap\n"
                       "LINES = [\n";
  for (const HostileLine& l : lines) {
    std::string quoted;
    // The line goes into a double-quoted Python literal, so a double quote or a backslash gets a
    // backslash in front, while single quotes pass as they are. A line break is not escaped, so a
    // script line must hold none.
    for (char c : l.line) quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    script += "  \"" + quoted + "\",\n";
  }
  script += "]\n"
            "step = 0\n"
            "def Focus(player, item, other):\n"
            "  OScorer.SetDefault(0, item)\n"
            "def Next(*args):\n"
            "  global step\n"
            "  if step > 0:\n"
            "    Olvex.Print('LINE %d went on\\n' % (step - 1))\n"
            "  if step == len(LINES):\n"
            "    Olvex.Print('HOSTILE DONE\\n')\n"
            "    Olvex.Exit()\n"
            "    return\n"
            "  step += 1\n"
            "  Olvex.Print('LINE %d runs\\n' % (step - 1))\n"
            "  try:\n"
            "    exec(LINES[step - 1], globals())\n"
            "  except Exception as e:\n"
            "    Olvex.Print('LINE %d raised %s\\n' % (step - 1, type(e).__name__))\n"
            "  Olvex.AddScheduledFunc(Olvex.GetTime() + 0.1, Next, ())\n"
            "Olvex.AddScheduledFunc(Olvex.GetTime() + 0.5, Next, ())\n";
  return script;
}

class HostileScriptRun : public SampleLevelRunFixture {
protected:
  // The script has to keep the name HostileLines, because one of the lines names its callback as
  // HostileLines.Focus, which is defined in this script.
  static void SetUpTestSuite() { RunWithScript("HostileLines", HostileScript(HostileLines())); }
};

TEST_F(HostileScriptRun, EveryLineIsRefusedOrDoneWithTheGameGoingOn) {
  const std::string& out = run_->output;
  const std::vector<HostileLine> lines = HostileLines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string n = std::to_string(i);
    // The end marker is searched from the start marker on. If the start is missing, both values
    // are npos, and the first assertion stops the test before substr is reached with it.
    const size_t from = out.find("LINE " + n + " runs\n");
    const size_t to = out.find("LINE " + n + " went on\n", from);
    ASSERT_NE(from, std::string::npos) << lines[i].line << "\n" << out;
    ASSERT_NE(to, std::string::npos) << lines[i].line << "\n" << out.substr(from);
    const std::string said = out.substr(from, to - from);
    // A refusal has to come through the log: an exception that reaches the script's try fails the
    // line, even if the expected text was logged as well.
    EXPECT_EQ(said.find("LINE " + n + " raised"), std::string::npos) << lines[i].line << "\n" << said;
    if (!lines[i].logged.empty()) {
      EXPECT_NE(said.find(lines[i].logged), std::string::npos) << lines[i].line << "\n" << said;
    }
  }
  // Printed when step equals the list's length, so the script got past its last line too.
  EXPECT_NE(out.find("HOSTILE DONE"), std::string::npos);
}

} // namespace
