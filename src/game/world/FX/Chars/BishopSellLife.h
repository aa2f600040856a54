#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

class Entity;
class Obj;

extern GVarString gvFXBishopSellLifeFile; // "FXBishopSellLifeFile"

// A bishop selling a life (effect type 79): green glows and data sparks
// gather at his hands, stream into the buyer from 3.9 s to 5 s, and a
// glowing band sweeps down the buyer from 4 s to 5.5 s. Without a bishop only
// the band plays, from the start to 1.5 s.
class cFXBishopSellLife : public FXBase {
public:
  static constexpr const char* kClassName = "cFXBishopSellLife";
  // At most this many vertices light the band per emission.
  static constexpr int kBandPairs = 6;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // A bishop without a model or without both hand nodes is refused (logged),
  // the effect then plays as without him.
  void SetBishop(Obj* bishop);
  // A buyer without a model is refused (logged).
  void SetTarget(Obj* buyer);

  EntityLink bishop{this}, buyer{this};
  CEngParticles glow, codec;
  float clock = 0, emitClock = 0;
  int hands[2] = {-1, -1};
  // Band glows emitted by the last emission.
  int bandPairs = 0;

private:
  void HandGlow(const Vector3& hand);
  void Transfer(Obj* to, const Vector3& from);
  void Band(Obj* to, float u, bool withBishop);
  void EmitGlow(const Vector3& at, const Vector3& velocity, float life);
};

// A sale from the seller (may be null) to the buyer: an object of the pool
// of FXBishopSellLifeFile living 6 s with a seller, 2 s without. A seller
// that is no living entity, or a buyer missing or not living, is refused
// (logged): false.
bool StartBishopSellLifeFX(Entity* seller, Entity* buyer);
