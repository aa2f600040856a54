#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/ObjPool.h"

// The frame opening of the flashes drawn as batches of rays (Berto's,
// Sebastian's): the pooled model rides the entity, the clock advances, the
// ribbons are emptied at the transparency the flash's fade gives for the
// clock, and the particle block is quietened. The transparency, or -1 when
// the flash is over (its object then ends).
template <int N, class Fade>
int OpenRayFlashFrame(PoolObject* object, Obj* on, float sortBias, float& clock, CEngTrails (&ribbons)[N],
                      CEngParticles& particles, Fade fade) {
  FollowModel(object, on);
  object->model.SetSortBias(sortBias, 0);
  clock += FXFrameTime();
  const int a = fade(clock);
  if (a < 0) {
    object->life = 0;
    return -1;
  }
  for (CEngTrails& ribbon : ribbons) {
    ribbon.Clear();
    ribbon.SetTransparency(a);
  }
  particles.BirthRate = 0;
  particles.ApplyParams();
  return a;
}
