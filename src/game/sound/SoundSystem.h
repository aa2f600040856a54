#pragma once
#include "game/global/Maths3D.h"
#include "game/sound/SoundParams.h"

#include <cstdint>

// Sound names are file base names of at most 31 characters.
constexpr int SOUND_NAME_MAX_LEN = 32;
constexpr int SOUND_MAX_LISTENERS = 2;

struct SoundListener {
  Vector3 position;
  Vector3 angles; // radians
  Vector3 velocity;
  Vector3 sines;   // of the negated angles
  Vector3 cosines; // of the negated angles
};

// The one object through which the game plays sound effects, places the
// listeners and computes positional volume, pan and Doppler shift; it also
// drives the music and reaches the voice streams. Samples and channels are
// the implementation's. Channel handles are the channel index in the low 8
// bits and a play serial above; 0 is none.
class SoundSystem {
public:
  SoundSystem();
  virtual ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  virtual bool Init();
  virtual bool Close();
  virtual void UpdateVolumes() {}
  virtual void LoadSample(const char* file) = 0;
  virtual void LoadPackedSample(const char* file) = 0;
  virtual void UnloadSample(const char* name) = 0;
  virtual void StopAll() = 0;
  virtual void UnloadAll() = 0;
  virtual bool GetSampleParams(const char* name, SoundParams* out) = 0;
  virtual bool SetSampleParams(const char* name, const SoundParams& params) = 0;
  // Stores the handle when `handle` is not null; true when a channel was obtained.
  virtual bool PlayParams(const char* name, const SoundParams& params, int32_t* handle) = 0;
  virtual int32_t Play(const char* name) = 0;
  virtual int32_t PlayVolPan(const char* name, int32_t volume, int32_t pan) = 0;
  virtual int32_t PlayAt(const char* name, const Vector3& position, int32_t volume) = 0;
  // False when the handle's channel now plays another start.
  virtual bool UpdateChannel(const char* name, const SoundParams& params, int32_t handle) = 0;
  virtual void StopChannel(int32_t handle) = 0;
  virtual void SetSampleVolume(const char* name, int32_t volume);
  virtual void SetSamplePan(const char* name, int32_t pan);
  virtual void SetSampleFrequency(const char* name, float frequency);
  virtual void SetSampleLoop(const char* name, bool loop);
  virtual void SetSamplePriority(const char* name, uint8_t priority);
  virtual void ResetListeners();
  virtual void SetListener(int id, const Vector3& position, const Vector3& angles, const Vector3& velocity);
  virtual void ComputePositional(SoundParams* params, const Vector3& position, const Vector3& velocity, bool doppler);
  virtual bool PlayMusic(const char* file);
  virtual void PauseMusic() {}
  virtual bool StopMusic();
  virtual void UnloadMusic() {}
  virtual bool SetMusicVolume(float volume);
  // The file's base name without folder and extension; false (logged) when
  // it does not fit a sound name.
  virtual bool SoundNameFromFile(const char* file, char* name, int size);
  virtual void DebugPage(int x, int y) {}
  virtual bool OpenVoice(const char* file, int channel, bool ducksMusic);
  virtual bool PlayVoice(int channel);
  virtual bool StopVoice(int channel);
  virtual bool GetVoiceRemaining(int channel, float* seconds);
  virtual bool SetVoiceVolume(int channel, float volume);
  virtual bool SetVoicePan(int channel, float pan);
  virtual bool SetVoiceUserString(int channel, const char* text);
  virtual bool GetVoiceUserString(int channel, char* out, int size);
  virtual bool IsVoiceBusy(int channel);

  int GetLastListener() const { return lastListener; }

protected:
  SoundListener listeners[SOUND_MAX_LISTENERS];
  int lastListener = -1; // -1: no listener
  bool streamsStarted = false;
};

extern SoundSystem* SoundSys;

// A one-shot sound at a point of the world at `gain`, heard between the two
// attenuation distances; an empty name plays nothing.
void PlaySoundAt(const char* name, const Vector3& point, float gain, float attIni, float attEnd);

void StartSoundSystem();
void StopSoundSystem();

// The application's game time in seconds, which ages the channels. The
// application gives it before the sound system starts.
using SoundGameClock = double (*)();
void SetSoundGameClock(SoundGameClock clock);
// The game time in milliseconds, truncated.
uint32_t SoundClockMs();
