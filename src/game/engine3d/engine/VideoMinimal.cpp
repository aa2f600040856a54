// Video playback without a decoder: files are looked up as the player does,
// a missing one is reported and a found one counts as shown.
#include "game/engine3d/engine/Video.h"

#include "game/engine3d/engine/EngineFileExists.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <algorithm>
#include <cstring>

// `folder` goes straight in front of `path` with no separator added, so it must end with its own;
// null counts as empty. If that exact name is missing, the name built by path_template with the
// .vds ending is tried. The warning shows the first name, not the alternative.
int play_video_file(const char* path, const char* folder, bool reportMissing) {
  char name[kMaxPath];
  StrFormat(name, sizeof name, "%s%s", folder ? folder : "", path);
  if (!EngineFileExists(name)) {
    char alternative[kMaxPath];
    path_template(alternative, name, "&U&D&N.vds");
    if (!EngineFileExists(alternative)) {
      if (reportMissing) LogWarning("ERROR: video file not found [%s]\n", name);
      return kVideoNotFound;
    }
    StrCopy(name, alternative, sizeof name);
  }
  CEngineLog::System("VIDEO: %s", name);
  return kVideoPlayedToEnd;
}

// Plays a list separated by '|' from left to right: the text before the last bar goes through a
// recursive call, the rest is played here. For "a|b", `before` gets size 2, so it holds "a" and
// its terminator. The result speaks for the last name alone.
int play_video(const char* names, const char* folder) {
  const char* bar = std::strrchr(names, '|');
  const char* last = names;
  if (bar) {
    char before[kMaxPath];
    StrCopy(before, names, std::min<int>(int(bar - names) + 1, int(sizeof before)));
    play_video(before, folder);
    last = bar + 1;
    while (*last == ' ') ++last;
  }
  GVar* language = FindGVar("SelectedLanguage");
  const char* lang = language && language->kind == GVK_STRING ? static_cast<GVarString*>(language)->Str() : "";
  char pattern[kMaxPath], localised[kMaxPath];
  StrFormat(pattern, sizeof pattern, "&U&D%s/&N&E", lang);
  path_template(localised, last, pattern);
  // The localised copy is tried silently, so a missing translation falls back to the plain name
  // and just that second miss is logged.
  int result = play_video_file(localised, folder, false);
  if (result == kVideoNotFound) result = play_video_file(last, folder, true);
  return result;
}
