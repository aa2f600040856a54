#pragma once
#include "game/world/FX/Frame/PlainFX.h"

// An effect that rides an entity: its pooled object stays where the entity
// is and lives by its own life. The missile effects share it; their full
// looks come with the effect classes of their own.
class cFXFollowEntity : public cFXPlain {
public:
  void Update(PoolObject* object, float t) override;
  void Release(PoolObject*) override { entity.Unlink(); }

  // Binds the entity that an effect of this family follows; other effects
  // are left alone.
  static void SetEntity(FXController* effect, Entity* followed);
  // Runs the effect's update `times` times on a fresh object.
  static void Prewarm(FXController* effect, PoolObject* object, int times);

  EntityLink entity{this};

protected:
  // Told of each entity bound, for what the effect keeps of it.
  virtual void Following(Entity*) {}
};
