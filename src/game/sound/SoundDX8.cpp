// The sound system's device: start and end, the main volume and the pitch
// factor.
#include "game/sound/SoundDX8.h"

#include "game/engine3d/render/ScreenFunctions.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/sound/MusicStreams.h"
#include "game/sound/SoundGVars.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>

namespace {

// A handle keeps its channel index in bits 0 to 7, so indices 0 to 255 are all it can tell apart.
// A larger limit needs a wider index field in PlayChannel and wherever a handle is masked with
// 0xFF.
constexpr int kMaxChannels = 256;

const char* CapsWord(uint32_t flags, uint32_t bit, const char* word) { return (flags & bit) ? word : ""; }

} // namespace

// EndDirectSound clears lpDSound8, so after a Close there is no device left to end here.
SoundDX8::~SoundDX8() {
  if (lpDSound8) EndDirectSound();
}

// With SoundInit at 0 this returns before anything is set up. When the device fails to start, the
// remaining steps still run with no channels, and only the result tells the caller that there is
// no device.
bool SoundDX8::Init() {
  if (!gvSoundInit.value) return false;
  swapChannels = gvSoundSwapChannels.value != 0;
  useHardware = gvSoundUseHardware.value != 0;
  int channels = gvSoundChannels.value;
  // A count of 0 becomes 1 and 300 becomes 256. The clamp has to come first because
  // InitDirectSound checks the same range.
  if (channels < 1 || channels > kMaxChannels) {
    channels = std::clamp(channels, 1, kMaxChannels);
    LogWarning("Warning: SoundChannels out of range (1..%d): using %d\n", kMaxChannels, channels);
  }
  InitDirectSound(channels);
  LogDetail("Sound channels: %d\n", channelCount);
  LogDetail("Force software: %s\n", useHardware ? "no" : "yes");
  SetStreamDevice(lpDSound8);
  SoundSystem::Init();
  UpdateVolumes();
  return lpDSound8 != nullptr;
}

// Channels and samples are released while the device still exists. EndDirectSound deletes the
// device, so no buffer may be touched after it.
bool SoundDX8::Close() {
  SoundSystem::Close();
  UnloadAll();
  EndDirectSound();
  return true;
}

// The members are set only once the device has started, so a failure leaves lpDSound8 null and the
// channel count at 0.
bool SoundDX8::InitDirectSound(int channels) {
  LogDetail("DirectSound Init\n");
  Check(!lpDSound8);
  Check(channels >= 1);
  Check(channels <= kMaxChannels);
  uint32_t hr = kAudioOk;
  AudioDevice* device = AudioDevice::Create(&hr);
  if (device) {
    device->EnumerateOutputs([](const char* name, void*) { LogPrint("DSound device: %s\n", name); }, nullptr);
    AudioDeviceCaps caps;
    device->GetCaps(caps);
    LogPrint("MaxHwMixingStaticBuffers: %d\n", caps.maxHwMixingStaticBuffers);
    LogPrint("MaxHwMixingStreamingBuffers: %d\n", caps.maxHwMixingStreamingBuffers);
    LogPrint("Primary buffer:%s%s%s%s\n", CapsWord(caps.flags, 0x1, " [mono]"), CapsWord(caps.flags, 0x2, " [stereo]"),
             CapsWord(caps.flags, 0x4, " [8 bit]"), CapsWord(caps.flags, 0x8, " [16 bit]"));
    LogPrint("Secondary buffers:%s%s%s%s\n", CapsWord(caps.flags, 0x100, " [mono]"),
             CapsWord(caps.flags, 0x200, " [stereo]"), CapsWord(caps.flags, 0x400, " [8 bit]"),
             CapsWord(caps.flags, 0x800, " [16 bit]"));
    AudioFormat primary;
    // SoundStereo 0 asks for one channel and 1 for two. Odd values of the three settings are
    // logged but still handed to Start, whose result decides.
    primary.channels = gvSoundStereo.value + 1;
    primary.rate = gvSoundFrequency.value;
    primary.bits = gvSoundBits.value;
    if (gvSoundStereo.value != 0 && gvSoundStereo.value != 1) LogWarning("Warning: SoundStereo: %d\n", gvSoundStereo.value);
    if (primary.bits != 8 && primary.bits != 16) LogWarning("Warning: SoundBits: %d\n", primary.bits);
    if (primary.rate != 11025 && primary.rate != 22050 && primary.rate != 44100)
      LogWarning("Warning: SoundFrequency: %d\n", primary.rate);
    LogDetail("DSound primary format: %d Hz, %d channels, %d bits\n", primary.rate, primary.channels, primary.bits);
    hr = device->Start(primary);
  }
  if (!device || hr != kAudioOk) {
    delete device;
    LogError("DirectSound initialization error\n");
    return false;
  }
  lpDSound8 = device;
  channelCount = channels;
  // Zeroed memory makes every channel start out free: a null pBuffer8 also keeps IsCurrent from
  // accepting its handle.
  TabSMP = static_cast<SoundChannel*>(MemAllocZero(sizeof(SoundChannel) * static_cast<size_t>(channels)));
  Check(TabSMP);
  return true;
}

void SoundDX8::EndDirectSound() {
  LogDetail("DirectSound End\n");
  // The device takes every buffer made on it along.
  for (int i = 0; i < channelCount; ++i) TabSMP[i].pBuffer8 = nullptr;
  MemFree(TabSMP);
  TabSMP = nullptr;
  channelCount = 0;
  SetStreamDevice(nullptr);
  delete lpDSound8;
  lpDSound8 = nullptr;
}

void SoundDX8::UpdateVolumes() {
  // The pitch factor is set before the early return below, so it follows its settings even when
  // the volume is unchanged. A pitch scale of 1.0 with a timer multiplier of 2 gives 0.5; a
  // multiplier below 1 counts as 1, which avoids dividing by zero.
  pitchFactor = gvS_PitchScale.value / static_cast<float>(std::max(gvTimerFreqMult.value, 1));
  // 1000 x log2 of the gain; the product keeps more than single precision so
  // that a gain of 0.5 gives -999.
  const int32_t v = static_cast<int32_t>(GainToMillibel(gvSoundMainVolume.value) * 1.6666666);
  if (v == mainVolume) return;
  mainVolume = v;
  LogDetail("sound_main_vol: %.2f (%.2f dB)\n", gvSoundMainVolume.value, v * 0.01);
  if (v <= kInaudible) {
    StopAll();
    return;
  }
  // One-shot sounds end when the main volume changes; loops take the new
  // volume at their next update.
  for (int i = 0; i < channelCount; ++i) {
    SoundChannel& c = TabSMP[i];
    if (!c.pBuffer8) continue;
    uint32_t status = c.pBuffer8->GetStatus();
    if ((status & kAudioStatusPlaying) && !(status & kAudioStatusLooping)) ReleaseChannel(c.handle);
  }
}
