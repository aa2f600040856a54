// Animation playback as far as model instances need it before animations
// are read into models: entries take their rate and frame range from the
// animation, play forward on the engine's clock, loop where asked and stop
// on their last frame. Events, root motion and morph data come with
// animation reading.
#include "game/engine3d/engine/AnimGrupo.h"

#include "game/engine3d/engine/AnimM3D.h"
#include "game/engine3d/engine/Escena.h"
#include "game/engine3d/engine/Motor.h"
#include "game/engine3d/util/EngineAssert.h"

#include <algorithm>

void ControlAnim::Start() {
  displacement.Set(0, 0, 0);
  loops = 0;
  frame = static_cast<float>(firstFrame);
  state = 0;
}

bool ControlAnim::Advance(const Vector3*, float dt) {
  displacement.Set(0, 0, 0);
  loops = 0;
  if (state == 3) return false;
  const float step = dt < 0.0f ? std::min(EngineTime.frameDelta, 0.1f) : dt;
  frame += step * speed * fps;
  const float last = static_cast<float>(firstFrame + std::max(numFrames, 1) - 1);
  while (loopLast > loopFirst && !noLoop && frame > loopLast) {
    frame -= loopLast - loopFirst;
    ++loops;
  }
  if (frame >= last) {
    frame = last;
    state = 3;
  }
  return true;
}

void ControlAnim::SetLoop(float first, float last) {
  loopFirst = first;
  loopLast = last;
}

AnimGrupoEntry* anim_entry_create(CEscena* model, CEscena* anim, const char* name) {
  if (!model || !anim) eng_assert_fail("Escena && Anim", __FILE__, __LINE__);
  if (!anim->animM3D) eng_assert_fail("Anim->AnimM3D", __FILE__, __LINE__);
  AnimGrupoEntry* e = new AnimGrupoEntry;
  e->anim = anim;
  anim->AddRef();
  e->Nombre.Set(name && *name ? name : anim->animM3D->Nombre.Get());
  e->control.fps = anim->animM3D->fps;
  e->control.firstFrame = anim->animM3D->primerFrame;
  e->control.numFrames = anim->animM3D->numFrames;
  e->control.frame = static_cast<float>(e->control.firstFrame);
  return e;
}
