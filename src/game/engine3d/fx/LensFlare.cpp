/*
 * Draws chains of additive sprites across the screen for the lens flares that are switched on.
 * Switching one on or off enters it in or takes it out of a fixed list, and the frame's pass walks
 * that list with identity transforms, since the sprites are built directly in clip space. Each
 * flare projects its position, fades near the screen edge and behind obstacles, and then lays out
 * its preset row of sprites. The device objects must have been created first, or the pass draws
 * nothing.
 */
#include "game/engine3d/fx/LensFlare.h"

#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/fx/EffectVertex.h"
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/texture/MultiSprite.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "platform/device/Device.h"

#include <algorithm>

GVarInt gvR_LensFlare("R_LensFlare", 0, 1, "Render LensFlare (0/1)");

namespace {

constexpr char kAtlasFile[] = "BMP/LensFlare.bmp";

// One sprite of a layout: place on the axis from the flare (0) through the
// screen centre (1), atlas sprite, half width, colour and alpha factor.
struct FlareSprite {
  float t;
  int sprite;
  float size, r, g, b, alpha;
};

const FlareSprite kType0[] = {
    {0, 9, 0.32f, 1.0f, 1.0f, 1.0f, 0.18f},      {0, 1, 0.4f, 0.2f, 0.2f, 0.1f, 0.22f},
    {0, 6, 0.35f, 0.2f, 0.2f, 0.1f, 0.28f},      {0.25f, 7, 0.025f, 0.1f, 0.1f, 0.08f, 0.42f},
    {0.55f, 7, 0.03f, 0.3f, 0.3f, 0.24f, 0.38f}, {0.78f, 6, 0.015f, 0.5f, 0.5f, 0.4f, 0.48f},
    {0.72f, 5, 0.05f, 0.3f, 0.3f, 0.2f, 0.35f},  {0.92f, 7, 0.025f, 0.2f, 0.2f, 0.1f, 0.38f},
    {1.15f, 6, 0.025f, 0.5f, 0.5f, 0.4f, 0.6f},  {1.35f, 4, 0.25f, 0.2f, 0.2f, 0.1f, 0.3f},
};
const FlareSprite kType1[] = {
    {0, 6, 0.6f, 0.7f, 0.4f, 0.4f, 1.0f},        {0, 1, 0.25f, 1.0f, 1.0f, 1.0f, 1.0f},
    {0, 2, 0.2f, 0.3f, 0.1f, 0.0f, 1.0f},        {0.4f, 7, 0.2f, 0.07f, 0.07f, 0.1f, 1.0f},
    {0.32f, 7, 0.05f, 0.07f, 0.07f, 0.1f, 1.0f}, {0.46f, 7, 0.1f, 0.07f, 0.07f, 0.1f, 1.0f},
    {0.8f, 7, 0.06f, 0.3f, 0.2f, 0.13f, 1.0f},   {0.98f, 8, 0.01f, 0.5f, 1.0f, 0.5f, 1.0f},
    {1.15f, 6, 0.03f, 0.5f, 1.0f, 0.5f, 1.0f},   {1.3f, 5, 0.2f, 0.3f, 0.2f, 0.13f, 1.0f},
    {1.25f, 5, 0.1f, 0.3f, 0.2f, 0.13f, 0.7f},   {1.32f, 7, 0.05f, 0.3f, 0.2f, 0.13f, 0.7f},
    {1.38f, 7, 0.05f, 0.1f, 0.2f, 0.1f, 0.5f},   {1.5f, 4, 0.3f, 0.1f, 0.2f, 0.1f, 0.4f},
    {1.7f, 4, 0.5f, 0.1f, 0.2f, 0.1f, 0.4f},
};
const FlareSprite kType2[] = {
    {0, 9, 0.3f, 0.6f, 0.6f, 0.4f, 0.95f},      {0, 1, 0.125f, 1.0f, 1.0f, 1.0f, 0.95f},
    {0, 2, 0.1f, 0.2f, 0.2f, 0.1f, 0.95f},      {0.25f, 7, 0.025f, 0.1f, 0.1f, 0.08f, 0.9f},
    {0.55f, 7, 0.03f, 0.3f, 0.3f, 0.24f, 0.85f}, {0.78f, 6, 0.015f, 0.5f, 0.5f, 0.4f, 0.8f},
    {0.72f, 5, 0.05f, 0.3f, 0.3f, 0.2f, 0.7f},  {0.92f, 7, 0.025f, 0.2f, 0.2f, 0.1f, 0.5f},
    {1.35f, 4, 0.25f, 0.2f, 0.2f, 0.1f, 0.4f},
};
const FlareSprite kType3[] = {
    {0, 1, 0.75f, 0.6f, 0.9f, 1.0f, 0.75f},     {0, 10, 1.4f, 0.6f, 0.9f, 1.0f, 0.95f},
    {0.05f, 2, 0.25f, 0.1f, 0.2f, 0.2f, 0.25f}, {0.25f, 7, 0.025f, 0.08f, 0.1f, 0.1f, 0.9f},
    {0.55f, 7, 0.03f, 0.24f, 0.3f, 0.3f, 0.85f}, {0.78f, 6, 0.015f, 0.4f, 0.5f, 0.5f, 0.8f},
    {0.72f, 5, 0.05f, 0.2f, 0.3f, 0.3f, 0.7f},  {0.92f, 7, 0.025f, 0.1f, 0.2f, 0.2f, 0.5f},
    {1.35f, 4, 0.15f, 0.1f, 0.2f, 0.2f, 0.4f},
};

struct Layout {
  const FlareSprite* sprites;
  int count;
};
// Indexed by the flare's type; Draw turns away types outside the table before it gets here.
const Layout kLayouts[kLensFlareTypes] = {
    {kType0, int(std::size(kType0))},
    {kType1, int(std::size(kType1))},
    {kType2, int(std::size(kType2))},
    {kType3, int(std::size(kType3))},
};

// Slots 0 to gCount - 1 are filled without gaps, and each listed flare's IndiceRender is its own
// slot. The list does not own the flares; their destructor takes them out.
CLensFlare* gList[MAX_LENSFLARE_RENDER] = {};
int gCount = 0;
CMaterial* gMaterial = nullptr;
CMultiSprite* gAtlas = nullptr;
// The screen point and aspect of the lens flare being drawn.
float gScreenX = 0, gScreenY = 0, gAspect = 1;
int gSprites = 0;

uint32_t ClockMs() { return static_cast<uint32_t>(EngineTime.timeMs); }

// Truncates, so 0.5 gives 127. Values belong in 0 to 1: the mask keeps a larger one out of the
// neighbouring channels but wraps it, it does not clamp.
unsigned Byte(float v) { return static_cast<unsigned>(static_cast<int>(v * 255.0f)) & 0xFF; }

} // namespace

CLensFlare::~CLensFlare() { Deactivate(); }

// Does nothing when the state is unchanged, so a flare that found the list full must be switched
// off and on again to get another try. Taking the clock here keeps the time spent switched off out
// of the first fade step.
void CLensFlare::SetActive(bool on) {
  if ((active != 0) == on) return;
  active = on ? 1 : 0;
  lensflares_update_registration(this);
  if (on) lastTime = ClockMs();
}

void lensflares_update_registration(CLensFlare* f) {
  if (!f) return;
  if (f->active && f->IndiceRender < 0) {
    if (gCount >= MAX_LENSFLARE_RENDER) return;
    f->IndiceRender = gCount;
    gList[gCount++] = f;
  } else if (!f->active && f->IndiceRender >= 0) {
    const int i = f->IndiceRender;
    CheckText(i < MAX_LENSFLARE_RENDER, "indice < MAX_LENSFLARE_RENDER");
    CheckText(gCount <= MAX_LENSFLARE_RENDER, "nLensFlareRender <= MAX_LENSFLARE_RENDER");
    CheckText(gList[i] == f, "gLensFlareRender[ indice ] == lensflare");
    // The last entry fills the hole: with three listed, removing slot 1 moves slot 2 there and
    // corrects its index. The removed flare's own index is reset last, because when it is itself
    // the last entry the next line writes i back into it.
    gList[i] = gList[--gCount];
    gList[i]->IndiceRender = i;
    gList[gCount] = nullptr;
    f->IndiceRender = -1;
  }
}

// Empties the slots without touching the flares' own indices, so it belongs before any flare is
// registered.
void lensflares_init() {
  std::fill(std::begin(gList), std::end(gList), nullptr);
  gCount = 0;
}

// Each switch-off removes the last entry and lowers gCount, which ends the loop. With gMaterial
// null a later pass returns at once.
void lensflares_shutdown() {
  while (gCount > 0) gList[gCount - 1]->SetActive(false);
  // The material and the atlas go with the engine's materials and textures.
  gMaterial = nullptr;
  gAtlas = nullptr;
}

int lensflares_listed() { return gCount; }
CLensFlare* lensflares_listed_at(int index) { return index >= 0 && index < gCount ? gList[index] : nullptr; }
int lensflares_last_sprites() { return gSprites; }

void lensflares_create_device_objects() {
  CMaterial temp;
  temp.Nombre.Set(kAtlasFile);
  if (CMapaMat* map = temp.SetMapFile(MAPA_TEXTURA, kAtlasFile)) map->filter = 0;
  MaterialParams& p = temp.params;
  p.lighting = 0;
  p.orig = D3DBLEND_SRCALPHA;
  p.dest = D3DBLEND_ONE;
  p.dif_alpha = 1;
  p.zwrite = 0;
  // The quads lie at depth 0, so with this test they show wherever the stored depth is greater
  // than 0. Hiding behind walls is therefore left to the line test in Draw, not to the depth
  // buffer.
  p.zfunc = D3DCMP_LESS;
  gMaterial = share_material(&temp, true);
  if (_pd3dDevice) gMaterial->LoadTextures(_pd3dDevice);
  gAtlas = sprite_atlas_get(kAtlasFile);
  if (!gAtlas) CEngineLog::Error("ERROR: LensFlare: no sprite table for %s", kAtlasFile);
}

void lensflares_render() {
  gSprites = 0;
  if (!gvR_LensFlare.value || gCount == 0 || !gMaterial || !_pd3dDevice) return;
  MatLog(gMaterial, 0);
  Direct3DDevice8* d = _pd3dDevice;
  Matrix4 view, projection;
  // Both matrices are read back before identity replaces them: Draw needs them to project the
  // flares, and the device gets them back after the loop.
  d->GetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX*>(&view));
  d->GetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(&projection));
  const D3DMATRIX* identity = reinterpret_cast<const D3DMATRIX*>(&kIdentityMatrix);
  RenderSetWorld(kIdentityMatrix, false);
  d->SetTransform(D3DTS_VIEW, identity);
  d->SetTransform(D3DTS_PROJECTION, identity);
  d->SetVertexShader(kEffectVertexFvf);
  for (int i = 0; i < gCount; ++i) {
    CLensFlare* f = gList[i];
    CheckText(f->IndiceRender == i, "lensflare->IndiceRender == i");
    if (f->active) f->Draw(view, projection);
  }
  d->SetTransform(D3DTS_VIEW, reinterpret_cast<const D3DMATRIX*>(&view));
  d->SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(&projection));
}

void CLensFlare::Draw(const Matrix4& view, const Matrix4& projection) {
  // Without a running world there is no camera to see the flare from.
  visibility = 0;
  const Camara* camera = RunningWorldCamera();
  if (!camera) return;
  Matrix4 eye = view;
  // Without the translation only the camera's rotation counts, so a directional flare stays in the
  // same direction however far the camera moves.
  if (directional) eye.m[3][0] = eye.m[3][1] = eye.m[3][2] = 0;
  Vector3 c;
  transform_coord(c, position, eye);
  // Tested before the perspective divide, which would mirror a point behind the camera onto the
  // screen.
  if (c.z < camera->nearRange) return;
  Vector3 s;
  if (!projection.TransformPointProjected(c, s)) return;
  screen[0] = s.x;
  screen[1] = s.y;
  const float b = edgeBand;
  // Beyond the edge the factor falls to 0 across the band: with a band of 0.2, x = 1.1 leaves 0.5.
  // The shortfalls of both axes add up, and a sum of 0 or less is caught further down. A band of 0
  // returns here for any point off the screen, so the divisions below are not reached.
  if (s.x < -1 - b || s.x > 1 + b || s.y < -1 - b || s.y > 1 + b) return;
  float k = 1;
  if (s.x < -1) k = 1 + (s.x + 1) / b;
  if (s.x > 1) k -= (s.x - 1) / b;
  if (s.y < -1) k += (s.y + 1) / b;
  if (s.y > 1) k -= (s.y - 1) / b;
  if (occlusionPeriod > 0) {
    const uint32_t now = ClockMs();
    const float dt = static_cast<float>(now - lastTime) * 0.001f;
    lastTime = now;
    countdown -= dt;
    // The countdown starts at 0, so the first step tests at once. The period is also the length of
    // a full fade: at 0.5 seconds, a step of 0.1 seconds moves the fade by 0.2 towards the last
    // result.
    if (countdown <= 0) {
      countdown = occlusionPeriod;
      const Vector3& from = RenderGetCameraPos();
      Vector3 to = position;
      // A directional position is an offset from the camera, so the line's end is found by adding
      // the camera's place.
      if (directional) to.AddTo(from);
      clear = 1;
      if (RunningWorldFloor() && check_line_world(&from, &to, nullptr, 0, &hitRef)) clear = 0;
    }
    fade = std::clamp(fade + (clear ? dt : -dt) / occlusionPeriod, 0.0f, 1.0f);
    k *= fade;
  }
  k *= intensity;
  if (k <= 0 || type < 0 || type >= kLensFlareTypes) return;
  visibility = k;
  gScreenX = s.x;
  gScreenY = s.y;
  gAspect = camera->aspect1;
  const Layout& layout = kLayouts[type];
  for (int i = 0; i < layout.count; ++i) {
    const FlareSprite& sp = layout.sprites[i];
    DrawSprite(sp.t, sp.sprite, sp.size, sp.r, sp.g, sp.b, sp.alpha * k);
  }
}

void CLensFlare::DrawSprite(float t, int sprite, float size, float r, float g, float b, float alpha) {
  // An atlas without the sprite leaves it out rather than ending the program.
  if (!gAtlas || sprite >= gAtlas->Count()) return;
  float texMin[2], texMax[2];
  gAtlas->GetSpriteMinMax(sprite, texMin, texMax);
  // The screen centre is the origin, so scaling by 1 - t moves along the axis: for a flare at x =
  // 0.8, t = 0.25 gives 0.6 and t = 1.35 gives -0.28, on the far side.
  const float cx = (1 - t) * gScreenX, cy = (1 - t) * gScreenY;
  // Half sizes in clip units, where the screen is 2 wide: 0.1 makes a quad a tenth of the screen's
  // width. The height is corrected by the camera's aspect.
  const float hw = size * scale, hh = size * scale * gAspect;
  const D3DCOLOR colour = (Byte(alpha) << 24) | (Byte(r) << 16) | (Byte(g) << 8) | Byte(b);
  const EffectVertex v[4] = {
      {{cx - hw, cy - hh, 0}, colour, {texMin[0], texMin[1]}},
      {{cx - hw, cy + hh, 0}, colour, {texMin[0], texMax[1]}},
      {{cx + hw, cy - hh, 0}, colour, {texMax[0], texMin[1]}},
      {{cx + hw, cy + hh, 0}, colour, {texMax[0], texMax[1]}},
  };
  _pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(EffectVertex));
  ++gSprites;
}
