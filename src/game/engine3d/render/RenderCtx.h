#pragma once
#include "game/global/Maths3D.h"

class AnimM3D;
class CModelo;
struct TabNodoR;

constexpr int MAX_ANIM_CHANNEL = 4;

// One animation channel of the model being drawn, as its nodes read it: the
// animation playing (A) and the one it fades out from (B), each at a frame
// and fraction, and B's weight.
struct CanalRender {
  const AnimM3D* animA = nullptr;
  const AnimM3D* animB = nullptr;
  int frameA = 0;
  float fracA = 0;
  int frameB = 0;
  float fracB = 0;
  float blend = 0;
};

// The render context of one model instance while its nodes are transformed
// or drawn: its channels, its model matrix and its render-node table.
struct RenderCtx {
  CanalRender canal[MAX_ANIM_CHANNEL];
  Matrix4 matModelo{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  CModelo* modelo = nullptr;
  TabNodoR* tabNodoR = nullptr;
};
