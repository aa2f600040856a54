/*
 * Moves the object along its path only while follow is set.
 */
#include "game/world/FX/ParticleHolder.h"

void cFXParticles::Update(PoolObject* object, float t) {
  if (follow) object->Move(t);
}
