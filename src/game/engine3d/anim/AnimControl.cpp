// Playback of one animation: the frame advances on the engine clock or by a
// given step, walks the sorted event list (loop jumps and the end), and
// measures the root node's horizontal motion over the step.
#include "game/engine3d/anim/AnimControl.h"

#include "game/engine3d/anim/AnimNodo.h"
#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineMath.h"

#include <algorithm>

namespace {
constexpr float kMaxClockStep = 0.1f;
} // namespace

EventoAnim* EventoAnim::Insert(EventoAnim** lista) {
  if (!lista) eng_assert_fail("lista", __FILE__, __LINE__);
  if (insertado()) eng_assert_fail("!insertado()", __FILE__, __LINE__);
  flags |= 1;
  EventoAnim** at = lista;
  while (*at && ((*at)->frame < frame || ((*at)->frame == frame && (*at)->tipo <= tipo))) at = &(*at)->next;
  next = *at;
  *at = this;
  return this;
}

void evento_lista_free(EventoAnim** lista) {
  while (*lista) {
    EventoAnim* e = *lista;
    *lista = e->next;
    delete e;
  }
}

void ControlAnim::Start() {
  displacement.Set(0, 0, 0);
  loops = 0;
  frame = lastSampledFrame = static_cast<float>(firstFrame);
  lastRootPos.Set(0, 0, 0);
  lastClock = EngineTime.timeMsInt;
  SetCursor(eventos ? *eventos : nullptr);
  state = 0;
}

bool ControlAnim::SamplePosRot(float f, Vector3* pos, Quaternion* rot) const {
  if (!pos || !rot) eng_assert_fail("pPos && pRot", __FILE__, __LINE__);
  pos->Set(0, 0, 0);
  *rot = {0, 0, 0, 1};
  if (!rootAnim) return false;
  const int whole = static_cast<int>(f);
  return rootAnim->SamplePosRot(pos, rot, whole, f - static_cast<float>(whole));
}

Vector3 ControlAnim::RootAt(float f) const {
  Vector3 p{0, 0, 0};
  if (!rootAnim) return p;
  const int whole = static_cast<int>(f);
  if (!rootAnim->SamplePos(&p, whole, f - static_cast<float>(whole))) p.Set(0, 0, 0);
  return p;
}

void ControlAnim::SetLoop(float first, float last) {
  if (!eventos) eng_assert_fail("lista", __FILE__, __LINE__);
  EventoAnim* marker = (new EventoAnim(first, EVENTO_DEST_SALTO, nullptr))->Insert(eventos);
  (new EventoAnim(last, EVENTO_SALTO, marker))->Insert(eventos);
}

bool ControlAnim::EventStep(float& f1, float& f2, float& fin) {
  if (f2 != fin) eng_assert_fail("fr2 == fr_fin", __FILE__, __LINE__);
  EventoAnim* e = nextEvent;
  if (!e) eng_assert_fail("Evento", __FILE__, __LINE__);
  if (!(f1 <= e->frame)) eng_assert_fail("f1 <= frame_evento", __FILE__, __LINE__);
  while (f1 == e->frame) {
    switch (e->tipo) {
    case EVENTO_DEST_SALTO: break;
    case EVENTO_SALTO: {
      EventoAnim* d = e->dest;
      if (!d || d->tipo != EVENTO_DEST_SALTO) eng_assert_fail("Evento && Evento->tipo == EVENTO_DEST_SALTO", __FILE__, __LINE__);
      // A jump onto its own frame would never let playback move on.
      if (noLoop || d->frame == e->frame) break;
      ++loops;
      f2 = fin = d->frame + (f2 - f1);
      f1 = d->frame;
      SetCursor(e = d);
      break;
    }
    case EVENTO_FIN:
      f2 = fin = f1;
      state = 3;
      return false;
    default: eng_assert_fail("0", __FILE__, __LINE__);
    }
    if (!e->next) eng_assert_fail("Evento", __FILE__, __LINE__);
    SetCursor(e = e->next);
  }
  if (f1 == f2) return false;
  if (f2 <= e->frame) return true;
  f2 = e->frame;
  return true;
}

bool ControlAnim::Advance(const Vector3* pivot, float dt) {
  displacement.Set(0, 0, 0);
  loops = 0;
  // A channel placed by SetFrame has no cursor: it stays where it was put
  // until it is started again.
  if (!nextEvent || state == 3) return false;
  float step = dt;
  if (dt < 0.0f) {
    const int now = EngineTime.timeMsInt;
    step = std::min(static_cast<float>(now - lastClock) * 0.001f, kMaxClockStep);
    lastClock = now;
  }
  // Playback never runs backwards, whatever speed a caller set.
  const float target = frame + std::max(step * speed * fps, 0.0f);
  if (frame < nextEventFrame && target < nextEventFrame && frame < target) {
    // The common step: no event on the way or at either end, one stretch of
    // root motion.
    MoveRoot(frame, target);
    frame = target;
  } else {
    Walk(target);
  }
  if (pivot && (pivot->x != 0 || pivot->y != 0 || pivot->z != 0)) {
    const Vector3 d = displacement;
    rotate_euler(displacement, d, *pivot);
  }
  return true;
}

void ControlAnim::MoveRoot(float f1, float f2) {
  if (!rootAnim) return;
  if (f1 != lastSampledFrame) lastRootPos = RootAt(f1);
  const Vector3 p = RootAt(f2);
  displacement.x += p.x - lastRootPos.x;
  displacement.z += p.z - lastRootPos.z;
  lastRootPos = p;
  lastSampledFrame = f2;
}

void ControlAnim::Walk(float target) {
  float f1 = frame, f2 = target, fin = target;
  for (bool first = true;; first = false) {
    if (!EventStep(f1, f2, fin) && !first) break;
    if (!(f2 >= f1)) eng_assert_fail("f2 >= f1", __FILE__, __LINE__);
    MoveRoot(f1, f2);
    f1 = f2;
    f2 = fin;
  }
  frame = fin;
}
