#include "game/engine3d/util/ArchFile.h"
#include "game/global/GVar.h"
#include "game/global/Language.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/input/IDevice.h"
#include "game/main/App.h"
#include "game/main/AppGVars.h"
#include "game/menu/LoadingScreens.h"
#include "game/world/World.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr int kTipBuffer = 1024;

bool NameIn(const char* name, const char* const* list) {
  for (; *list; ++list)
    if (strcasecmp(name, *list) == 0) return true;
  return false;
}

// The language key format of the tip group for a level (the part after
// "Levels/").
const char* TipGroupFormat(const char* level) {
  static const char* const indoor[] = {"ABIndoor", "Orbit", "Bank", "Police", "Press", "Temple", "TownHall", nullptr};
  static const char* const anyOnly[] = {"ShipEdit", "Menu", "Junkyard", "Fake", "GamblinDen", nullptr};
  const char* any = "LoadingTips_Any_%d";
  if (gvSplitScreen.value) return "LoadingTips_Out_%d";
  if (NameIn(level, anyOnly)) return any;
  const char* own = NameIn(level, indoor) ? "LoadingTips_Ind_%d" : "LoadingTips_Out_%d";
  int r = Random15() & 0x7FFF;
  return static_cast<float>(r) / 32767.0f * 4.0f - 1.0f > 0.0f ? own : any;
}

// Replaces "[Set.Action]" by the text of the control that drives the action
// for player 0 (the pad preferred), taking the first '[', '.' and ']' of the
// whole text and starting again after each replacement; the text around
// stays. Where the first '.' does not stand inside the first bracket the
// text is left as it is. A control's text may bring new brackets: the
// replacements are bounded.
std::string ExpandBindings(const std::string& tip) {
  std::string text = tip;
  for (int replacements = 0; replacements < kTipBuffer; ++replacements) {
    size_t open = text.find('['), dot = text.find('.'), close = text.find(']');
    if (open == std::string::npos || dot == std::string::npos || close == std::string::npos) break;
    if (!(open < dot && dot < close)) break;
    std::string set = text.substr(open + 1, dot - open - 1);
    std::string action = text.substr(dot + 1, close - dot - 1);
    const char* entry = GetDefinedEntryText(0, set.c_str(), action.c_str(), "Pad1", false);
    text = text.substr(0, open) + (entry ? entry : "") + text.substr(close + 1);
    if (text.size() >= static_cast<size_t>(kTipBuffer)) text.resize(kTipBuffer - 1);
  }
  return text;
}

} // namespace

bool IsLevelNameAccepted(const char* levelName, const char* requester) {
  if (levelName && *levelName && IsRelativeDataPath(levelName)) return true;
  LogError("ERROR : %s: level name '%s' refused: it must name a folder below the game root\n", requester,
           levelName ? levelName : "");
  return false;
}

bool CApp::RequestLevel(const char* levelName) {
  if (!IsLevelNameAccepted(levelName, "RequestLevel")) return false;
  requestedLevel.Assign(levelName);
  levelChangePending = true;
  gvDrawNextFrame = 0;
  PickLoadingTip(levelName);
  return true;
}

bool CApp::PickLoadingTip(const char* levelName) {
  if (!levelName || std::strlen(levelName) <= 7) return false;
  const char* format = TipGroupFormat(levelName + 7);
  std::string countKey = format;
  countKey.replace(countKey.size() - 2, 2, "N");
  const char* countText = GetLangStr(countKey.c_str());
  if (!countText) return false;
  int count = std::atoi(countText);
  // A group without tips leaves the previous tip in place.
  if (count <= 0) return false;
  int index = gvILoadMsgString.value % count;
  if (index < 0) index += count;
  gvILoadMsgString.value++;
  char key[64];
  StrFormat(key, sizeof key, format, index);
  const char* tip = GetLangStr(key);
  if (!tip) return false;
  std::string text = ExpandBindings(tip);
  gvLoadMsgString.value.Assign(text.c_str());
  LogDetail("Loading string:\n     '%s'\n", gvLoadMsgString.Str());
  return true;
}
