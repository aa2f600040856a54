/*
 * Fills a particle type from one ini section, laid over the values the type already holds. Those
 * values serve as defaults for nearly every key, so the caller must have initialised the type.
 * Once the keys are read, combinations that the particle code does not support are switched off
 * with a warning. Without an ini or the section it returns false and leaves the type as it was.
 */
#include "game/engine3d/fx/ParticleType.h"

#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineStrings.h"

#include <cstdio>

namespace {

constexpr float kDegToRadF = static_cast<float>(kDegToRad);

void ReadFlag(CArchINI* ini, const char* s, const char* key, int bit, int* flags) {
  // The flag's present state is the default, and both outcomes are written, so the file can also
  // turn off a flag that was set.
  if (ini->ReadBool(s, key, (*flags & bit) != 0))
    *flags |= bit;
  else
    *flags &= ~bit;
}

// A value that must fit a byte; another is reported and the default kept.
unsigned char ReadByte(CArchINI* ini, const char* s, const char* key, unsigned char def) {
  const int v = ini->ReadInt(s, key, def);
  // Checked before the cast, which would wrap 256 to 0 unnoticed.
  if (v >= 0 && v <= 255) return static_cast<unsigned char>(v);
  CEngineLog::Error("Invalid parameter: [%s] %s = %d", s, key, v);
  return def;
}

// A vector and its range: the range's ends default to the vector.
void ReadRange(CArchINI* ini, const char* s, const char* key, Vector3* value, Vector3* min, Vector3* max) {
  char name[32];
  // Must come first, as the value just read is the default for both ends. With only InitVel = (0,
  // 1, 0) in the file, InitVelMin and InitVelMax are (0, 1, 0) as well, whatever they held before.
  ini->ReadVector(value, s, key, value);
  std::snprintf(name, sizeof name, "%sMin", key);
  ini->ReadVector(min, s, name, value);
  std::snprintf(name, sizeof name, "%sMax", key);
  ini->ReadVector(max, s, name, value);
}

} // namespace

bool read_particle_type(CArchINI* ini, const char* s, const char* node, ParticleType* t) {
  CEngineLog::Info("Particle system: %s [%s]", s, node ? node : "");
  const bool found = ini && ini->FindSection(s, 1) > 0;
  if (!found) {
    CEngineLog::Warning("ERROR: Particle system data not found: %s\n", s);
    return false;
  }
  ReadFlag(ini, s, "Local", PART_LOCAL, &t->flags);
  ReadFlag(ini, s, "LocalPos", PART_LOCALPOS, &t->flags);
  ReadFlag(ini, s, "Static", PART_STATIC, &t->flags);
  ReadFlag(ini, s, "Sparks", PART_SPARKS, &t->flags);
  ReadFlag(ini, s, "MultiSprite", PART_MULTISPRITE, &t->flags);
  ReadFlag(ini, s, "ColorRamp", PART_COLORRAMP, &t->flags);
  ReadFlag(ini, s, "Mipmap", PART_MIPMAP, &t->flags);
  t->nParticles = ini->ReadInt(s, "Particles", t->nParticles);
  // The pool's size comes from data: a count the pool cannot have is brought
  // into range rather than ending the program.
  if (t->nParticles < 1 || t->nParticles > MAX_PARTICLES) {
    const int clamped = t->nParticles < 1 ? 1 : MAX_PARTICLES;
    CEngineLog::Error("ERROR: Particle system %s: Particles = %d, taken as %d", s, t->nParticles, clamped);
    t->nParticles = clamped;
  }
  t->BirthRate = ini->ReadInt(s, "BirthRate", t->BirthRate);
  t->LifeTime = ini->ReadFloat(s, "LifeTime", t->LifeTime);
  t->scale = ini->ReadFloat(s, "Scale", t->scale);
  t->SizeIni = ini->ReadFloat(s, "SizeIni", t->SizeIni);
  t->SizeEnd = ini->ReadFloat(s, "SizeEnd", t->SizeEnd);
  t->SizeVar = ini->ReadFloat(s, "SizeVar", t->SizeVar);
  t->SizeLife = ini->ReadFloat(s, "SizeLife", t->SizeLife);
  t->ColorIni = ini->ReadColor(s, "ColorIni", t->ColorIni);
  t->ColorEnd = ini->ReadColor(s, "ColorEnd", t->ColorEnd);
  ReadRange(ini, s, "InitPos", &t->InitPos, &t->InitPosMin, &t->InitPosMax);
  ReadRange(ini, s, "InitVel", &t->InitVel, &t->InitVelMin, &t->InitVelMax);
  ReadRange(ini, s, "InitAcc", &t->InitAcc, &t->InitAccMin, &t->InitAccMax);
  // The file has degrees and the type radians, so the default is converted to degrees for the read
  // and the result back: 90 is stored as about 1.5708.
  t->RotIni = ini->ReadFloat(s, "RotIni", t->RotIni / kDegToRadF) * kDegToRadF;
  t->RotEnd = ini->ReadFloat(s, "RotEnd", t->RotEnd / kDegToRadF) * kDegToRadF;
  t->RotVar = ini->ReadFloat(s, "RotVar", t->RotVar / kDegToRadF) * kDegToRadF;
  // The current name is both default and destination, so a missing key keeps the texture.
  ini->ReadString(s, "Texture", t->texture, sizeof t->texture, t->texture);
  t->SpriteIni = ReadByte(ini, s, "SpriteIni", t->SpriteIni);
  t->SpriteEnd = ReadByte(ini, s, "SpriteEnd", t->SpriteEnd);
  t->spriteRand = ini->ReadBool(s, "SpriteRand", t->spriteRand);
  // A missing entry repeats the one before it, and white stands in until the first is found; the
  // type's earlier ramp is not used. With only 01 red and 05 blue, entries 1 to 4 are red and the
  // rest blue, so the change falls between the fourth and fifth.
  unsigned previous = 0x00FFFFFF;
  for (int i = 0; i < kColorRampSize; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "ColorRamp_%02d", i + 1);
    t->colorRamp[i] = previous = ini->ReadColor(s, key, previous);
  }
  t->additiveAlpha = ini->ReadBool(s, "AdditiveAlpha", t->additiveAlpha);
  t->alphaMod = ini->ReadBool(s, "AlphaMod", t->alphaMod);
  t->SparkVelScale = ini->ReadFloat(s, "SparkVelScale", t->SparkVelScale);
  t->SparkMaxSize = ini->ReadFloat(s, "SparkMaxSize", t->SparkMaxSize);
  t->alphaDist = ini->ReadFloat(s, "AlphaDist", t->alphaDist);
  t->Bounce = ini->ReadBool(s, "Bounce", t->Bounce);
  t->zBias = ini->ReadFloat(s, "ZBias", t->zBias);
  // Needs AdditiveAlpha to have been read already. A distance of 0 is what turns the fade off when
  // the system is drawn.
  if (t->alphaDist > 0 && !t->additiveAlpha) {
    t->alphaDist = 0;
    CEngineLog::Warning("WARN: Only Additive Alpha Particle Systems can use Alpha Distance parameter\n");
  }
  // A bounce tests the particle's own position against the world's floor, which has meaning only
  // if that position is in world space. The flags read at the top decide this.
  if (t->Bounce && (t->flags & (PART_LOCAL | PART_LOCALPOS))) {
    t->Bounce = false;
    CEngineLog::Warning("WARN: Only World Particle Systems can use Bounce parameter\n");
  }
  return true;
}
