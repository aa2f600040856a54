#pragma once

class Obj;
class WithLife;

// The effect an object owns, bound to the nodes of its model and chosen by
// the model's file name.
class EmbeddedFX {
public:
  virtual ~EmbeddedFX() = default;
  virtual void Stop() = 0;
  virtual void Update(float step) = 0;
  // After the model has been placed for the frame.
  virtual void AfterTransform() = 0;
  virtual void Enable(bool on) = 0;
};

// Chooses, makes, starts and attaches the embedded effect of an object by its
// model's file name; `out` gets it, or null when the model has none.
void CreateObjEmbeddedFX(Obj* entity, const char* modelFile, EmbeddedFX** out);
// The same for a life-bearing entity by a name; the slot is replaced only
// when the name has an effect.
void CreateCharEmbeddedFX(WithLife* entity, const char* name, EmbeddedFX** slot);
