#pragma once
#include "game/global/Maths3D.h"

class CArchINI;

// A particle type: one section of the particle definitions ("particles.ini")
// read into the record every system of that type holds and the engine's
// particle handle may overwrite.

constexpr int MAX_PARTICLES = 256;
constexpr int kColorRampSize = 9;
constexpr int kParticleTextureSize = 256;

enum ParticleTypeFlags : int {
  PART_LOCALPOS = 0x1,     // rotated by the node at birth, drawn relative to its position
  PART_LOCAL = 0x2,        // lives in the node's space
  PART_STATIC = 0x4,       // never moves; laid out once at creation
  PART_SPARKS = 0x8,       // stretched along the motion
  PART_MULTISPRITE = 0x10, // the texture is a sprite atlas
  PART_COLORRAMP = 0x20,   // colour from the nine-entry ramp
  PART_MIPMAP = 0x40,
};

struct ParticleType {
  int nParticles = 32;
  int flags = PART_MIPMAP;
  int birthRate = 10;
  float lifeTime = 1.0f;
  float scale = 1.0f;
  unsigned colorIni = 0x00FFFFFF;
  unsigned colorEnd = 0x00FFFFFF;
  unsigned colorRamp[kColorRampSize] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
                                        0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  float sizeIni = 1.0f;
  float sizeEnd = 1.0f;
  float sizeVar = 0.0f;
  float sizeLife = 1.0f;
  Vector3 initPos{0, 0, 0}, initPosMin{0, 0, 0}, initPosMax{0, 0, 0};
  Vector3 initVel{0, 0, 0}, initVelMin{0, 0, 0}, initVelMax{0, 0, 0};
  Vector3 initAcc{0, 0, 0}, initAccMin{0, 0, 0}, initAccMax{0, 0, 0};
  float rotIni = 0.0f, rotEnd = 0.0f, rotVar = 0.0f; // radians
  unsigned char spriteIni = 255;                     // 255: the atlas's first sprite
  unsigned char spriteEnd = 255;                     // 255: the atlas's last sprite
  bool spriteRand = false;
  char texture[kParticleTextureSize] = "bmp/partic1.bmp";
  bool additiveAlpha = true;
  bool alphaMod = true;
  float sparkVelScale = 1.0f;
  float sparkMaxSize = 3.4028235e38f;
  float alphaDist = 0.0f;
  bool bounce = false;
  float zBias = 0.0f;
};

// Reads the section `name` of `defs` into `type` (which keeps its defaults
// for keys that are missing or malformed, each malformed value logged as
// "Invalid parameter"). False when the section is missing: every key then
// keeps its default. `node` names the node in the log line.
bool read_particle_type(CArchINI* defs, const char* name, const char* node, ParticleType* type);
