/*
 * Holds one reference to a map's texture, loading it on first demand and remembering a failed load
 * until the texture is released.
 */
#include "game/engine3d/engine/MapaMat.h"

#include "platform/device/Device.h"

#include <cstring>

namespace {

bool SameText(const char* a, const char* b) {
  // Null equals only null; an empty string is a different name.
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

} // namespace

CMapaMat::~CMapaMat() { ReleaseTexture(); }

void CMapaMat::CopyFrom(const CMapaMat& o) {
  Nombre.Set(o.Nombre.Get());
  filter = o.filter;
  noAnisotropy = o.noAnisotropy;
  tiling = o.tiling;
  offsetU = o.offsetU;
  offsetV = o.offsetV;
  scaleU = o.scaleU;
  scaleV = o.scaleV;
  rotation = o.rotation;
  amount = o.amount;
}

bool CMapaMat::Equals(const CMapaMat& o) const {
  return SameText(Nombre.Get(), o.Nombre.Get()) && filter == o.filter && noAnisotropy == o.noAnisotropy &&
         tiling == o.tiling && offsetU == o.offsetU && offsetV == o.offsetV && scaleU == o.scaleU &&
         scaleV == o.scaleV && rotation == o.rotation && amount == o.amount;
}

Direct3DTexture8* CMapaMat::GetTexture(bool create) {
  // State 2 stops a missing file from being searched for and logged again at each call.
  if (!texture_ && create && state != 2 && Nombre.Get()) {
    bool alpha = false;
    texture_ = LoadMapTexture(Nombre.Get(), &alpha);
    hasAlpha = alpha;
    if (!texture_) state = 2;
  }
  return texture_;
}

void CMapaMat::SetTexture(Direct3DTexture8* texture, bool alpha) {
  // Adding the reference before the release keeps the texture alive when it is the one already
  // held.
  if (texture) texture->AddRef();
  ReleaseTexture();
  texture_ = texture;
  hasAlpha = alpha;
}

void CMapaMat::ReleaseTexture() {
  if (texture_) texture_->Release();
  texture_ = nullptr;
  // Clears a remembered failure too, so the next GetTexture tries the file again.
  state = 0;
}
