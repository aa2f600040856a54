#pragma once
#include "game/logic/Chars/CharGroupLogic.h"

// The nurses' group logic: updates the nurses and sends the nearest free
// nurse to every character lying dazed.
class cNurseGroup : public cCharGroupLogic {
public:
  static constexpr float kStep = 0.73f;

  cNurseGroup();

protected:
  void AfterStep() override;
};
