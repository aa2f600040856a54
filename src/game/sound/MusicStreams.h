#pragma once
#include "game/sound/Music.h"

// The music and voice stream module and the engine's music command player,
// as the sound system reaches them.
bool fmod_start();
bool fmod_close();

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
