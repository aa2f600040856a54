// The lights of each drawn object, the monitor lights and the listing of
// the light list.
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/Stencil.h"
#include "game/engine3d/scene/LightGVars.h"
#include "game/engine3d/scene/LightTrace.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/Check.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kProfileLightChoice = 29;

// Takes the place from the device light, which Luz::Update has moved into world space, and not
// from the light's own position field.
Vector3 DevicePosition(const Luz* l) { return {l->d3d.Position.x, l->d3d.Position.y, l->d3d.Position.z}; }

// The list index stored in a light must equal its slot, an agreement that Luz::SetActive keeps
// when it moves lights about.
void CheckListed(const Luz* l, int i) {
  Check(l->activa);
  Check(l->ind_lista == i);
}

// Whether a device light reaches the object: its sector, its range and its
// spot cone.
bool Reaches(const Luz* l, int sector, const Vector3& position, const Vector3& centre, float radius) {
  // Sectors exclude a light only when both are known: a negative sector on either side lets the
  // light through.
  if (l->sector != sector && l->sector >= 0 && sector >= 0 && gvR_LightSector.value) return false;
  // An attenEnd of 0 means no limit. Squares are compared to save the root, and the limit itself
  // is outside: with attenEnd 10, a distance of exactly 10 gives 100 < 100 and the light is
  // refused.
  if (l->kind != LUZ_DIREC && l->attenEnd != 0.0f) {
    Vector3 v;
    v.Sub(DevicePosition(l), position);
    if (!(v.LengthSq() < l->attenEnd * l->attenEnd)) return false;
  }
  if (l->kind == LUZ_FOCO && gvR_SpotlightAng.value) {
    const Vector3 axis{l->d3d.Direction.x, l->d3d.Direction.y, l->d3d.Direction.z};
    if (!sphere_in_cone(centre, radius, DevicePosition(l), axis, l->d3d.Phi)) return false;
  }
  return true;
}

// Gives the sort key, where smaller is more important. With k = 1, a light at distance 10 weighs 5
// at intensity 1 and 2 at intensity 4, so strength makes up for distance. A negative k ranks by
// the attenuated intensity instead, negated so that the strongest comes first. Directional lights
// weigh 0, ahead of the positive weights but behind the negative ones.
float Weight(const Luz* l, float distance) {
  if (l->kind == LUZ_DIREC) return 0.0f;
  const float k = gvR_LightSortI.value;
  if (k < 0.0f) return -l->intensity / (distance * distance * l->d3d.Attenuation2 + 1.0f);
  return distance / (k * l->intensity + 1.0f);
}

struct MonitorLight {
  Vector3 direction;
  D3DCOLORVALUE colour;
};
// Fixed directions and colours that EnableMonitorLights loads into device slots 0 to 2.
const MonitorLight kMonitorLights[3] = {
    {{-0.585549f, -0.189764f, 0.788113f}, {0.909804f, 0.882353f, 0.827451f, 1}},
    {{0.999979f, -0.006270f, 0.001322f}, {0.740392f, 0.661961f, 0.536471f, 1}},
    {{-0.000294f, -0.250974f, -0.967994f}, {0.383529f, 0.430588f, 0.517647f, 1}},
};

} // namespace

// Collects the lights that reach the object, sorts them by weight and switches on the first
// `limit` of them. The return value counts all the collected lights, so it can be larger than
// `limit`. The object's position serves the range, sector and ray tests, while centre and radius
// serve the spot cone.
int choose_lights_for_object(const Vector3& position, int sector, const Vector3& centre, float radius,
                             Luz* out[kMaxObjectLights], int limit) {
  ENG_CHECK(_pd3dDevice);
  CheckText(radius > 0.0f, "Range > 0.0");
  const bool profiling = gvR_ShowInfo.value == 5;
  if (profiling) {
    tsc_section_begin(kProfileLightChoice);
    profile_counter_add(kProfileLightChoice, 1);
  }
  // However many lights the sort may take, an object holds at most 16.
  const int most = std::min(gvR_LightSort.value, kMaxObjectLights);
  int n = 0;
  Luz* nearest = nullptr;
  Luz* directional = nullptr;
  float nearestSq = kUnlimitedRange;
  for (int i = 0; i < lights_active_count(); ++i) {
    Luz* l = lights_active(i);
    if (!l->act_D3D) continue;
    CheckListed(l, i);
    const Vector3 at = DevicePosition(l);
    // Places are handed out in list order, before any sorting: once `most` lights are in, the
    // later ones are refused whatever their weight.
    bool accepted = Reaches(l, sector, position, centre, radius) && n < most;
    // The ray test comes last so that it is spent only on lights that passed the other tests. A
    // directional light has no place to trace to.
    if (accepted && gvR_LightTrace.value && l->kind != LUZ_DIREC) accepted = !light_line_blocked(position, at);
    if (!accepted) {
      // The device keeps the enables of the previously drawn object, so a refused light has to be
      // switched off explicitly.
      l->EnableD3D(false);
      continue;
    }
    Vector3 v;
    v.Sub(at, position);
    const float distanceSq = v.LengthSq();
    l->weight = Weight(l, std::sqrt(distanceSq));
    out[n++] = l;
    // Picks the light for the stencil shadows: the nearest one with a place, the later one on a
    // tie. A directional light is used only when there is no such light.
    if (l->shadow && l->nodo && l->nodo->HasFlag(NODO_RT_SHADOWS)) {
      if (l->kind == LUZ_DIREC) {
        directional = l;
      } else if (distanceSq <= nearestSq) {
        nearest = l;
        nearestSq = distanceSq;
      }
    }
  }
  StencilSetLight(nearest ? nearest : directional);
  // Insertion by weight: only a strictly smaller weight sorts first.
  for (int i = 1; i < n; ++i) {
    Luz* l = out[i];
    int j = i;
    for (; j > 0 && l->weight < out[j - 1]->weight; --j) out[j] = out[j - 1];
    out[j] = l;
  }
  for (int i = 0; i < n; ++i) {
    Check(out[i]->act_D3D);
    Check(out[i]->activa);
    // With 5 lights and a limit of 3, the first three go on and the last two go off.
    out[i]->EnableD3D(i < limit);
  }
  if (profiling) tsc_section_end(kProfileLightChoice);
  return n;
}

// With deferred activation on, even a call with true switches the lights off, since
// choose_lights_for_object enables them for each object.
void lights_enable_all(bool on) {
  ENG_CHECK(_pd3dDevice);
  for (int i = 0; i < lights_active_count(); ++i) {
    Luz* l = lights_active(i);
    CheckListed(l, i);
    l->EnableD3D(on && !gvR_LightDefer.value && l->act_D3D);
  }
}

void EnableMonitorLights(bool on) {
  // Flushing comes before any light changes, so that pending drawing is not lit by the new set.
  RenderFlush();
  StencilSetLight(nullptr);
  if (!_pd3dDevice) return;
  if (on) {
    _pd3dDevice->SetRenderState(D3DRS_AMBIENT, static_cast<DWORD>(gvMonitorAmbient.value));
    // The scene's lights go off first, so only the three fixed ones add to the ambient value.
    lights_enable_all(false);
    for (DWORD slot = 0; slot < 3; ++slot) {
      const MonitorLight& m = kMonitorLights[slot];
      D3DLIGHT8 light{};
      light.Type = D3DLIGHT_DIRECTIONAL;
      light.Diffuse = light.Specular = m.colour;
      light.Ambient = {0, 0, 0, 1};
      light.Direction = {m.direction.x, m.direction.y, m.direction.z};
      _pd3dDevice->SetLight(slot, &light);
      _pd3dDevice->LightEnable(slot, TRUE);
    }
  } else {
    _pd3dDevice->SetRenderState(D3DRS_AMBIENT, RenderAmbient);
    for (DWORD slot = 0; slot < 3; ++slot) _pd3dDevice->LightEnable(slot, FALSE);
    lights_enable_all(true);
  }
}

void dump_lights() {
  eng_debug_printf("\nLuces:");
  for (int i = 0; i < lights_active_count(); ++i) {
    const Luz* l = lights_active(i);
    Check(!l->activa || l->ind_lista == i);
    eng_debug_printf("\n  '%s'  tipo: %s  activa: %s  act_d3d: %s", l->NodeName(), l->KindName(),
                     l->activa ? "SI" : "NO", l->act_D3D ? "SI" : "NO");
  }
  // The totals are the existing lights, those in the active list and those in use on the device.
  eng_debug_printf("\n  %d luces (%d activas, %d act_d3d)", lights_count(), lights_active_count(), lights_d3d_count());
}
