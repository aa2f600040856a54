// The console edition's overlays over each view: a band while the game
// saves, and the messages that ask for a missing pad. They stay idle unless
// their GVars are set.
#include "game/engine3d/core/EngineHost.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Fuente3.h"
#include "game/global/Language.h"
#include "game/global/StrUtil.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerTexts.h"
#include "game/world/WorldGVars.h"

#include <cmath>
#include <cstring>
#include <strings.h>

GVarFloat gvXboxSavingMsg("XboxSavingMsg", 0, 0.0f, "Seconds left to show the saving message");
GVarString gvXboxSavingMsgStr("XboxSavingMsgStr", 0, "XBox_Saving_Msg_", "Language key prefix of the saving message");
GVarInt gvXboxNoPadMsg("XboxNoPadMsg", 0, 0, "Pad number of the first view's missing pad message; 0 none");
GVarInt gvXboxNoPadMsgBig("XboxNoPadMsgBig", 0, 0, "Show the first view's missing pad message as the start box");
GVarInt gvXboxNoPadMsgP("XboxNoPadMsgP", 0, 0, "Pad number of the second view's missing pad message; 0 none");
GVarInt gvXboxNoPadMsgPBig("XboxNoPadMsgPBig", 0, 0, "Show the second view's missing pad message as the start box");

namespace {

constexpr unsigned kWhite = 0xFFFFFFFF;

// Only the alpha byte is filled, so the white sprite is tinted black and `alpha` sets how dark the
// band is.
void DrawDarkBand(float y, float h, unsigned alpha) { DrawWhiteRect(0, y, 640, h, alpha << 24); }

// A language text centred in white; a missing key prints nothing.
void PrintCentred(float x, float y, const char* text) {
  // The text is an argument of "%s", so a percent sign in a translation is printed as it stands.
  if (text && fntHoratio) fntHoratio->PrintAlignedColor(x, y, FONT_ALIGN_CENTER, kWhite, "%s", text);
}

// True for names made of any seven characters followed by exactly "Menu", ignoring case. The
// length test keeps `level + 7` inside the string; at length 7 it points at the terminator and the
// comparison fails.
bool IsMenuLevel() {
  const char* level = gEngineHost.currentLevel ? gEngineHost.currentLevel() : nullptr;
  return level && std::strlen(level) >= 7 && !strcasecmp(level + 7, "Menu");
}

} // namespace

void Scorer::DrawNoPadMessage(float y, bool big, int pad) const {
  if (big) {
    // The box fills one half of a split screen: y = 70 covers 0 to 240, and y = 310 covers 240 to
    // 480. The pad number is not used in this form.
    DrawDarkBand(y - 70, 240, 192);
    PrintCentred(320, y + 40, GetLangStr("XBox_Pres_Start"));
    return;
  }
  DrawDarkBand(y, 80, 128);
  // A sway that goes from 10 to 0 and back every 2 seconds. The two lines move in opposite
  // directions: at time 0.5, s is 5 and they are centred at 325 and 315.
  const float s = std::fabs(1 - std::fmod(time, 2.0f)) * 10;
  const bool split = gvSplitScreen.value != 0;
  const char* first = GetLangStr(split ? "XBox_NoPad_MP_Msg_1" : "XBox_NoPad_Msg_1");
  const char* second = GetLangStr(split ? "XBox_NoPad_MP_Msg_2" : "XBox_NoPad_Msg_2");
  // Only the split-screen text takes the pad number. The null test protects the formatting; in the
  // other branch PrintCentred skips a missing text itself.
  if (first && split) {
    char line[512];
    FormatLangNumber(line, sizeof line, first, pad);
    PrintCentred(320 + s, y + 26, line);
  } else {
    PrintCentred(320 + s, y + 26, first);
  }
  PrintCentred(320 - s, y + 54, second);
}

void Scorer::DrawOverlays(int view) {
  if (gvXboxSavingMsg > 0) {
    DrawDarkBand(100, 80, 128);
    // Each call takes off the scorer's frame time. The value may end slightly below 0, which the
    // test above treats as idle.
    gvXboxSavingMsg = gvXboxSavingMsg - (time - prevTime);
    char key[256];
    // The prefix gets the line number: the default gives the keys "XBox_Saving_Msg_1" and
    // "XBox_Saving_Msg_2".
    StrFormat(key, sizeof key, "%s1", gvXboxSavingMsgStr.Str());
    PrintCentred(320, 126, GetLangStr(key));
    StrFormat(key, sizeof key, "%s2", gvXboxSavingMsgStr.Str());
    PrintCentred(320, 154, GetLangStr(key));
  }
  const bool split = gvSplitScreen.value != 0;
  if (view == 0 && gvXboxNoPadMsg.value) {
    // The big form is honoured only in split screen, where y is 70 and the box fits the upper
    // half. A single view always gets the two-line band, lower down on a menu level.
    const float y = split ? 70.0f : IsMenuLevel() ? 350.0f : 300.0f;
    DrawNoPadMessage(y, gvXboxNoPadMsgBig.value && split, gvXboxNoPadMsg.value);
  }
  // The second view's message sits 240 below the first view's split position, at the same place in
  // its own half.
  if (view == 1 && split && gvXboxNoPadMsgP.value) DrawNoPadMessage(310, gvXboxNoPadMsgPBig.value != 0, gvXboxNoPadMsgP.value);
}
