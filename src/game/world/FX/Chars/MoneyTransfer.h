#pragma once
#include "game/global/GVar.h"
#include "game/world/FX/Chars/StealFX.h"

class Obj;

extern GVarString gvFXMoneyTransferFile; // "FXMoneyTransferFile"

// Coins flying from a giver to a receiver (type 83): the steady stream of a
// policeman's robbery, between any two bodies with life, its model midway.
class cFXMoneyTransfer : public cFXPoliceSteal {
public:
  static constexpr const char* kClassName = "cFXMoneyTransfer";

  // Both must be entities with life; others are refused (logged) and the
  // stream shows nothing.
  void SetEntities(Obj* from, Obj* to);

  // No coin leaves once less than the time of the last flight remains to
  // the object, counted at the frame's own moment between steps.
  void Update(PoolObject* object, float t) override;

protected:
  void PlaceModel(PoolObject* object, Obj* receiver) override;
};

// A stream of coins from `from` to `to` for `time` seconds (the last 0.65 s
// only let the coins in flight arrive).
void StartMoneyTransfer(Obj* from, Obj* to, float time);
