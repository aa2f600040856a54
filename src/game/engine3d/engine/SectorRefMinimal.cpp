// Until the map is divided into sectors, every object lies outside all of
// them, and such objects are always seen.
#include "game/engine3d/engine/SectorRef.h"

bool SectorRef::UpdateSector(const Vector3& p, const char*) {
  flags = (flags & ~2) | 1;
  sector = -1;
  position = p;
  return true;
}

bool SectorRef::IsVisible(const Vector3& p, const char* name) {
  if (!(flags & 1)) return UpdateSector(p, name);
  return true;
}

void SectorRef::PrintDebug(const Vector3&, bool, bool) {}

bool Portals_IsVisible(SectorRef* ref, const Vector3& position, const Vector3&, float, const char* name) {
  return ref->UpdateSector(position, name);
}

bool SectorVisibleThisFrame(int) { return true; }
