/*
 * Drives the spikes that burst from a victim, on top of cFXSpikeBurst. SetVictim samples them from
 * the model, and Update redraws them around its current position, with the spike direction taken
 * from spikeAngles and not from the body.
 */
#include "game/world/FX/Chars/DTritusKill.h"

#include "game/entities/Char/WalkChar.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharModels.h"

namespace {
constexpr cFXSpikeBurst::Sampling kVictimSampling{60, 15, 525, 100, 105, 30};
constexpr cFXSpikeBurst::Look kDTritusKillLook{"cFXDTritusKill::SetVictim", -77.0f, 0.02f, 0.84f, 12000, 0x401940F5, 0xFF0A19E1, 0x1940F5};
} // namespace

const cFXSpikeBurst::Look& cFXDTritusKill::Style() const { return kDTritusKillLook; }

void cFXDTritusKill::Release(PoolObject* object) {
  cFXSpikeBurst::Release(object);
  victim.Unlink();
}

void cFXDTritusKill::SetVictim(WalkChar* v) {
  victim.Unlink();
  if (!ModelledOrLogged(v, Style().setter)) return;
  CEngModel* model = v->GetModel();
  Vector3 at, angles;
  model->GetPos(at);
  model->GetAngles(angles);
  // The last argument scales with the victim's size: a radius of 90 gives 1, a radius of 45 gives
  // 0.5.
  Sample(model, at, angles, kVictimSampling, v->GetRadius() / 90);
  victim.Set(v);
}

void cFXDTritusKill::Update(PoolObject* object, float) {
  Obj* v = BodyOrEnd(object, victim);
  if (!v) return;
  CEngModel* model = v->GetModel();
  // Visibility is copied each frame, so the spikes vanish and return with the body.
  if (model->IsVisible()) object->model.Enable();
  else object->model.Disable();
  Vector3 at, angles;
  model->GetPos(at);
  model->GetAngles(angles);
  Draw(object, v, at, EulerTurn(angles), EulerTurn(spikeAngles), Style());
}

namespace {
const EffectRegistration g_cFXDTritusKillEffect(77, MakeEffect<cFXDTritusKill>);
} // namespace
