/*
 * Maps a command word, in any letter case, to one call on the music functions; play and stop pass
 * on that call's answer, the other known commands answer true.
 */
#include "game/sound/Music.h"

#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"

#include <strings.h>

bool MusicPlayer(const char* file, const char* command, float value) {
  if (!command) eng_assert_fail("cmd", __FILE__, __LINE__);
  // With no folder, the file must carry its whole path.
  if (strcasecmp(command, "play") == 0) return music_play(file, nullptr);
  if (strcasecmp(command, "pause") == 0) {
    music_pause(true);
    return true;
  }
  if (strcasecmp(command, "stop") == 0) return music_close();
  if (strcasecmp(command, "volume") == 0) {
    music_set_volume(value);
    return true;
  }
  if (strcasecmp(command, "mainvol") == 0) {
    music_set_main_volume(value);
    return true;
  }
  if (strcasecmp(command, "fadeout") == 0) {
    // The value is the speed of the fade, not its target.
    music_fade_to(0, value);
    return true;
  }
  CEngineLog::Error("MusicPlayer: invalid command: %s", command);
  return false;
}
