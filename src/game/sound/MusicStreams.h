#pragma once
#include "game/sound/Music.h"

#include <cstdint>

class AudioDevice;

// The music and voice stream module: one music stream and eight voice
// streams, opened without blocking from the packs or the disk, with the
// music's volume, fade, voice-over ducking and main volume multiplied.

// The sound output the streams play on (the sound system hands it over
// before it starts the module; null: none).
void SetStreamDevice(AudioDevice* device);
// The millisecond clock of open and play times; null restores the machine's.
using StreamClock = uint32_t (*)();
void SetStreamClock(StreamClock clock);

bool fmod_start();
bool fmod_ready();
bool fmod_close();

constexpr int MAX_VOICES = 8;

// Voice channels 0 to 7.
bool voice_open(const char* file, int channel, bool ducksMusic);
bool voice_play(int channel);
bool voice_stop(int channel);
bool voice_get_remaining(int channel, float* seconds);
bool voice_set_volume(int channel, float volume);
bool voice_set_pan(int channel, float pan);
bool voice_set_user_string(int channel, const char* text);
bool voice_get_user_string(int channel, char* out, int size);
bool voice_is_busy(int channel);

// What a stream shows of itself (the debug pages read it too).
struct StreamView {
  const char* name = "";   // the file opened ("PACK:" and the name for a packed voice)
  bool open = false;       // a stream exists
  bool opening = false;    // still opening
  bool channel = false;    // playing on a channel (perhaps paused)
  bool playing = false;
  int volume = 0;          // 0..255
  int pan = 0;             // 0..255, -1 stereo
  int frequency = 0;
  bool ducks = false;
};
StreamView music_view();
StreamView voice_view(int channel);
// The music's three levels as they are now.
struct MusicLevels {
  float volume, volumeTarget, ducking, duckingTarget, main;
};
MusicLevels music_levels();
