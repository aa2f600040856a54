/*
 * Puts single images on the whole back buffer and blocks until their fades and hold are over.
 * ShowSplashImage resolves a name, loads the file into a temporary texture and presents it; the
 * start, end, reset and loading functions call it with fixed arguments. The last name and the time
 * it was shown are kept, so that a later call with an empty name can fade out the same picture and
 * count the loading time towards its hold. While bDrawProgressBar is set, DrawProgressBar(-1)
 * counts loading steps until ProgressBarCount finishes the bar.
 */
#include "game/engine3d/frame/SplashScreens.h"

#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/frame/EngineGVars.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/frame/SkipKeys.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EngineFileText.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "platform/Clock.h"
#include "platform/device/D3DX.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cstring>

bool bDrawProgressBar = false;

namespace {

char g_lastScreen[kMaxPath] = "";
uint32_t g_lastShownMs = 0;
// One number shared by all prefixes, handed to the next pick as the one to avoid.
int g_lastNumber = -1;
int g_progressSteps = 0;
LevelNamesSource g_levelNames = nullptr;


// One frame of the image over the whole screen in a grey level.
void DrawImageFrame(Direct3DTexture8* texture, int grey) {
  Direct3DDevice8* device = AppDevice();
  if (!device) return;
  grey = std::clamp(grey, 0, 255);
  D3DCOLOR colour = D3DCOLOR_ARGB(255, grey, grey, grey);
  static const float kWhole[4] = {0, 0, 1, 1};
  if (SUCCEEDED(device->BeginScene())) {
    RenderDrawScreenRect(kWhole, colour, colour, texture);
    device->EndScene();
  }
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

// Blocks for gvSplashScreenFade milliseconds. With 1000, a fade-in is at grey 63 after 250 ms (255
// * 250 / 1000) and a fade-out at 192. A length of zero or less draws nothing.
void Fade(Direct3DTexture8* texture, bool in) {
  int length = gvSplashScreenFade.value;
  uint32_t start = TickCountMs();
  for (;;) {
    uint32_t elapsed = TickCountMs() - start;
    if (int(elapsed) >= length) break;
    int grey = int(255 * elapsed / std::max(length, 1));
    DrawImageFrame(texture, in ? grey : 255 - grey);
    FixedClockFrame();
  }
}

void NamePart(const char* path, char* out, int size) {
  const char* slash = std::max(std::strrchr(path, '/'), std::strrchr(path, '\\'));
  StrCopy(out, slash ? slash + 1 : path, size);
}

// The screen "<prefix><two digits>.dds"; the prefix holds level names, text
// of scripts and data, and is never a format.
void NumberedName(char* out, int size, const char* prefix, int number) {
  StrFormat(out, size, "%s%02d.dds", prefix, number);
}

// Numbered screens of a prefix: how many exist from 00 on.
int CountNumbered(const char* prefix) {
  // Stops at the first gap: with 00, 01 and 03 present the count is 2. Numbers above 98 are not
  // looked for.
  int count = 0;
  while (count < 99) {
    char name[kMaxPath];
    NumberedName(name, sizeof name, prefix, count);
    if (!EngineFileExists(name)) break;
    ++count;
  }
  return count;
}

// The buffer is written only on success, so after false the caller can try its next prefix.
bool PickNumbered(const char* prefix, char* buffer, int size) {
  int count = CountNumbered(prefix);
  if (count == 0) return false;
  g_lastNumber = random_int_except(0, count - 1, g_lastNumber, 10);
  NumberedName(buffer, size, prefix, g_lastNumber);
  return true;
}

} // namespace

// With a reference of 400, step 100 gives 25, step 1 gives 0 raised to 2, and step 500 gives 125
// held at 98. A full bar is thus left to ProgressBarCount.
int ProgressBarPercent(int steps, int reference) {
  return std::clamp(steps * 100 / std::max(reference, 1), 2, 98);
}

// True at steps 1, 9, 17 and so on, which spares the other steps a Present.
bool ProgressBarStepDraws(int steps) { return steps % 8 == 1; }

void SetLoadingLevelNames(LevelNamesSource source) { g_levelNames = source; }
void ResetProgressSteps() { g_progressSteps = 0; }
int ProgressStepCount() { return g_progressSteps; }

// Goes from the most specific name to the general one: between levels a/L1 and a/L2 it looks for
// L1_L2_00.dds onwards, then L2_00.dds onwards, and else takes Default.dds without checking that
// it exists. A missing source or null name counts as empty.
void GetLoadingScreenName(char* buffer, int size) {
  LevelNames names = g_levelNames ? g_levelNames() : LevelNames{"", ""};
  char current[kMaxPath], next[kMaxPath], prefix[kMaxPath * 2];
  NamePart(names.current ? names.current : "", current, sizeof current);
  NamePart(names.next ? names.next : "", next, sizeof next);
  StrFormat(prefix, sizeof prefix, "2D/Loading/%s_%s_", current, next);
  if (PickNumbered(prefix, buffer, size)) return;
  StrFormat(prefix, sizeof prefix, "2D/Loading/%s_", next);
  if (PickNumbered(prefix, buffer, size)) return;
  StrCopy(buffer, "2D/Loading/Default.dds", size);
}

void ShowSplashImage(const char* name, bool fadeIn, int holdMs, bool fadeOut) {
  if (gvShowSplashScreen.value == 0 || bEngineDedicated || !AppDevice()) return;
  char file[kMaxPath];
  if (!name)
    GetLoadingScreenName(file, sizeof file);
  else if (!*name)
    StrCopy(file, g_lastScreen, sizeof file);
  else
    StrCopy(file, name, sizeof file);
  // Stored before the file is read, so the name of a missing file is remembered too.
  StrCopy(g_lastScreen, file, sizeof g_lastScreen);

  std::string data;
  if (!ReadEngineFile(file, data)) {
    LogNotice("WARN: SplashScreen not found: %s\n", file);
    return;
  }
  CEngineLog::System("SplashScreen: %s", file);
  Direct3DTexture8* texture = nullptr;
  HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(AppDevice(), data.data(), UINT(data.size()), D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                   D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture);
  if (FAILED(hr)) {
    CEngineLog::Error("SplashScreen: %s: %s", file, D3DXLastImageError());
    return;
  }
  if (fadeIn) Fade(texture, true);
  // The last step of a fade-in stays below 255, so these frames bring the picture to full
  // brightness, with or without a fade.
  for (int i = 0; i < 4; ++i) DrawImageFrame(texture, 255);
  uint32_t now = TickCountMs();
  // A repeated picture has been up since it was last shown: with a hold of 3000 and 2000 ms gone
  // by, 1000 ms remain, and after a longer load none.
  if (name && !*name) holdMs = std::max(0, holdMs - int(now - g_lastShownMs));
  g_lastShownMs = now;
  if (holdMs > 0) {
    SkipKeyDown();
    uint32_t start = TickCountMs();
    while (int(TickCountMs() - start) < holdMs && !SkipKeyDown()) SleepMilliseconds(10);
  }
  if (fadeOut) {
    Fade(texture, false);
    // The fade-out stops just short of black as well; this frame completes it.
    DrawImageFrame(texture, 0);
  }
  texture->Release();
}

void ShowStartScreens() {
  if (GVarIntValue("isDemo")) ShowSplashImage("2D/Loading/00LogoCorvane.dds", true, 4000, true);
  if (GVarIntValue("isDemo")) ShowSplashImage("2D/Loading/00LogoKQZ.dds", true, 4000, true);
  // With no hold and no fade-out, the picture stays up after the call until something else is
  // presented.
  ShowSplashImage("2D/Loading/00Legal.dds", true, 0, false);
}

void ShowEndScreens() {
  ShowSplashImage("2D/Loading/00Black.dds", false, 0, false);
  if (GVarIntValue("isDemo")) ShowSplashImage("2D/Loading/00Promo01.dds", true, 6000, true);
  if (GVarIntValue("isDemo")) ShowSplashImage("2D/Loading/00Promo02.dds", true, 20000, true);
}

void ShowResetScreen() { ShowSplashImage("2D/Loading/00Reset.dds", false, 0, false); }

void EndLoadingScreen() { ShowSplashImage("", false, 3000, true); }

void DrawProgressBar(int percent) {
  Direct3DDevice8* device = AppDevice();
  if (bDrawProgressBar && gvShowProgressBar.value) {
    if (percent == -1) {
      ++g_progressSteps;
      percent = ProgressBarPercent(g_progressSteps, gvProgressBar.value);
      // The step is already counted here, so skipped draws still move the bar on.
      if (!ProgressBarStepDraws(g_progressSteps)) return;
    }
    if (!device || !RenderIsInitialized()) return;
    int w = int(g_pD3DApp->m_d3dsdBackBuffer.Width), h = int(g_pD3DApp->m_d3dsdBackBuffer.Height);
    if (w <= 0 || h <= 0) return;
    // Positions are scaled from a 1280 x 1024 layout. At that size a full bar runs from x 116 to
    // 1164, and 50 percent ends at 116 + 1048 * 50 / 100 = 640.
    int left = 116 * w / 1280, fullRight = (1164 * w + 640) / 1280;
    int right = left + (fullRight - left) * percent / 100, top = 920 * h / 1024;
    float rect[4] = {float(left) / w, float(top) / h, float(right) / w, 0.90478516f};
    float t = percent / 100.0f;
    D3DCOLOR leftColour = 0xFFFFC800;
    D3DCOLOR rightColour = D3DCOLOR_ARGB(255, int(255 * (1 - t) + 200 * t), int(200 * (1 - t) + 255 * t), 0);
    if (SUCCEEDED(device->BeginScene())) {
      RenderDrawScreenRect(rect, leftColour, rightColour, nullptr);
      device->EndScene();
    }
    device->Present(nullptr, nullptr, nullptr, nullptr);
    return;
  }
  // Outside loading, or with the bar's GVar off, no step is counted and the loading callback, if
  // set, draws the frame instead.
  EngineCallback loadingFrame = GetEngineCallback(4);
  if (loadingFrame && device) DrawCallbackFrame(loadingFrame);
}

void ProgressBarCount() {
  // Must come before the flag is cleared, or DrawProgressBar would run the callback instead of
  // drawing the bar.
  DrawProgressBar(100);
  bDrawProgressBar = false;
  LogNotice("ProgressBarCount: %d (%d)\n", g_progressSteps, gvProgressBar.value);
}

// With one front and one back buffer that flip, both end up with the same picture: the first
// Present brings the old front to the back, where it is copied; the second shows it again, and the
// copy then fills the other buffer.
void KeepLastFrame() {
  Direct3DDevice8* device = AppDevice();
  if (!device) return;
  Direct3DSurface8 *back = nullptr, *image = nullptr;
  D3DSURFACE_DESC desc;
  if (FAILED(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) return;
  back->GetDesc(&desc);
  if (SUCCEEDED(device->CreateImageSurface(desc.Width, desc.Height, desc.Format, &image))) {
    device->Present(nullptr, nullptr, nullptr, nullptr);
    if (SUCCEEDED(device->CopyRects(back, nullptr, 0, image, nullptr))) {
      device->Present(nullptr, nullptr, nullptr, nullptr);
      device->CopyRects(image, nullptr, 0, back, nullptr);
    }
    image->Release();
  }
  back->Release();
}
