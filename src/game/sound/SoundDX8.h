#pragma once
#include "game/global/HashTable.h"
#include "game/sound/SoundSystem.h"

class AudioBuffer;
class AudioDevice;

// One loaded sample file: its buffer (null when no device was there at load
// time) and its default parameters.
struct SoundSample {
  AudioBuffer* pBuffer8;
  SoundParams params;
};

struct SoundChannel {
  int32_t handle;     // channel index in bits 0-7, play serial above
  uint32_t startTime; // SoundClockMs at the start
  AudioBuffer* pBuffer8; // the duplicate playing here; null when never used or released
  int32_t baseVolume;
  int32_t basePan;
  int32_t baseFrequency; // the sample's own rate
  bool loop;
  uint8_t priority;
  char name[SOUND_NAME_MAX_LEN];
};

// At or below this main or sound volume nothing plays.
inline constexpr int32_t kInaudible = -6400;

// The sound system on our audio device: every sample is loaded once into a
// buffer kept by sound name; every play duplicates that buffer onto one of a
// fixed number of channels, a free one or one stolen by priority, age and
// loudness.
class SoundDX8 : public SoundSystem {
public:
  static constexpr int kSampleBuckets = 457;

  SoundDX8() = default;
  ~SoundDX8() override;

  bool Init() override;
  bool Close() override;
  void UpdateVolumes() override;
  void LoadSample(const char* file) override;
  void LoadPackedSample(const char* file) override;
  void UnloadSample(const char* name) override;
  void StopAll() override;
  void UnloadAll() override;
  bool GetSampleParams(const char* name, SoundParams* out) override;
  bool SetSampleParams(const char* name, const SoundParams& params) override;
  bool PlayParams(const char* name, const SoundParams& params, int32_t* handle) override;
  int32_t Play(const char* name) override;
  int32_t PlayVolPan(const char* name, int32_t volume, int32_t pan) override;
  int32_t PlayAt(const char* name, const Vector3& position, int32_t volume) override;
  bool UpdateChannel(const char* name, const SoundParams& params, int32_t handle) override;
  void StopChannel(int32_t handle) override;
  void DebugPage(int x, int y) override;

  // Reads a channel's applied volume, pan, frequency and status bits (each
  // output may be null); false when the handle is not current.
  bool GetChannelState(int32_t handle, int32_t* volume, int32_t* pan, int32_t* frequency, uint32_t* status) const;

  bool InitDirectSound(int channels);
  void EndDirectSound();
  AudioDevice* GetDevice() const { return lpDSound8; }
  int GetChannelCount() const { return channelCount; }
  const SoundChannel& GetChannel(int i) const { return TabSMP[i]; }
  int32_t GetMainVolume() const { return mainVolume; }
  uint32_t GetPlaySerial() const { return playSerial; }
  float GetPitchFactor() const { return pitchFactor; }

private:
  // Where a load ended: loaded, without a device (entered without buffer), or failed.
  enum class WaveLoad { Loaded, NoDevice, Failed };

  bool FindSample(const char* name, SoundSample* out, bool warn) const;
  void LoadSampleFile(const char* file, bool throughPacks);
  WaveLoad LoadWaveBuffer(AudioBuffer** out, const char* file, bool throughPacks);
  bool MergeSampleParams(const char* name, const SoundParams& params, SoundSample* out);
  int32_t PlayCore(const char* name, int32_t volume, int32_t pan, float frequency);
  int32_t PlayChannel(AudioBuffer* sample, const SoundParams& params, const char* name);
  int FindFreeChannel() const;
  int FindChannelToSteal(const SoundParams& params) const;
  bool IsCurrent(int32_t handle) const;
  bool SetChannelParams(int32_t handle, const SoundParams& params);
  void ReleaseChannel(int32_t handle);
  void ReleaseAllSamples();

  CHashTableStr<SoundSample> SoundTable{kSampleBuckets, false};
  int32_t mainVolume = 0;
  bool swapChannels = false;
  bool useHardware = true;

  AudioDevice* lpDSound8 = nullptr;
  int channelCount = 0;
  SoundChannel* TabSMP = nullptr;
  uint32_t playSerial = 0;
  float pitchFactor = 1.0f;
};
