#pragma once
#include "game/global/Maths3D.h"
#include "game/menu/SpriteScorer.h"

class CEngCamera;

// A ship of the world shown turning slowly inside a rectangle of a menu
// screen, through a camera of its own, over a grid frame of the item's
// sheet. The ship stays where it is; only its angles change while it is
// drawn.
class HangarShipScorer : public SpriteScorer {
public:
  HangarShipScorer();
  ~HangarShipScorer() override;
  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) override;

  // The angles the ship is drawn with (the turn about the vertical axis in y).
  Vector3 turn{0, 0, 0};

private:
  // Renders the ship when the target and the active camera allow it.
  void RenderShip(int player);

  CEngCamera* camera_;
  CSprite2D* grid_ = nullptr;
  HeapString target_;
  bool targetChanged_ = true;
  int gridFrame_ = 0;
  unsigned gridColour_ = 0;
  float camDist_ = 100;
  float camFov_ = 20;
};
