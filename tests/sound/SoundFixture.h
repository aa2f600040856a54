#pragma once
#include "game/sound/SoundDX8.h"
#include "game/sound/SoundGVars.h"
#include "platform/audio/AudioDevice.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::string Le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string Le32(uint32_t v) { return Le16(static_cast<int>(v & 0xFFFF)) + Le16(static_cast<int>(v >> 16)); }

// The parts of a sample file that tests vary.
struct WavSpec {
  int channels = 1;
  int bits = 16;
  uint32_t rate = 22050;
  int formatTag = 1;
  int blockAlign = -1;      // -1: channels x bytes per sample
  std::string fmtExtra;     // bytes after the 16 standard fmt bytes
  std::string between;      // bytes between the fmt and the data chunk
  int64_t dataSize = -1;    // -1: the size of the samples given
};

inline std::string MakeWav(const WavSpec& s, const std::string& samples) {
  const int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8;
  std::string fmt = Le16(s.formatTag) + Le16(s.channels) + Le32(s.rate) + Le32(s.rate * static_cast<uint32_t>(align)) +
                    Le16(align) + Le16(s.bits) + s.fmtExtra;
  const uint32_t dataSize = static_cast<uint32_t>(s.dataSize >= 0 ? s.dataSize : static_cast<int64_t>(samples.size()));
  std::string body = "WAVE" + std::string("fmt ") + Le32(static_cast<uint32_t>(fmt.size())) + fmt + s.between + "data" +
                     Le32(dataSize) + samples;
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// `frames` 16-bit samples of one value (per channel).
inline std::string Pcm16(int16_t value, int frames, int channels = 1) {
  std::string out;
  for (int i = 0; i < frames * channels; ++i) out += Le16(value);
  return out;
}

// A running sound system on the dummy output, a game clock the test sets and
// a fresh working folder for sample files.
class SoundTest : public ::testing::Test {
protected:
  void SetUp() override {
    clockSeconds = 0;
    SetSoundGameClock([] { return clockSeconds; });
    StartSoundSystem();
    ASSERT_NE(Dx8().GetDevice(), nullptr) << log.All();
  }
  void TearDown() override {
    StopSoundSystem();
    ResetSoundSettings();
  }

  static SoundDX8& Dx8() { return *static_cast<SoundDX8*>(SoundSys); }

  // Writes a sample file below the working folder and loads it from disk.
  void LoadWav(const std::string& path, const std::string& bytes) {
    WriteWholeFile(dir.File(path), bytes);
    SoundSys->LoadSample(path.c_str());
  }
  // A second of a quiet 16-bit mono tone named `name`.
  void LoadTone(const std::string& name) { LoadWav("Sounds/" + name + ".wav", MakeWav({}, Pcm16(1000, 22050))); }

  struct ChannelState {
    bool current = false;
    int32_t volume = 0, pan = 0, frequency = 0;
    uint32_t status = 0;
  };
  static ChannelState State(int32_t handle) {
    ChannelState s;
    s.current = Dx8().GetChannelState(handle, &s.volume, &s.pan, &s.frequency, &s.status);
    return s;
  }
  static SoundParams Looping(int32_t volume, uint8_t priority = 128) {
    SoundParams p;
    p.Init();
    p.volume = volume;
    p.loop = true;
    p.priority = priority;
    return p;
  }
  static int32_t PlayLoop(const char* name, int32_t volume, uint8_t priority = 128) {
    int32_t handle = 0;
    SoundSys->PlayParams(name, Looping(volume, priority), &handle);
    return handle;
  }

  static void ResetSoundSettings() {
    for (GVarInt* v : {&gvSoundInit, &gvSoundChannels, &gvSoundStereo, &gvSoundBits, &gvSoundFrequency,
                       &gvSoundSwapChannels, &gvS_Show, &gvS_SkipPlay, &gvS_SkipUpdates, &gvS_PriorityMode,
                       &gvSoundShowSetMode})
      v->value = v->def;
    for (GVarFloat* v : {&gvSoundMainVolume, &gvS_PitchScale, &gvSoundAutoplayVolume, &gvSoundDopplerLevel,
                         &gvSoundDistAttenuation, &gvSoundPanningFactor})
      v->value = v->def;
    gvS_PlayMute.value.Assign("");
  }

  static inline double clockSeconds = 0;
  ScopedTempDir dir;
  LogCapture log;
};
