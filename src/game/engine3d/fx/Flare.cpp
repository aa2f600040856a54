/*
 * Shows a glow at a model node's place on screen and fades it as it comes into and goes out of
 * sight. The drawing step works out sight, position, fade and colour, stores them in the flare and
 * its graphic, and queues the flare; RenderQueued later sizes the quad and draws it. The graphic
 * has to exist before the first drawing step, which checks for it. The fade carries over from one
 * step to the next.
 */
#include "game/engine3d/fx/Flare.h"

#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/core/EngineSettings.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderQueues.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/screen/DebugDraw.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/GVar.h"
#include "game/global/Random.h"
#include "platform/device/Device.h"

#include <algorithm>

GVarInt gvR_SkipFlares("R_SkipFlares", 0, 1, "Disable flares rendering (0/1)");
GVarInt gvR_ShowFlaresInfo("R_ShowFlaresInfo", 0, 0, "Show flares debug info (0/1)");

namespace {

// Line-of-sight tests run at most this often per flare.
constexpr unsigned kTestPeriodMs = 50;
// Flare sizes are given for a screen of this size.
constexpr float kFlareScreenWidth = 800.0f, kFlareScreenHeight = 600.0f;

} // namespace

Flare::Flare() : ObjBase3D(kClase) { width = height = LevelSettings().flares.defaultSize; }

Flare::~Flare() { ReleaseGraphic(); }

void Flare::ReleaseGraphic() {
  if (!graphic) return;
  // The flare's material leaves the engine's list with it, as a scene's own
  // materials leave with the scene; the list may have been emptied first.
  CMaterial* m = graphic->Mat;
  // Detached before the graphic is destroyed, so that the material is deleted in one place, below,
  // and only if the list hands it back.
  graphic->Mat = nullptr;
  graphic.reset();
  if (!m) return;
  MatLog(nullptr, -1);
  if (CMaterial* own = ListaMat.extraer(m, false)) delete own;
}

void Flare::CreateGraphic(const char* image, const char* opacity, int orig, int dest, unsigned char alpha) {
  ReleaseGraphic();
  graphic = std::make_unique<Grafico2D>();
  graphic->SetMaterial(image, opacity, orig, dest, alpha, GRF2D_OWN_MATERIAL);
  graphic->Centered = 1;
  graphic->UnitSize = 1;
}

void Flare::Render(Direct3DDevice8*, NodoR* nodoR) {
  ENG_CHECK(graphic);
  ENG_CHECK(nodo);
  if (EngineFileSettings().sobredib || gvR_SkipFlares.value) return;
  const FlareSettings& settings = LevelSettings().flares;
  const float now = EngineTime.timeMs;
  const float dt = (now - static_cast<float>(lastUpdate)) * 0.001f;
  lastUpdate = static_cast<unsigned>(now);
  const Vector3 p{nodo->world.m[3][0], nodo->world.m[3][1], nodo->world.m[3][2]};
  const Vector3& camera = RenderGetCameraPos();
  if (static_cast<float>(testTime + kTestPeriodMs) < now) {
    // Without a running world nothing can be in the way.
    clear = 1;
    if (RunningWorldFloor() && check_line_world(&p, &camera, nullptr, 0, nullptr)) clear = 0;
    // Up to 7 ms of random delay spreads the line tests of flares that started together over
    // different frames.
    testTime = static_cast<unsigned>(now) + static_cast<unsigned>(Random15() & 7);
  }
  visible = clear;
  Matrix4 viewProj;
  matrix_multiply(viewProj, RenderGetView(), RenderGetProjection());
  Vector3 s;
  // A point outside this depth range ends the step with the fade held as it was, while one off the
  // sides only counts as unseen and fades out.
  if (!viewProj.TransformPointProjected(p, s) || s.z < 0.02f || s.z > 1) {
    visible = 0;
    return;
  }
  if (s.x < -1 || s.x > 1 || s.y < -1 || s.y > 1) visible = 0;
  D3DVIEWPORT8 vp{};
  if (_pd3dDevice) _pd3dDevice->GetViewport(&vp);
  graphic->PosX = static_cast<float>(vp.X) + (1 + s.x) * static_cast<float>(vp.Width) * 0.5f;
  graphic->PosY = static_cast<float>(vp.Y) + (1 - s.y) * static_cast<float>(vp.Height) * 0.5f;
  if (settings.distanceAttenuation) {
    Vector3 d;
    d.Sub(camera, position);
    if (d.Length() > settings.attenuationEnd) visible = 0;
  }
  float f = fade;
  if (visible) {
    f += dt;
  } else {
    const float rate = clear ? 1.0f : settings.fadeOut;
    // From 0.2 up the fade shrinks by a share of itself, below that by a steady 0.2 * rate a
    // second. The two slopes meet at 0.2, and the steady part lets the fade reach zero.
    if (f >= 0.2f)
      f *= 1 - rate * dt;
    else
      f -= rate * dt * 0.2f;
  }
  fade = std::clamp(intensity * f, 0.0f, 1.0f);
  if (fade <= 0.01f) return;
  if (settings.showInfo || gvR_ShowFlaresInfo.value) gdi_printf_rel(0, 16, "transp: %f  '%s'", fade, nodo->Name());
  const CMaterial* m = graphic->Mat;
  const int a = m ? std::clamp(static_cast<int>(static_cast<float>(m->params.diffuse.a) * fade), 0, 255) : 0;
  const unsigned byte = static_cast<unsigned>(a);
  // With a source factor of ONE the alpha does not dim the quad, so the level goes into all four
  // bytes: 127 gives 0x7F7F7F7F. Other blends get white with the level as alpha, 0x7FFFFFFF.
  color = (m && m->params.orig == D3DBLEND_ONE) ? byte * 0x01010101u : (byte << 24) | 0xFFFFFFu;
  queue_obj_base3d(this, nodoR);
}

void Flare::RenderQueued(Flare* flare) {
  Grafico2D* g = flare->graphic.get();
  if (!g) return;
  g->Color = flare->color;
  g->SizeX = flare->width * static_cast<float>(obt_ancho_render()) / kFlareScreenWidth;
  g->SizeY = flare->height * static_cast<float>(obt_alto_render()) / kFlareScreenHeight;
  g->Render();
}
