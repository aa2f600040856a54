// The sound system's channels: plays take a free channel or steal a busy one
// by priority, age and loudness; handles reach a channel only while it still
// plays the start they were given for.
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/global/Check.h"
#include "game/global/StrUtil.h"
#include "game/sound/SoundDX8.h"
#include "game/sound/SoundGVars.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>

// Volumes and pans add up, while frequency is a factor and multiplies. A sample at -200, a main
// volume of -999 and a play at -300 give -1499. Loop and priority come from the caller and replace
// the sample's own. The pan is negated after the sum, so swapped channels mirror both parts of it.
bool SoundDX8::MergeSampleParams(const char* name, const SoundParams& params, SoundSample* out) {
  if (!FindSample(name, out, true)) return false;
  SoundParams& p = out->params;
  p.volume += mainVolume + params.volume;
  p.pan += params.pan;
  p.frequency *= params.frequency;
  p.loop = params.loop;
  p.priority = params.priority;
  if (swapChannels) p.pan = -p.pan;
  return true;
}

// The handle is written on failure too, as 0, so a caller's old handle does not survive a refused
// play.
bool SoundDX8::PlayParams(const char* name, const SoundParams& params, int32_t* handle) {
  int32_t h = 0;
  SoundSample s;
  // The two volumes are tested one by one, not as a sum, and before the name is looked up, so an
  // inaudible play logs no missing sound.
  if (mainVolume > kInaudible && params.volume > kInaudible && MergeSampleParams(name, params, &s))
    h = PlayChannel(s.pBuffer8, s.params, name);
  if (handle) *handle = h;
  return h != 0;
}

// Unlike MergeSampleParams, this starts from a copy of the sample's parameters and so keeps the
// sample's own loop flag and priority.
int32_t SoundDX8::PlayCore(const char* name, int32_t volume, int32_t pan, float frequency) {
  if (mainVolume <= kInaudible || volume <= kInaudible) return 0;
  SoundSample s;
  if (!FindSample(name, &s, true)) return 0;
  SoundParams p = s.params;
  p.volume = volume + s.params.volume + mainVolume;
  p.pan = pan + s.params.pan;
  if (swapChannels) p.pan = -p.pan;
  p.frequency = s.params.frequency * frequency;
  return PlayChannel(s.pBuffer8, p, name);
}

int32_t SoundDX8::Play(const char* name) { return PlayCore(name, 0, 0, 1.0f); }

int32_t SoundDX8::PlayVolPan(const char* name, int32_t volume, int32_t pan) { return PlayCore(name, volume, pan, 1.0f); }

// The position is turned into volume and pan once, at the start. Its volume is added before
// PlayCore tests for audibility, so a sound that distance makes too quiet takes no channel.
int32_t SoundDX8::PlayAt(const char* name, const Vector3& position, int32_t volume) {
  SoundParams p;
  p.Init();
  p.SetPosition(position);
  return PlayCore(name, volume + p.volume, p.pan, 1.0f);
}

bool SoundDX8::UpdateChannel(const char* name, const SoundParams& params, int32_t handle) {
  // Answering true makes SoundInstance::Update keep its handle while updates are switched off;
  // false would make it stop the sound.
  if (gvS_SkipUpdates.value) return true;
  SoundSample s;
  if (!MergeSampleParams(name, params, &s)) return false;
  return SetChannelParams(handle, s.params);
}

void SoundDX8::StopChannel(int32_t handle) { ReleaseChannel(handle); }

void SoundDX8::StopAll() {
  for (int i = 0; i < channelCount; ++i) StopChannel(TabSMP[i].handle);
}

// A channel whose sound has ended counts as free although it still holds its buffer, which
// PlayChannel releases on reuse.
int SoundDX8::FindFreeChannel() const {
  for (int i = 0; i < channelCount; ++i)
    if (!TabSMP[i].pBuffer8 || !(TabSMP[i].pBuffer8->GetStatus() & kAudioStatusPlaying)) return i;
  return -1;
}

// Called only when no channel is free, so each one must hold a buffer. Channels of higher priority
// are passed over, those of equal priority are not. In mode 1 a new sound at -500 facing channels
// at -300, -900 and -700 takes the one at -900. With no candidate the result is -1 and the new
// sound is dropped.
int SoundDX8::FindChannelToSteal(const SoundParams& params) const {
  int32_t quietest = params.volume;
  // One past the present time, so that a channel started in this same millisecond still compares
  // as older.
  uint32_t oldest = SoundClockMs() + 1;
  int candidate = -1;
  for (int i = 0; i < channelCount; ++i) {
    const SoundChannel& c = TabSMP[i];
    Check(TabSMP[i].pBuffer8);
    if (c.priority > params.priority) continue;
    const int32_t volume = c.pBuffer8->GetVolume();
    switch (gvS_PriorityMode.value) {
    case 0: // the oldest start
      if (c.startTime < oldest) {
        candidate = i;
        oldest = c.startTime;
      }
      break;
    case 1: // the quietest channel quieter than the new sound
      if (volume < quietest) {
        candidate = i;
        quietest = volume;
      }
      break;
    default: // the oldest of those quieter than the new sound
      if (volume < params.volume && c.startTime < oldest) {
        candidate = i;
        oldest = c.startTime;
      }
      break;
    }
  }
  return candidate;
}

int32_t SoundDX8::PlayChannel(AudioBuffer* sample, const SoundParams& params, const char* name) {
  if (!sample || gvS_SkipPlay.value) return 0;
  // When the pattern has text, only sounds whose names match it are played.
  if (*gvS_PlayMute.Str() && !WildcardMatch(name, gvS_PlayMute.Str(), false)) return 0;
  int i = FindFreeChannel();
  if (i < 0) i = FindChannelToSteal(params);
  if (i < 0) return 0;
  SoundChannel& c = TabSMP[i];
  if (c.pBuffer8) c.pBuffer8->Release();
  c.pBuffer8 = nullptr;
  c.startTime = SoundClockMs();
  // Handle 0 means "no channel": a serial that would make it is skipped.
  do {
    ++playSerial;
    // Channel 3 with serial 5 gives 0x503. The shift drops the serial's top 8 bits, so on channel
    // 0 a serial that is a multiple of 0x1000000 would give 0.
    c.handle = static_cast<int32_t>(static_cast<uint32_t>(i) | playSerial << 8);
  } while (c.handle == 0);
  c.loop = params.loop;
  c.priority = params.priority;
  StrCopy(c.name, name, sizeof c.name);
  // Each play gets its own duplicate, so one sample can sound on several channels with different
  // volume, pan and rate.
  uint32_t hr = sample->Duplicate(&c.pBuffer8);
  Check(hr == kAudioOk);
  c.pBuffer8->SetCurrentPosition(0);
  c.baseVolume = c.pBuffer8->GetVolume();
  c.basePan = c.pBuffer8->GetPan();
  // Read before the parameters are applied: later updates scale from this rate, not from the last
  // one set, so pitch changes do not pile up.
  c.baseFrequency = c.pBuffer8->GetFrequency();
  SetChannelParams(c.handle, params);
  c.pBuffer8->Play(params.loop);
  return c.handle;
}

// A sound that ended by itself stays current until its channel is reused or released. Once channel
// 3 starts again, an old handle 0x503 no longer matches and is refused.
bool SoundDX8::IsCurrent(int32_t handle) const {
  const int i = handle & 0xFF;
  return i < channelCount && TabSMP[i].pBuffer8 && TabSMP[i].handle == handle;
}

bool SoundDX8::SetChannelParams(int32_t handle, const SoundParams& params) {
  if (!IsCurrent(handle)) return false;
  SoundChannel& c = TabSMP[handle & 0xFF];
  const float f = pitchFactor * params.frequency;
  // A factor of exactly 1 keeps the rate untouched. Otherwise half is added before truncating,
  // which rounds to nearest: 0.75 of 11025 is 8268.75 and becomes 8269.
  int32_t frequency = f == 1.0f ? c.baseFrequency : TruncToInt(f * static_cast<float>(c.baseFrequency) + 0.5f);
  // Summed volumes and pans can leave the device's range, so each value is clamped before it is
  // set.
  c.pBuffer8->SetVolume(std::clamp(params.volume, kAudioVolumeMin, kAudioVolumeMax));
  c.pBuffer8->SetPan(std::clamp(params.pan, kAudioPanLeft, kAudioPanRight));
  c.pBuffer8->SetFrequency(std::clamp(frequency, kAudioFrequencyMin, kAudioFrequencyMax));
  return true;
}

bool SoundDX8::GetChannelState(int32_t handle, int32_t* volume, int32_t* pan, int32_t* frequency,
                               uint32_t* status) const {
  if (!IsCurrent(handle)) return false;
  const AudioBuffer* b = TabSMP[handle & 0xFF].pBuffer8;
  if (volume) *volume = b->GetVolume();
  if (pan) *pan = b->GetPan();
  if (frequency) *frequency = b->GetFrequency();
  if (status) *status = b->GetStatus();
  return true;
}

// A handle that is no longer current is ignored, so stopping a sound that lost its channel does
// not cut off the one now playing there. The name and handle stay in the table; the null buffer
// alone marks the channel as free.
void SoundDX8::ReleaseChannel(int32_t handle) {
  if (!IsCurrent(handle)) return;
  SoundChannel& c = TabSMP[handle & 0xFF];
  c.pBuffer8->Release();
  c.pBuffer8 = nullptr;
}
