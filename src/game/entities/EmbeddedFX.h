#pragma once
#include "game/entities/EntityEffects.h"

// The effect an entity owns, bound to the nodes of its model and chosen by
// the model's file name. Its owner starts it, binds it, drives it every
// frame and stops it before deleting it.
class EmbeddedFX {
public:
  virtual ~EmbeddedFX() = default;
  // Right after construction, before the effect is bound.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  // At the end of the owner's update, with its time step in seconds.
  virtual void Update(float dt) = 0;
  // After the owner's model has been placed for the frame.
  virtual void PostTransform() = 0;
  // The owner's active flag changed.
  virtual void Enable(bool active) = 0;
};

// Its factories by kind of owner are the hooks of game/entities/EntityEffects.h.
