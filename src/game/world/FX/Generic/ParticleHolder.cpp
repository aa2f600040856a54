#include "game/world/FX/Generic/ParticleHolder.h"

void cFXParticles::Update(PoolObject* object, float t) {
  if (follow) object->Move(t);
}
