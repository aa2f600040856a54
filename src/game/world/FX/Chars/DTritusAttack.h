#pragma once
#include "game/world/FX/Chars/SpikeBurst.h"

class WalkChar;

// The dtritus's lunge (effect type 78): 150 glowing spikes shoot out of its
// body for 0.8 s, following its torso and its turning but not its limbs.
class cFXDTritusAttack : public cFXSpikeBurst {
public:
  static constexpr const char* kClassName = "cFXDTritusAttack";
  static constexpr int kSpikes = 150;
  static constexpr const char* kTorsoNode = "R_Detritus_Tronco";

  cFXDTritusAttack() : cFXSpikeBurst(kSpikes) {}
  void Update(PoolObject* object, float t) override;
  void Release(PoolObject* object) override;

  // A dtritus without a model or without its torso node is refused (logged)
  // and the effect ends at its next frame.
  void SetDTritus(WalkChar* dtritus);

  EntityLink dtritus{this};
  int torsoNode = -1;

private:
  Vector3 TorsoPoint(CEngModel* model) const;
};
