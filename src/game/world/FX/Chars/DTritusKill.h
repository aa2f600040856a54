#pragma once
#include "game/world/FX/Chars/SpikeBurst.h"

class WalkChar;

// A victim of the dtritus dies (effect type 77): 75 blue spikes burst out of
// its body for 1.0 s, all pointing the way the killer looked.
class cFXDTritusKill : public cFXSpikeBurst {
public:
  static constexpr const char* kClassName = "cFXDTritusKill";
  static constexpr int kSpikes = 75;

  cFXDTritusKill() : cFXSpikeBurst(kSpikes) {}
  void Update(PoolObject* object, float t) override;
  void Release(PoolObject* object) override;

  // A victim without a model is refused (logged) and the effect ends at its
  // next frame.
  void SetVictim(WalkChar* victim);
  // The Euler angles every spike points along.
  void SetAngles(float x, float y, float z) { spikeAngles = Vector3{x, y, z}; }

  EntityLink victim{this};
  Vector3 spikeAngles{0, 0, 0};

protected:
  virtual const Look& Style() const;
};
