// Music and voice stream files (Ogg Vorbis, WAV): the decoder over the whole
// file and over a pack range that claims more than the file holds, then the
// voice streams' open, play and close of the same bytes on the headless
// output. Bad files are logged and play nothing.

#include "FuzzTarget.h"

#include "game/global/GVarsCore.h"
#include "game/sound/MusicStreams.h"
#include "game/sound/SoundSystem.h"
#include "platform/audio/AudioFileDecoder.h"

#include <cstdlib>

namespace {

void Decode(const char* path, int64_t offset, int64_t size) {
  AudioFileRange range;
  if (!range.Open(path, offset, size)) return;
  DecodedAudio audio;
  if (DecodeAudioFile(range, audio) == kStreamOk &&
      (!audio.format.IsValidPcm() || audio.pcm.size() % static_cast<size_t>(audio.format.BlockAlign()) != 0))
    std::abort();
  range.Close();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseHeadlessEnvironment();
  gvDebug = 0; // the reports of bad files would flood the output
  SetSoundGameClock([] { return 0.0; });
  StartSoundSystem();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 18)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("Sounds/Voices/Fuzz.ogg", data, size);
  Decode("Sounds/Voices/Fuzz.ogg", 0, 0);
  Decode("Sounds/Voices/Fuzz.ogg", 3, static_cast<int64_t>(size) * 2 + 100);
  if (voice_open("Sounds/Voices/Fuzz.mp3", 0, true) && voice_play(0)) {
    float left = 0;
    voice_get_remaining(0, &left);
    voice_set_pan(0, 0.5f);
  }
  voice_stop(0);
  return 0;
}
