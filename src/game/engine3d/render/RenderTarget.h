#pragma once

// Rendering into named targets instead of the back buffer: "Scene" takes the
// 3D scene of a frame so that the full-screen post effects can process it
// (and carries the split-screen composition), "NewsPanel" is a square texture
// that news-panel materials show in the world, "Credits" the texture the
// credits draw their glowing text into. One target is open at a time.

#include "platform/device/D3DTypes.h"

class Direct3DBaseTexture8;
class Direct3DSurface8;

// Target numbers: 0 none open, 1 "Scene", 2 "NewsPanel", 3 "Credits".
enum RenderTargetNumber { kRenderTargetNone = 0, kRenderTargetScene = 1, kRenderTargetNewsPanel = 2,
                          kRenderTargetCredits = 3 };

// The number of a target name (exact case); null answers the open target. Any
// other name is a fatal error.
int RenderTargetFind(const char* name);
// Opens the target. True: drawing now goes into it; false: it still goes to
// the back buffer. Either way the target counts as open until its end.
bool RenderTargetBegin(const char* name);
// Closes the open target (null: whichever it is), which for "Scene" runs the
// post effects into the back buffer. Closing another target is fatal.
bool RenderTargetEnd(const char* name);
// The colour "Scene" is cleared to this frame. A black scene that nothing was
// drawn into runs no effect that would keep it black: the back buffer is
// cleared instead.
void RenderTargetSceneBackground(D3DCOLOR colour);

// Made at the end of every device set-up, released with the device objects.
void InitRenderTargets();
void ReleaseRenderTargets();

// What the engine above the renderer draws and saves for it: the distortion
// geometry of a frame (models in the distortion pass, distortion trails) and
// a screenshot of a self-test's read-back image.
struct RenderTargetHooks {
  void (*drawDistortionGeometry)() = nullptr;
  bool (*saveScreenshot)(Direct3DSurface8* image) = nullptr;
};
void SetRenderTargetHooks(const RenderTargetHooks& hooks);

// Draws a texture over the part of the device viewport that the fractions
// (left, top, right, bottom) cover, point-sampled.
void RenderTargetDrawQuad(const float fractions[4], D3DCOLOR colour, Direct3DBaseTexture8* texture);
// Whether pixel (x, y) of two locked images has the same blue, green and red
// bytes: exactly for tolerance <= 0, else within the tolerance each.
bool RenderTargetComparePixel(int pitchA, const void* bitsA, int pitchB, const void* bitsB, int bytesPerPixel, int x,
                              int y, int tolerance);
// The power-of-two size a screen-sized copy takes: 256, 512 or 1024.
int RenderTargetPow2Size(int n);
