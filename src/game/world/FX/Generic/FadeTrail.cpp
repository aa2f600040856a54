/*
 * Fades a filled trail out by frame time and registers the three trail effects. Update raises the
 * transparency towards 255, Step resets the trail and ends the effect once the fade time has
 * passed, and Release makes the effect fresh for its next use.
 */
#include "game/world/FX/Generic/FadeTrail.h"

#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>

void FadeOutTrail::Update(PoolObject*, float) {
  elapsed += FXFrameTime();
  if (!fresh && elapsed > fadeTime) return;
  int transparency = 0;
  // A fade time of 0 (or less) is over at once.
  if (!fresh) transparency = fadeTime > 0 ? std::clamp(static_cast<int>(elapsed / fadeTime * 255), 0, 255) : 255;
  if (OwnsTrail()) trail.SetTransparency(transparency);
  fresh = false;
}

bool FadeOutTrail::Step(PoolObject*, ObjPool*) {
  // A fresh trail stays alive even with a fade time of 0, so it gets one opaque update.
  if (fresh || elapsed < fadeTime) return true;
  if (OwnsTrail()) trail.Reset();
  return false;
}

void FadeOutTrail::Release(PoolObject*) {
  elapsed = 0;
  if (OwnsTrail()) {
    trail.Reset();
    trail.SetTransparency(255);
  }
  fresh = true;
}

void cFXWeaponTrail::Attach(PoolObject*) {
  trail.SetSegments(6);
  trail.SetTexture(3);
  trail.SetFade(false);
  trail.SetPointWidth(200);
  trail.SetPremultAlpha(true);
}

namespace {
const EffectRegistration g_cFXFadingTrailEffect(3, MakeEffect<cFXFadingTrail>);
const EffectRegistration g_cFXVehicleTrailEffect(45, MakeEffect<cFXVehicleTrail>);
const EffectRegistration g_cFXWeaponTrailEffect(46, MakeEffect<cFXWeaponTrail>);
} // namespace
