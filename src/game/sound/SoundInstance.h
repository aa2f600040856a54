#pragma once
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"

// How SoundInstance::SetName takes its name.
constexpr int kSoundNameFromFile = 1; // a file path, loaded from disk
constexpr int kSoundNameFromPack = 2; // a file path, loaded through the packs
constexpr int kSoundNameOnly = 4;     // a sound name already loaded

// A named sound that a game object owns and keeps playing; its channel stops
// when it dies.
class SoundInstance {
public:
  SoundInstance();
  SoundInstance(const char* name, int flags);
  ~SoundInstance();
  SoundInstance(const SoundInstance&) = delete;
  SoundInstance& operator=(const SoundInstance&) = delete;

  // Stops the instance and takes a new name; the sample's default parameters
  // are copied in, with volume 0, pan 0 and frequency scale 1.
  void SetName(const char* name, int flags);
  // Starts anew; true when a channel was obtained.
  bool Play();
  // Applies the current parameters to the channel; a loop starts and stops
  // itself around the autoplay level. False without a channel.
  bool Update();
  void Stop();
  const char* GetName() const { return name; }
  int32_t GetHandle() const { return handle; }

  SoundParams params;

private:
  char name[SOUND_NAME_MAX_LEN];
  int32_t handle = 0;
};
