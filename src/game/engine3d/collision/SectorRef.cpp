#include "game/engine3d/collision/SectorRef.h"

#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"

#include <algorithm>
#include <cmath>

namespace {

bool AnswerFromCache(SectorRef* ref) {
  ref->flags |= SectorRef::kFromCache;
  return ref->sector < 0 || SectorVisibleThisFrame(ref->sector);
}

} // namespace

bool SectorRef::UpdateSector(const Vector3& at, const char*) {
  if ((flags & kValid) && Vector3::Equal(at, position) && gvR_PortalPos.value) return AnswerFromCache(this);
  flags = (flags & ~kFromCache) | kValid;
  sector = -2;
  position = at;
  // A world without sectors holds every object outside them: always seen.
  if (!GetSectorCount()) {
    sector = -1;
    return true;
  }
  return GetSectorOfPoint(&at, &sector);
}

bool SectorRef::IsVisible(const Vector3& at, const char* name) {
  if (!(flags & kValid)) return UpdateSector(at, name);
  if (!Vector3::Equal(at, position) || !gvR_PortalPos.value) {
    flags &= ~kFromCache;
    return true;
  }
  return AnswerFromCache(this);
}

// The engine has no 3D debug font yet: the label, its colour and the
// position go to the debug console.
void SectorRef::PrintDebug(const Vector3& at, bool flagA, bool flagB) {
  if (!(flags & kValid)) {
    eng_debug_printf("\n[-] %06X (%g %g %g)", 0x808080u, at.x, at.y, at.z);
    return;
  }
  unsigned colour;
  if (sector < 0) colour = flagA ? 0xFF0000u : 0x800080u;
  else colour = flagA ? 0xFFu : flagB ? 0x8000u : 0x808080u;
  eng_debug_printf("\n%d%s %06X (%g %g %g)", sector, (flags & kFromCache) ? "*" : "", colour, at.x, at.y, at.z);
}

bool Portals_IsVisible(SectorRef* ref, const Vector3& position, const Vector3& center, float radius,
                       const char* name) {
  if (!(radius > 0)) {
    // Without a size the object cannot be placed on screen: it is drawn
    // whenever its sector is.
    CEngineLog::Warning("WARN: Portals_IsVisible: Invalid radius: %f [%s]", radius, name ? name : "");
    return ref->UpdateSector(position, name);
  }
  if (!ref->UpdateSector(position, name)) return false;
  if (ref->sector < 0 || !gvR_PortalExt.value) return true;
  Matrix4 viewProj;
  viewProj.Multiply(RenderGetView(), RenderGetProjection());
  float x, y, w;
  viewProj.TransformPointParts(center, &x, &y, nullptr, &w);
  if (!(radius < w)) return true; // the sphere reaches the camera plane
  float sx, sy;
  if (std::fabs(x) < w && std::fabs(y) < w) {
    sx = x / w;
    sy = y / w;
  } else {
    const float m = std::max(std::fabs(x), std::fabs(y));
    sx = m > 0 ? x / m : 0;
    sy = m > 0 ? y / m : 1;
  }
  const float k = radius / w;
  const SectorRect& rect = Zonas[ref->sector]->rect;
  const float x0 = std::max(sx - k, rect.Min.x), x1 = std::min(sx + k, rect.Max.x);
  const float y0 = std::max(sy - 1.33f * k, rect.Min.y), y1 = std::min(sy + 1.33f * k, rect.Max.y);
  return x1 > x0 && y1 > y0;
}
