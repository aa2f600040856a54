#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

extern GVarString gvFXCharacterConversionFile;  // "FXCharacterConversionFile"
extern GVarString gvCharacterConversionSound;   // "CharacterConversionSound"
extern GVarFloat gvCharacterConversionSoundVol; // "CharacterConversionSoundVol"

// A character converting itself into another (type 63): the attacker's body
// bursts into light and dissolves, 75 glowing strands stream to the attacked
// for 0.2 s and the attacked's body flares up when they arrive (one burst
// each 0.005 s of 0.075 to 0.12 s, whatever the frame rate). The attacker
// loses control at the start and is hidden at the end.
class cFXCharacterConversion : public FXBase {
public:
  static constexpr const char* kClassName = "cFXCharacterConversion";
  static constexpr int kStrands = 75, kTrails = 5, kStrandsPerTrail = 15, kFirstGlowSlot = 180, kSlots = 255;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // Entities without a model are refused (logged).
  void SetAttacker(Obj* attacker);
  void SetAttacked(Obj* attacked);
  // The opening burst on the attacker's body.
  void Start();

  EntityLink attacker{this};
  EntityLink attacked{this};
  CEngParticles puffs, shards;
  float elapsed = 0, burstClock = 0;
  CEngTrails trails[kTrails];
  struct Strand {
    Vector3 direction{0, 0, 0};
    float phase = 0, halfLength = 0, speed = 0;
  } strands[kStrands];
  // The bursts on the attacked since the start.
  int bursts = 0;

private:
  void Seed();
  static void SeedStrand(Strand& s);
  void Strands(Obj* from, Obj* to, CEngModel* ma, CEngModel* md);
  void BurstOn(Obj* to, CEngModel* md);
};

// The conversion of `attacker` into `attacked`, its object living time +
// 0.25 s, with the conversion sound between them.
void StartCharacterConversion(Obj* attacker, Obj* attacked, float time);
