#pragma once
#include "game/global/Maths3D.h"

class CEngModel;

// Turns one node of an action class's model (or the whole model) by one of
// nine offset pairs (x, y, radians), the pair chosen by the action playing.
struct CNodeAngleModifier {
  static constexpr int kPairs = 9;
  static constexpr int kNone = -1;
  static constexpr int kWholeModel = -2;

  // "_Move_The_Model_" turns the whole model; another name is looked up in
  // the model (any case); a name it lacks leaves none, with an error.
  void SetNode(const CEngModel& model, const char* nodeName);

  int node = kNone;
  Vector2 offsets[kPairs] = {};
};
