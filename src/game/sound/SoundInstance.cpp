/*
 * Keeps one sound's name, its own parameters and the handle of the channel it plays on, where 0
 * means not playing. SetName must come before Play, and Update then carries parameter changes to
 * the channel. For loops, Update also starts and stops the sound as its volume crosses the
 * autoplay level.
 */
#include "game/sound/SoundInstance.h"

#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/sound/SoundGVars.h"

#include <cstring>

namespace {

// A loop that fell to the autoplay level comes back only this much above it.
constexpr int32_t kAutoplayHysteresis = 300;

} // namespace

SoundInstance::SoundInstance() {
  params.Init();
  name[0] = 0;
}

SoundInstance::SoundInstance(const char* soundName, int flags) : SoundInstance() { SetName(soundName, flags); }

SoundInstance::~SoundInstance() { Stop(); }

void SoundInstance::SetName(const char* soundName, int flags) {
  // Stopped first, while the handle still belongs to the old sound. A null or overlong name then
  // leaves the instance without a name.
  Stop();
  name[0] = 0;
  handle = 0;
  if (!soundName) return;
  Check(SoundSys);
  if (flags == kSoundNameFromFile || flags == kSoundNameFromPack) {
    if (!SoundSys->SoundNameFromFile(soundName, name, sizeof name)) return;
    if (flags == kSoundNameFromFile) SoundSys->LoadSample(soundName);
    else SoundSys->LoadPackedSample(soundName);
  } else {
    if (std::strlen(soundName) >= SOUND_NAME_MAX_LEN) {
      LogError("ERROR: sound name longer than %d characters: '%s'\n", SOUND_NAME_MAX_LEN - 1, soundName);
      return;
    }
    StrCopy(name, soundName, sizeof name);
  }
  // This brings in the sample's loop flag and priority, so any loading has to be done before it.
  SoundSys->GetSampleParams(name, &params);
  // A play adds the sample's own volume and pan and scales by its frequency again.
  params.volume = 0;
  params.pan = 0;
  params.frequency = 1.0f;
}

bool SoundInstance::Play() {
  Stop();
  Check(SoundSys);
  return SoundSys->PlayParams(name, params, &handle);
}

bool SoundInstance::Update() {
  Check(SoundSys);
  if (params.loop) {
    // With -60 dB the level is -6000: a loop stops at -6000 or below and restarts at -5700 or
    // above. In between it stays as it is, so a volume hovering near the level does not switch it
    // on and off.
    const int32_t autoplay = TruncToInt(gvSoundAutoplayVolume.value * 100.0f);
    if (params.volume > autoplay && params.volume >= autoplay + kAutoplayHysteresis && !handle)
      SoundSys->PlayParams(name, params, &handle);
    else if (params.volume <= autoplay && handle)
      Stop();
  }
  if (!handle) return false;
  // False means that the channel was lost or the name is unknown. The handle is dropped, and a
  // loop that is loud enough tries again at the next update.
  if (SoundSys->UpdateChannel(name, params, handle)) return true;
  Stop();
  return false;
}

void SoundInstance::Stop() {
  if (!handle) return;
  Check(SoundSys);
  SoundSys->StopChannel(handle);
  handle = 0;
}
