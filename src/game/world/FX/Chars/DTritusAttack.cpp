/*
 * Drives the spikes of a dtritus's lunge on top of cFXSpikeBurst. SetDTritus finds the torso node
 * and samples the spikes around a torso point; each Update then passes a fresh torso point and the
 * model's current angles to Draw.
 */
#include "game/world/FX/Chars/DTritusAttack.h"

#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharModels.h"

namespace {
constexpr cFXSpikeBurst::Sampling kLungeSampling{40, 15, 375, 50, 25, 10};
constexpr cFXSpikeBurst::Look kLungeLook{"cFXDTritusAttack::SetDTritus", -78.0f, 0.1f, 0.72f, 2000, 0x40F54019, 0xFFE1190A, 0xF54019};
} // namespace

void cFXDTritusAttack::Release(PoolObject* object) {
  cFXSpikeBurst::Release(object);
  dtritus.Unlink();
}

// Takes one vertex belonging to the torso node, so torsoNode must have been found before this is
// called.
Vector3 cFXDTritusAttack::TorsoPoint(CEngModel* model) const {
  Vector3 p{0, 0, 0};
  model->GetRandomVerticesEx(&p, nullptr, nullptr, 1, 0, nullptr, torsoNode, nullptr);
  return p;
}

void cFXDTritusAttack::SetDTritus(WalkChar* d) {
  // Unlinking first means that a refusal below leaves no body behind for BodyOrEnd to find.
  dtritus.Unlink();
  if (!ModelledOrLogged(d, kLungeLook.setter)) return;
  CEngModel* model = d->GetModel();
  torsoNode = model->FindNode(kTorsoNode);
  if (torsoNode < 0) {
    LogError("ERROR: cFXDTritusAttack::SetDTritus: '%s' has no node %s; no spikes\n", d->GetName(), kTorsoNode);
    return;
  }
  Vector3 angles;
  model->GetAngles(angles);
  Sample(model, TorsoPoint(model), angles, kLungeSampling, 1);
  dtritus.Set(d);
}

void cFXDTritusAttack::Update(PoolObject* object, float) {
  Obj* d = BodyOrEnd(object, dtritus);
  if (!d) return;
  Vector3 angles;
  d->GetModel()->GetAngles(angles);
  const EulerTurn body(angles);
  // One turn serves both body and spikes, so the spikes swing round with the dtritus.
  Draw(object, d, TorsoPoint(d->GetModel()), body, body, kLungeLook);
}

namespace {
const EffectRegistration g_cFXDTritusAttackEffect(78, MakeEffect<cFXDTritusAttack>);
} // namespace
