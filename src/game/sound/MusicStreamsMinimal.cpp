// Music and voice streams come with their own module; until then the stream
// library counts as not started, so every music and voice operation fails
// without effect, as it does on a machine where the library cannot start.
#include "game/sound/MusicStreams.h"

bool fmod_start() { return false; }
bool fmod_close() { return true; }

bool voice_open(const char*, int, bool) { return false; }
bool voice_play(int) { return false; }
bool voice_stop(int) { return false; }
bool voice_get_remaining(int, float* seconds) {
  if (seconds) *seconds = 0;
  return false;
}
bool voice_set_volume(int, float) { return false; }
bool voice_set_pan(int, float) { return false; }
bool voice_set_user_string(int, const char*) { return false; }
bool voice_get_user_string(int, char* out, int size) {
  if (out && size > 0) *out = 0;
  return false;
}
bool voice_is_busy(int) { return false; }
