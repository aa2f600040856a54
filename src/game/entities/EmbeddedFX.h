#pragma once

class Car;
class Obj;
class WithLife;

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

// The effect of an object or pick-up chosen by its model's file name: `slot`
// gets a new, started and bound effect when the name has one; otherwise it
// keeps what it holds.
void CreateObjEmbeddedFX(Obj* entity, const char* modelFile, EmbeddedFX** slot);
// The same for a life-bearing entity by a model file name.
void CreateCharEmbeddedFX(WithLife* entity, const char* name, EmbeddedFX** slot);
// The embedded effect of a ship, made, started and bound; `out` gets it, or
// null when its model or follow model lacks what it needs (logged).
void CreateVehicleEmbeddedFX(Car* ship, bool traffic, EmbeddedFX** out);
