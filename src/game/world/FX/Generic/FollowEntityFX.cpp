/*
 * Pins a pooled object to the entity it follows, and lets it move by its own velocity when no
 * entity is held.
 */
#include "game/world/FX/Generic/FollowEntityFX.h"

void cFXFollowEntity::Update(PoolObject* object, float t) {
  if (Entity* followed = HeldEntity(entity)) {
    followed->GetPos(object->pos);
    // Zeroed so that the Move below adds no travel to the copied position.
    object->vel.Set(0, 0, 0);
  }
  object->Move(t);
}

void cFXFollowEntity::SetEntity(FXController* effect, Entity* followed) {
  auto* fx = dynamic_cast<cFXFollowEntity*>(effect);
  if (!fx) return;
  fx->entity.Set(followed);
  fx->Following(followed);
}

void cFXFollowEntity::Prewarm(FXController* effect, PoolObject* object, int times) {
  if (!effect || !object) return;
  for (int i = 0; i < times; ++i) effect->Update(object, 0);
}
