#pragma once
#include "game/global/Maths3D.h"

// The parameters of a particle system that game code sets through its
// handle, named after the keys of "particles.ini", in the handle's order.
// The handle's block and the system's type are both this record, so that
// applying the block is one copy of it: engines apply theirs every frame.
struct ParticleParams {
  unsigned ColorIni = 0xFFFFFF;
  unsigned ColorEnd = 0xFFFFFF;
  float SizeIni = 1.0f;
  float SizeEnd = 1.0f;
  float SizeVar = 0.0f;
  float SizeLife = 1.0f;
  int BirthRate = 100;
  float LifeTime = 1.0f;
  Vector3 InitPos{0, 0, 0}, InitPosMin{0, 0, 0}, InitPosMax{0, 0, 0};
  Vector3 InitVel{0, 0, 0}, InitVelMin{0, 0, 0}, InitVelMax{0, 0, 0};
  Vector3 InitAcc{0, 0, 0}, InitAccMin{0, 0, 0}, InitAccMax{0, 0, 0};
  float RotIni = 0.0f, RotEnd = 0.0f, RotVar = 0.0f; // radians
  unsigned char SpriteIni = 1, SpriteEnd = 1;
  float SparkVelScale = 1.0f;
  float SparkMaxSize = 3.4028235e38f;
  bool Bounce = false;
};
