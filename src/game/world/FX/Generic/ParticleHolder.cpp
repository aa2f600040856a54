/*
 * Moves a holder's object while follow is set, and registers the plain holder as effect 1 and the
 * distortion one as effect 8.
 */
#include "game/world/FX/Generic/ParticleHolder.h"

#include "game/world/EffectFactory.h"

void cFXParticles::Update(PoolObject* object, float t) {
  if (follow) object->Move(t);
}

namespace {
const EffectRegistration g_cFXParticlesEffect(1, MakeEffect<cFXParticles>);
const EffectRegistration g_cFXParticlesDuDvEffect(8, MakeEffect<cFXParticlesDuDv>);
} // namespace
