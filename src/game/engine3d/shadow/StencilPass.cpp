/*
 * Darkens the shadowed parts of a scene that is already drawn. StencilRender counts the volumes,
 * then redraws through the map callback if one is set and through the model list otherwise. Both
 * paths first redraw with the group lights off, then turn the stencil off and draw the nodes
 * picked by NODO_NO_RCVSHADOWS. The steps steer the drawing through shared state (RenderFilter,
 * StencilPass, the lights), so their order matters.
 */
#include "game/engine3d/shadow/StencilPass.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/screen/EngineFonts.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

namespace {

// Particle systems, 3D sprites and flares; and every other class.
constexpr unsigned kLateClasses = 0xA70000E0u;
// The exact complement of kLateClasses: a class bit moved in one must be moved in the other.
constexpr unsigned kAllButLateClasses = 0x58FFFF1Fu;

void SetFlagFilter(unsigned char wanted) {
  RenderFilter.flagMask = NODO_NO_RCVSHADOWS;
  RenderFilter.mode = wanted;
}

void DrawModels() {
  render_model_list();
  RenderFlush();
}

void StencilOff() { _pd3dDevice->SetRenderState(D3DRS_STENCILENABLE, 0); }

// The shadowed redraw only reaches pixels whose count a volume raised: with
// no volume drawn since the frame's clear every count is 0, and the redraw
// would rasterise the map (and models) once more to change nothing.
bool VolumesDrawn() { return num_segs > 0 || num_tri_inv > 0; }

// The callback is dropped at the end, so it must be set again before each StencilRender that
// should take this path. StencilPass is 2 during the shadowed redraw, 3 for the nodes without
// shadows and 1 afterwards.
void RedrawWithMap() {
  if (VolumesDrawn()) {
    StencilPass = 2;
    StencilSetGroupLights(false);
    StencilMapCallback();
    if (gvR_StencilSelf.value) render_model_list();
    RenderFlush();
    StencilSetGroupLights(true);
  }
  StencilOff();
  StencilPass = 3;
  SetFlagFilter(1);
  StencilMapCallback();
  DrawModels();
  SetFlagFilter(0);
  StencilPass = 1;
  StencilMapCallback = nullptr;
}

void RedrawModels() {
  if (VolumesDrawn()) {
    StencilSetGroupLights(false);
    DrawModels();
    StencilSetGroupLights(true);
  }
  StencilOff();
  SetFlagFilter(1);
  DrawModels();
  SetFlagFilter(0);
  // The mask names the classes to skip, so this draws the late ones; StencilRender then sets
  // kLateClasses, which keeps them out of ordinary drawing.
  RenderFilter.classMask = kAllButLateClasses;
  DrawModels();
}

void PrintCounters() {
  if (gvR_ShowInfo.value == 2 && gFntComic14) {
    font_print_plain(gFntComic14, 10, 120, "grupos: %d", nStencilBlock);
    font_print_plain(gFntComic14, 10, 140, "segs: %d", num_segs);
    font_print_plain(gFntComic14, 10, 160, "inv: %d", num_tri_inv);
  }
  if (gvR_ShowStencil.value != 0 && gFntTerm8) {
    const float frequency = tsc_cpu_frequency(false);
    const float delta = EngineTime.frameDelta;
    for (int counter = 5; counter <= 6; ++counter) {
      // Ticks over frequency give seconds: 0.002 s in a 0.02 s frame prints as 2 ms and 10%.
      const float s = frequency > 0 ? float(tsc_counter_average(counter, 20)) / frequency : 0.0f;
      font_print_plain(gFntTerm8, 10, counter == 5 ? 180.0f : 190.0f, "tsc(%d): %f ms  %f%%", counter, s * 1000,
                       delta > 0 ? s / delta * 100 : 0.0f);
    }
  }
}

} // namespace

void StencilSetGroupLights(bool on) {
  for (int g = 0; g < nStencilBlock; ++g) {
    CheckText(gStencilBlock[g].Light, "gStencilBlock[grupo].Light");
    gStencilBlock[g].Light->SetActive(on);
  }
}

void StencilRender() {
  if (bEngineDedicated) return;
  StencilBeginCapture(false);
  // The variable acts as a push button: it is zeroed at once, so one setting flips the shadows
  // once.
  if (gvR_StencilTog.value != 0) {
    gvR_StencilTog.value = 0;
    StencilEnable(!bSombrasStencil);
  }
  if (!bSombrasStencil) return;
  StencilCountVolumes();
  CheckText(!bSombrasStencilCapturar, "!bSombrasStencilCapturar");
  if (StencilMapCallback)
    RedrawWithMap();
  else
    RedrawModels();
  RenderFilter.classMask = kLateClasses;
  StencilOff();
  CheckText(!bSombrasStencilCapturar, "!bSombrasStencilCapturar");
  PrintCounters();
  // Comes last because VolumesDrawn and PrintCounters still need this frame's counts.
  StencilClearVolumes();
  StencilSetLight(nullptr);
}
