/*
 * Keeps the global light list and turns each light's settings into a Direct3D light. A new light
 * takes a device index and joins the active list; Update then rebuilds its device light from the
 * node, applies the console variables and tests visibility. The result goes to UpdateD3D, which
 * keeps the count and sends the data. EnableD3D does the actual switching, called from there or,
 * with deferred activation, by the light choice. act_D3D says that a light is in use, ena_D3D what
 * was last asked of the device, and a light must have the first before it can get the second.
 */
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/scene/Luz.h"

#include "game/engine3d/collision/SectorRef.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/LightGVars.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "platform/device/Device.h"

#include <cmath>

namespace {

constexpr char kLightBlockId[] = "LUZ";
constexpr int kLightBlockVersion = 1;

// The global light list.
struct LightList {
  // Slots 0 to nLuces - 1 are filled without gaps, and the light in slot i has ind_lista == i.
  Luz* active[MAX_LUCES] = {};
  int nLuces = 0;
  // Counts the constructed lights, inactive ones included.
  int total = 0;
  int nextIndex = 0;
  // Counts the lights with act_D3D set; only UpdateD3D changes it.
  int enabled = 0;
};
LightList g_lights;

Vector3 WorldPosition(const Nodo3D* n) { return {n->world.m[3][0], n->world.m[3][1], n->world.m[3][2]}; }

void Scale(D3DCOLORVALUE& c, float k) {
  c.r *= k;
  c.g *= k;
  c.b *= k;
  c.a *= k;
}

} // namespace

int lights_count() { return g_lights.total; }
int lights_active_count() { return g_lights.nLuces; }
int lights_d3d_count() { return g_lights.enabled; }
// Does no range check: i must be from 0 to lights_active_count() - 1.
Luz* lights_active(int i) { return g_lights.active[i]; }

// The index and the device light must be ready before SetActive, which may send both to the device
// at once.
Luz::Luz() : Obj3D(kClase) {
  deviceIndex = g_lights.nextIndex++ + kFirstLightSlot;
  BuildD3DLight(d3d);
  SetActive(true);
  ++g_lights.total;
}

Luz::~Luz() {
  SetNode(nullptr);
  SetTarget(nullptr);
  SetActive(false);
  Check(g_lights.total > 0);
  // Device indices are not reused while any light exists, so two living lights cannot share one.
  // Numbering restarts only when the last light is gone.
  if (--g_lights.total == 0) {
    g_lights.nextIndex = 0;
    CEngineLog::Info("Global light index reset");
  }
}

void Luz::SetNode(Nodo3D* node) { move_node_ref(&nodo, node, "!nodo || nodo->Refs > 1"); }

void Luz::SetTarget(Nodo3D* node) {
  move_node_ref(&nodo_objetivo, node, "!nodo_objetivo || nodo_objetivo->Refs > 1");
}

const char* Luz::NodeName() const { return nodo && nodo->Nombre.Get() ? nodo->Nombre.Get() : "(null)"; }

const char* Luz::KindName() const {
  switch (kind) {
  case LUZ_OMNI: return "omni";
  case LUZ_FOCO: return "foco";
  case LUZ_DIREC: return "direc";
  default: eng_assert_fail("0", __FILE__, __LINE__);
  }
}

// Adds the light at the end of the list or takes it out, and returns the former state so that a
// caller can restore it. A repeated call with the same state changes nothing.
bool Luz::SetActive(bool on) {
  const bool was = activa != 0;
  if (on && !was) {
    activa = 1;
    ind_lista = g_lights.nLuces;
    ENG_CHECK(g_lights.nLuces < MAX_LUCES);
    g_lights.active[g_lights.nLuces++] = this;
    UpdateD3D(false);
  } else if (!on && was) {
    ENG_CHECK(ind_lista < MAX_LUCES);
    // The last light fills the gap: removing A from A, B, C leaves C, B. When the light is itself
    // the last one it is written back to its own slot, which is why the slot is cleared and
    // ind_lista set to -1 only afterwards.
    Luz* last = g_lights.active[--g_lights.nLuces];
    g_lights.active[ind_lista] = last;
    last->ind_lista = ind_lista;
    g_lights.active[g_lights.nLuces] = nullptr;
    activa = 0;
    ind_lista = -1;
    UpdateD3D(false);
  }
  return was;
}

// Fills the structure from the light's own fields alone. Position and direction are therefore not
// yet moved by the node; Update replaces them.
void Luz::BuildD3DLight(D3DLIGHT8& out) const {
  out = D3DLIGHT8{};
  switch (kind) {
  case LUZ_OMNI: out.Type = D3DLIGHT_POINT; break;
  case LUZ_FOCO: out.Type = D3DLIGHT_SPOT; break;
  case LUZ_DIREC: out.Type = D3DLIGHT_DIRECTIONAL; break;
  default: eng_assert_fail("0", __FILE__, __LINE__);
  }
  // Colour bytes run to 255, so a byte of 255 with intensity 1 gives 1.0, and a higher intensity
  // goes beyond it.
  const float c = intensity / 255.0f;
  out.Diffuse = {color[0] * c, color[1] * c, color[2] * c, color[3] * c};
  out.Specular = out.Diffuse;
  out.Ambient = {0, 0, 0, 1};
  out.Position = {position.x, position.y, position.z};
  out.Direction = {direction.x, direction.y, direction.z};
  out.Range = attenEnd != 0.0f ? attenEnd : kUnlimitedRange;
  out.Falloff = 1.0f;
  out.Attenuation0 = 1.0f;
  out.Attenuation1 = 0.0f;
  // At attenEnd the divisor is 1 plus the factor, whatever the range. With factor 5 and attenEnd
  // 10 the term is 0.05, and at distance 10 the light is down to 1 / (1 + 5), a sixth.
  out.Attenuation2 = attenEnd != 0.0f ? gvR_LightAtten.value / (attenEnd * attenEnd) : 0.0f;
  out.Theta = hotspot * static_cast<float>(kDegToRad);
  out.Phi = falloff * static_cast<float>(kDegToRad);
}

// Changes the values in place, so it must follow a fresh BuildD3DLight; a second pass would apply
// the multipliers twice.
void Luz::ApplyLightSettings(D3DLIGHT8& l) const {
  if (gvR_LightAtten2.value && attenEnd != 0.0f) {
    // This mode takes the intensity out of the colour and puts it into the constant attenuation:
    // intensity 2 with both multipliers at 1 makes Attenuation0 0.5.
    Scale(l.Diffuse, 1.0f / intensity);
    l.Attenuation0 = l.Attenuation0 / (multiplier * intensity * gvR_LightMult2.value);
  } else {
    Scale(l.Diffuse, gvR_LightMult.value * multiplier);
  }
  const float gamma = gvR_LightGamma.value;
  // A gamma of 2 raises a channel of 0.25 to 0.5. Alpha is left alone.
  if (gamma != 1.0f) {
    l.Diffuse.r = std::pow(l.Diffuse.r, 1.0f / gamma);
    l.Diffuse.g = std::pow(l.Diffuse.g, 1.0f / gamma);
    l.Diffuse.b = std::pow(l.Diffuse.b, 1.0f / gamma);
  }
  const float d = gvR_LightDesat.value;
  if (d != 0.0f) {
    // The three weights add up to 1, so a grey light keeps its value. A d of 1 removes the colour
    // completely.
    const float grey = 0.11f * l.Diffuse.b + 0.3f * l.Diffuse.r + 0.59f * l.Diffuse.g;
    l.Diffuse.r = grey * d + l.Diffuse.r * (1 - d);
    l.Diffuse.g = grey * d + l.Diffuse.g * (1 - d);
    l.Diffuse.b = grey * d + l.Diffuse.b * (1 - d);
  }
  // Copied again because the specular colour set in BuildD3DLight lacks the changes made above.
  l.Specular = l.Diffuse;
  const float a = gvR_LightAmbient.value;
  l.Ambient = {a, a, a, 1.0f};
}

void Luz::Update(NodoR*) {
  if (!activa) return;
  BuildD3DLight(d3d);
  if (nodo) {
    const Vector3 at = WorldPosition(nodo);
    d3d.Position = {at.x, at.y, at.z};
    if (kind != LUZ_OMNI) {
      Vector3 dir;
      // A target node, when in use, overrides the stored direction: the light then points from its
      // node to the target. Otherwise the stored direction is turned by the node's matrix.
      if (nodo_objetivo && gvR_LightTarget.value)
        dir.Sub(WorldPosition(nodo_objetivo), at);
      else
        transform_normal(dir, direction, nodo->world);
      d3d.Direction = {dir.x, dir.y, dir.z};
    }
  }
  ApplyLightSettings(d3d);
  bool visible = true;
  // A light without a sector, marked by a negative number, skips this test.
  if (sector >= 0 && gvR_LightSector.value) visible = SectorVisibleThisFrame(sector);
  // Directional lights and lights of unlimited range have no bounding sphere to test, so they stay
  // visible.
  if (visible && _pd3dDevice && kind != LUZ_DIREC && d3d.Range < kUnlimitedRange)
    visible = RenderIsSphereVisible({d3d.Position.x, d3d.Position.y, d3d.Position.z}, d3d.Range);
  UpdateD3D(!visible);
}

// Brings the device into line with the wanted state. The count and the switch change only on a
// transition, so repeated calls are harmless. Without a device nothing is recorded either, and
// act_D3D keeps its value.
void Luz::UpdateD3D(bool forceOff) {
  if (!_pd3dDevice) return;
  const bool want = activa && !forceOff;
  if (want != (act_D3D != 0)) {
    // Set before the EnableD3D call, which checks that a light being switched on is in use.
    act_D3D = want ? 1 : 0;
    g_lights.enabled += want ? 1 : -1;
    // With deferred activation the light choice of each drawn model
    // switches the light on.
    if (!want || !gvR_LightDefer.value) EnableD3D(want);
  }
  // Sent even without a transition, so that a moved or recoloured light reaches the device.
  if (act_D3D) _pd3dDevice->SetLight(static_cast<DWORD>(deviceIndex), &d3d);
}

void Luz::EnableD3D(bool enable) {
  const int mode = gvR_LightEnaD3D.value;
  if (mode >= 2) return;
  if (mode == 1 && (ena_D3D != 0) == enable) return;
  Check(act_D3D || !enable);
  ena_D3D = enable ? 1 : 0;
  if (_pd3dDevice) _pd3dDevice->LightEnable(static_cast<DWORD>(deviceIndex), enable);
}

HRESULT Luz::CreateDeviceObjects(Direct3DDevice8*) {
  BuildD3DLight(d3d);
  // Puts the light in use first; the Update after it supplies the world position and may take it
  // out again if it is not visible.
  UpdateD3D(false);
  Update(nullptr);
  return 0;
}

// Must run while the device still exists, because UpdateD3D returns early without one and the
// light would stay counted as in use.
void Luz::ReleaseDeviceObjects(Direct3DDevice8*) { UpdateD3D(true); }

// Expects the light to be switched off. The order of the fields is the one LoadObject3D reads.
bool Luz::SaveObject3D(CArchIO* f, ObjFileCtx* ctx) {
  Check(nodo == ctx->Nodo);
  Check(!ena_D3D);
  SetTarget(nullptr); // targets are found again from the names, never stored
  Check(!nodo_objetivo);
  const float vectors[6] = {position.x, position.y, position.z, direction.x, direction.y, direction.z};
  const float values[7] = {intensity, attenStart, attenEnd, hotspot, falloff, multiplier, radiosityCoef};
  f->escr_ini_bloque(kLightBlockId);
  f->escr_int(kLightBlockVersion);
  f->escr_int(sector);
  f->escr_int(kind);
  f->escr(&shadow, 1);
  f->escr(vectors, sizeof vectors);
  f->escr(color, 4);
  f->escr(values, sizeof values);
  f->escr_int(activa ? 1 : 0);
  f->escr_fin_bloque(kLightBlockId);
  return !f->error;
}

bool Luz::LoadObject3D(CArchIO* f, ObjFileCtx* ctx) {
  SetNode(ctx->Nodo);
  int end = 0, version = 0, active = 0;
  float vectors[6], values[7];
  if (!blk_begin(f, kLightBlockId, &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kLightBlockVersion, "f->lee_int() == 1");
  // Only a fresh light may be loaded into: one with no sector yet and not switched on.
  BLOCK_CHECK(f, sector == -1, "sector == -1");
  BLOCK_CHECK(f, !ena_D3D, "!ena_D3D");
  // These reads go straight into the fields, so a failed load can leave the light partly changed.
  if (!blk_int(f, &sector) || !blk_int(f, &kind) || !blk_bytes(f, &shadow, 1) || !blk_floats(f, vectors, 6) ||
      !blk_bytes(f, color, 4) || !blk_floats(f, values, 7) || !blk_int(f, &active))
    return false;
  // A kind the device cannot take would stop the light's first update.
  BLOCK_CHECK(f, kind >= LUZ_OMNI && kind <= LUZ_DIREC, "kind >= LUZ_OMNI && kind <= LUZ_DIREC");
  position.Set(vectors[0], vectors[1], vectors[2]);
  direction.Set(vectors[3], vectors[4], vectors[5]);
  intensity = values[0];
  attenStart = values[1];
  attenEnd = values[2];
  hotspot = values[3];
  falloff = values[4];
  multiplier = values[5];
  radiosityCoef = values[6];
  // The constructor has already made the light active, so a light stored as inactive leaves the
  // list here.
  SetActive(active != 0);
  return blk_end(f, kLightBlockId, end);
}
