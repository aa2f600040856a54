// No music stream exists yet: the music commands are logged and nothing plays.
#include "game/sound/Music.h"

#include "game/global/Log.h"

// False tells the caller that nothing plays. Null names are logged as empty strings, since %s
// needs a valid pointer.
bool music_play(const char* file, const char* folder) {
  LogDetail("Music: play %s%s (no music stream)\n", folder ? folder : "", file ? file : "");
  return false;
}

void music_pause(bool pause) { LogDetail("Music: %s (no music stream)\n", pause ? "pause" : "resume"); }

// True, unlike play: with no stream, the music is already stopped.
bool music_close() {
  LogDetail("Music: stop (no music stream)\n");
  return true;
}

void music_set_volume(float volume) { LogDetail("Music: volume %g (no music stream)\n", double(volume)); }
void music_set_main_volume(float volume) { LogDetail("Music: main volume %g (no music stream)\n", double(volume)); }

// Only logged; no level is kept for a later stream.
void music_fade_to(float target, float speed) {
  LogDetail("Music: fade to %g at %g (no music stream)\n", double(target), double(speed));
}
