#pragma once
#include "game/entities/WithLife.h"

class cAIChar;

// The walking character as far as the game logic needs it before the
// characters exist: a body with life, the class it acts as and how high its
// origin stands above the floor, and the character AI the logic orders.
class WalkChar : public WithLife {
public:
  WalkChar(const char* name, float x, float y, float z);

  const char* GetType() const override { return "WalkChar"; }
  bool IsType(const char* type) const override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  // The name of the action class it acts as; "" without one.
  virtual const char* GetActiveClassName();
  cAIChar* GetCharAI();

  float FloorHeight = 0;
};
