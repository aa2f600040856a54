// Sample files (RIFF/WAVE): the header reader over the bytes, the samples of
// an accepted header mixed at the file's rate, and the sound system's whole
// load of the same bytes from a file on the headless output, followed by a
// play of the sample. Bad files are logged and leave no sample.

#include "FuzzTarget.h"

#include "game/filesys/FileMem.h"
#include "game/global/GVarsCore.h"
#include "game/sound/SoundSystem.h"
#include "game/sound/WaveReader.h"
#include "platform/audio/AudioMixer.h"

#include <cstdlib>
#include <vector>

namespace {

// Reads the samples the header describes and mixes the start of them.
void MixAccepted(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  cFileMem f(bytes.data(), static_cast<int>(bytes.size()), false);
  f.Open("", FILE_MODE_READ);
  WaveInfo info{};
  if (ReadWaveHeader(&f, &info) != 0) return;
  if (f.GetPos() > f.Size()) std::abort();
  const AudioFormat format{info.channels, info.sixteenBit ? 16 : 8, info.rate};
  const int64_t need = WaveDataBytes(info);
  if (!format.IsValidPcm() || need <= 0 || need > f.Size() - f.GetPos()) return;
  std::vector<uint8_t> pcm(static_cast<size_t>(need));
  f.Read(pcm.data(), static_cast<int>(need));
  AudioMixer mixer({2, 16, 44100}, 1, 256);
  const int voice = mixer.ClaimVoice();
  mixer.SetFrequency(voice, info.rate);
  mixer.Start(voice, pcm.data(), info.frames, format, (size & 1) != 0, 0);
  int16_t out[2 * 300];
  mixer.Render(out, sizeof out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseHeadlessEnvironment();
  gvDebug = 0; // the loader's reports of bad files would flood the output
  SetSoundGameClock([] { return 0.0; });
  StartSoundSystem();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  MixAccepted(data, size);
  FuzzWorkFolder folder;
  WriteFuzzFile("Sounds/Fuzz.wav", data, size);
  SoundSys->LoadSample("Sounds/Fuzz.wav");
  SoundSys->Play("Fuzz");
  SoundSys->UnloadAll();
  return 0;
}
