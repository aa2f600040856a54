#pragma once
#include <vector>

class AudioBuffer;
class AudioDevice;

// A few short sounds read from WAV files and played, without waiting, on the
// platform's sound output (silent when there is none).
class SoundClipPlayer {
public:
  SoundClipPlayer();
  ~SoundClipPlayer();
  SoundClipPlayer(const SoundClipPlayer&) = delete;
  SoundClipPlayer& operator=(const SoundClipPlayer&) = delete;

  // Reads a PCM WAV file (8 or 16 bits, mono or stereo); the clip's number,
  // or -1 when it cannot be read.
  int Load(const char* path);
  // Plays a clip from its start; a clip already playing starts again.
  void Play(int clip);

private:
  AudioDevice* device_ = nullptr;
  std::vector<AudioBuffer*> clips_;
};
