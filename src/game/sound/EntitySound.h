#pragma once
#include "game/global/Maths3D.h"
#include "game/sound/SoundInstance.h"

// What sound slots need of the entity they sound at.
class SoundOwner {
public:
  virtual void GetSoundPos(Vector3& out) = 0;
  virtual void GetVel(Vector3& out) = 0;

protected:
  ~SoundOwner() = default;
};

// One numbered sound slot of an entity: a sound with its own linear volume,
// pitch and timer, and values that scripts store for the code that plays it.
class EntitySound {
public:
  explicit EntitySound(const char* soundName) : sound(soundName, kSoundNameOnly) {}

  // v 0 stops the sound; any other volume starts it at the owner unless it
  // plays already (the next update applies the new volume).
  void SetVolume(SoundOwner* owner, float v);
  void PlayAt(SoundOwner* owner);
  void Restart();
  // Computes the parameters at the owner and applies them.
  void Place(SoundOwner* owner);
  void Update(SoundOwner* owner, float step);

  SoundInstance sound;
  float volume = 0;
  float pitch = 0; // semitones
  float time = 0;  // seconds, grows with every update
  float vols[5] = {};
  float pitches[5] = {};
  float times[5] = {};
  int32_t ints[5] = {};
  bool playing = false;
};
