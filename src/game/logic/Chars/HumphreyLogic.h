#pragma once
#include "game/logic/Chars/OwnDeskWorkerLogic.h"

// Humphrey works at "HumphreyDesktop", seated as the desk faces.
class cHumphreyLogic : public cOwnDeskWorkerLogic {
public:
  explicit cHumphreyLogic(WalkChar* parent) : cOwnDeskWorkerLogic(parent, kDesk) {}

private:
  static constexpr OwnDesk kDesk{"Humphrey_Default", "HumphreyDesktop", 0.0f};
};
