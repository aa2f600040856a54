#pragma once
#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"
#include "game/sound/SoundInstance.h"

// The level's positional ambient sounds: named sounds fixed at a point of
// the map that scripts create and tune.
class PosSound {
public:
  explicit PosSound(const char* name);
  PosSound(const PosSound&) = delete;
  PosSound& operator=(const PosSound&) = delete;

  // Reads or sets an attribute by name (any letter case): 0 not handled,
  // 1 string ("Sound"), 2 float, 3 int ("Loop").
  int Attribute(const char* name, bool set, const char** text, double* number, int* integer);
  void Update(float step);
  void StopLoop();
  const char* GetName() const { return name.Str(); }

  PosSound* next = nullptr;
  SoundInstance sound;
  float volume = 1.0f;
  float pitch = 0;
  Vector3 position{0, 0, 0};
  bool loop = true;
  float timer;
  float maxInterval = 3.0f;
  float minInterval = 2.0f;
  HeapString name;
};

// Null when the name is taken (names are case-sensitive).
PosSound* CreatePositionalSound(const char* name);
PosSound* FindPositionalSound(const char* name);
// Stops the channel of every looping positional sound.
void StopPositionalSounds();
// Stops them, then switches their updates on or off; true.
bool SetAmbientSoundsEnabled(bool enabled);
// Deletes every positional sound and resets the level's music and voice-line
// state (start-up, each level load, shut-down).
void ClearPositionalSounds();
// The debug view of every positional sound: a wire sphere at its reach
// where the attenuation starts, another where it ends, and its names.
void DrawPositionalSounds();
// Updates every positional sound while the ambient sounds are enabled.
void UpdatePositionalSounds(float step);

// The world's per-frame sound work: the music switch, positional sounds and
// voice lines.
void UpdateSounds(float step);
