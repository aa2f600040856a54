#pragma once
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

extern GVarFloat gvStrMoneyUpdate;          // "StrMoneyUpdate"
extern GVarCallback gvOnMoneyReachCallback; // "OnMoneyReachCallback"
extern GVarInt gvOnMoneyReachValue;         // "OnMoneyReachValue"

// The player's money and the digits the HUD shows for it. Users write the
// money directly; each text step changes only the lowest digit that differs,
// so the shown value rolls towards the money like an odometer.
class cMoneyCounter {
public:
  static constexpr int kDigits = 16;

  cMoneyCounter();
  void Reset();
  void Update(float step);
  void UpdateText();
  // From the highest non-zero digit to the units; "0" when all are zero.
  const char* GetText() const;

  int money;

private:
  char digits_[kDigits + 1];
  unsigned char significant_;
  float timer_;
  // Whether the digits show `shownValue_` in full (the last step found
  // nothing to change): until the money changes, the steps have nothing to do.
  bool settled_;
  unsigned shownValue_;
};
