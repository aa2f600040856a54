#pragma once
#include "game/engine3d/fx/ParticleParams.h"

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

// The parameter block comes first: a handle applying its own overwrites it
// in one copy. The type's defaults differ from a handle's in the rate and
// the sprites (255: the atlas's first and last).
struct ParticleType : ParticleParams {
  ParticleType() {
    BirthRate = 10;
    SpriteIni = SpriteEnd = 255;
  }

  int nParticles = 32;
  int flags = PART_MIPMAP;
  float scale = 1.0f;
  bool spriteRand = false;
  bool additiveAlpha = true;
  bool alphaMod = true;
  float alphaDist = 0.0f;
  float zBias = 0.0f;
  unsigned colorRamp[kColorRampSize] = {0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF,
                                        0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF, 0x00FFFFFF};
  char texture[kParticleTextureSize] = "bmp/partic1.bmp";
};

// Reads the section `name` of `defs` into `type` (which keeps its defaults
// for keys that are missing or malformed, each malformed value logged as
// "Invalid parameter"). False when the section is missing: every key then
// keeps its default. `node` names the node in the log line.
bool read_particle_type(CArchINI* defs, const char* name, const char* node, ParticleType* type);
