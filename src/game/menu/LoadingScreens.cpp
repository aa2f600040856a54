/*
 * Draws the loading tip and the animated loading line, and switches the latter on and off.
 * StartLoadingAnimation loads the icon and hooks DrawLoadingAnimation into engine callback 4;
 * StopLoadingAnimation undoes both. The frame counter, start time and icon are shared through
 * file-level variables, and the counter restarts with each icon load.
 */
#include "game/menu/LoadingScreens.h"

#include "game/engine3d/OlvexEngine.h"
#include "game/engine3d/TextWrap.h"
#include "game/engine3d/frame/SplashScreens.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/global/Language.h"
#include "game/global/Maths3D.h"
#include "game/global/StrUtil.h"
#include "game/menu/SpriteDrawing.h"

#include <cstring>

GVarInt gvILoadMsgString("iLoadMsgString", GVF_8, 0, "Loading Message Counter\n");
GVarString gvLoadMsgString("LoadMsgString", 0, "", "Message that is show while loading");

namespace {

constexpr const char* kTabs = "2D/Menu/Tabs.alpha.tga";
constexpr unsigned kTabsFlags = 0x10060;
constexpr D3DCOLOR kTextColor = 0xFFD7E7FF;

// True only between a start with gvIsXbox set and the next stop; it keeps StopLoadingAnimation
// from clearing a callback that was not set here.
bool g_AnimationRegistered = false;
int g_AnimationFrames = 0;
double g_AnimationStart = 0;
CSprite2D* g_LoadingIcon = nullptr;

double Clock() { return MainApp ? MainApp->GetClock() : 0.0; }

const char* LoadingWord() {
  const char* word = GetLangStr("XBox_Loading");
  return word ? word : "";
}

void FreeLoadingIcon() {
  delete g_LoadingIcon;
  g_LoadingIcon = nullptr;
}

void LoadLoadingIcon() {
  g_AnimationFrames = 0;
  KeepLastFrame();
  FreeLoadingIcon();
  g_LoadingIcon = new CSprite2D("2D/Loading/00Icon.alpha.dds", nullptr, 3, 36);
}

} // namespace

void StartLoadingAnimation() {
  if (!gvIsXbox.value) {
    g_AnimationRegistered = false;
    return;
  }
  LoadLoadingIcon();
  SetEngineCallback(DrawLoadingAnimation, 4);
  g_AnimationRegistered = true;
}

void StopLoadingAnimation() {
  if (!g_AnimationRegistered) return;
  // The callback is cleared before the icon is freed, so no draw can be called in between with a
  // dangling icon.
  SetEngineCallback(nullptr, 4);
  FreeLoadingIcon();
  g_AnimationRegistered = false;
}

bool IsLoadingAnimationOn() { return g_AnimationRegistered; }

bool DrawLoadingTip() {
  CSprite2D tabs(kTabs, nullptr, 3, kTabsFlags);
  char text[1024];
  StrCopy(text, gvLoadMsgString.Str(), sizeof text);
  char* lines[16];
  const int n = WrapText(text, lines, 500, 16, "Horatio");
  tabs.Color = 0xA4D7E7FF;
  // The box always ends at y 420 and grows upwards by 22 per line. With two lines it spans 354 to
  // 420, the lines print at 376 and 398, and the loading word stands above the box at 328.
  DrawSpriteBox(&tabs, 1, 52, 420.0f - (n + 1) * 22, 536, (n + 1) * 22.0f);
  if (fntHoratio) {
    for (int i = 0; i < n; ++i)
      fntHoratio->PrintAlignedColorShadow(320, 420.0f - (n - i) * 22, 4, kTextColor, "%s", lines[i]);
    fntHoratio->PrintAlignedColorShadow(54, 394.0f - (n + 1) * 22, 0, kTextColor, "%s", LoadingWord());
  }
  return true;
}

bool DrawLoadingAnimation() {
  const int drawn = g_AnimationFrames++;
  // The first two draws both restart the clock, so the animation time counts from the second one.
  if (drawn <= 1) g_AnimationStart = Clock();
  const float t = float(Clock() - g_AnimationStart);
  Check(fntHoratio);
  CSprite2D tabs(kTabs, nullptr, 6, kTabsFlags);
  char text[256];
  StrCopy(text, LoadingWord(), sizeof text);
  float w = 0, h = 0;
  fntHoratio->GetTextSize(&w, &h, 320, 408, "%s", text);
  // The backing box is painted only in the first two draws. It is centred on (320, 402): a word of
  // 100 x 20 gets a box of 130 x 75 starting at (255, 364.5).
  if (drawn <= 1) {
    tabs.Color = 0xA46B737F;
    DrawSpriteBox(&tabs, 1, 320 - (w + 30) / 2, 402 - (h + 55) / 2, w + 30, h + 55);
  }
  // The left edge comes from the width of the whole word, so the line does not shift as its last
  // characters appear.
  const float left = 320 - w / 2;
  // Four copies in colour 0, each one unit off diagonally, go under the coloured line, so they
  // must be printed first.
  for (const float dx : {-1.0f, 1.0f})
    for (const float y : {407.0f, 409.0f}) fntHoratio->PrintAlignedColor(left + dx, y, 0, 0, "%s", text);
  fntHoratio->PrintAlignedColor(left, 408, 0, kTextColor, "%s", AnimatedLoadingText(text, t).c_str());
  if (g_LoadingIcon) {
    const Vector2 corners[4] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
    float positions[8];
    for (int i = 0; i < 4; ++i) {
      // The elapsed seconds serve as radians, so a full turn takes about 6.3 seconds.
      const Vector2 p = Rotate2D(corners[i], t);
      positions[2 * i] = p.x + 320;
      positions[2 * i + 1] = p.y + 390;
    }
    static const float texCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const D3DCOLOR colors[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    g_LoadingIcon->DrawPrimitive(positions, texCoords, colors, 4, D3DPT_TRIANGLEFAN);
  }
  return true;
}

std::string AnimatedLoadingText(const char* text, double seconds) {
  std::string shown = text ? text : "";
  // A shorter text is returned whole; otherwise size() - 3 would wrap around.
  if (shown.size() < 3) return shown;
  // For "Loading..." at 0.4 s, k is 1 and 8 characters show; at 1.4 s, k is 4, is capped to 3, and
  // all 10 show.
  int k = static_cast<int>(seconds * 3) % 5;
  size_t end = shown.size() - 3 + static_cast<size_t>(k < 3 ? k : 3);
  return shown.substr(0, end);
}
