// The music stream and its three levels.
#include "game/sound/MusicStreams.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Maths3D.h"
#include "game/global/StrUtil.h"
#include "game/sound/SoundDebugText.h"
#include "game/sound/SoundGVars.h"
#include "game/sound/StreamModule.h"
#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cmath>
#include <strings.h>


namespace {

// The music never starts earlier than this after its open.
constexpr uint32_t kMusicStartDelayMs = 1000;

// The levels are kept apart from the stream, so they can be set before one exists and outlive a
// change of file. Volume and ducking each glide to a target at their own speed, while main follows
// gvMusicMainVolume. It starts at 0, so the first music rises from silence.
struct Music {
  AudioStream* stream = nullptr;
  bool paused = false;
  char file[kStreamPathMax] = "";
  uint32_t openTime = 0;
  uint32_t openingTime = 0;
  float volume = 1, volumeTarget = 1, volumeSpeed = 1;
  float ducking = 1, duckingTarget = 1, duckingSpeed = 1;
  float main = 0;
} g_music;

// The open state with the one-second rule.
int MusicOpenState() {
  int s = g_music.stream->OpenState();
  // Keeps the last moment the stream was seen opening; less openTime, this is the loading time
  // shown on the debug page.
  if (s == kStreamOpening) g_music.openingTime = StreamNow();
  // A stream ready after 300 ms still counts as opening until 1000 ms have passed. The unsigned
  // difference stays right when the clock wraps.
  if (s == kStreamReady && StreamNow() - g_music.openTime < kMusicStartDelayMs) s = kStreamOpening;
  return s;
}

void CloseMusicStream() {
  delete g_music.stream;
  g_music.stream = nullptr;
}

// More than a query: the first call that finds the stream ready also starts it and applies the
// stored volume and pause.
bool MusicReady() {
  if (!g_music.stream) return false;
  if (g_music.stream->HasChannel()) return true;
  const int s = MusicOpenState();
  if (s == kStreamOpening) return false;
  if (s != kStreamReady || !g_music.stream->Start(true)) {
    CEngineLog::Error("ERROR: music file not found [%s]", g_music.file);
    // Closing the failed stream keeps later polls from reporting the same error every frame.
    CloseMusicStream();
    return false;
  }
  CEngineLog::Detail("Name      : %s", g_music.file);
  CEngineLog::Detail("Frequency : %d", g_music.stream->GetFrequency());
  ApplyTimerFrequency(*g_music.stream);
  g_music.stream->SetPan(-1);
  // This call and music_pause below enter MusicReady again, so they must follow Start: the nested
  // call has to return at the HasChannel test.
  music_set_volume(g_music.volume);
  CEngineLog::Detail("channels  : %d", g_music.stream->Format().channels);
  music_pause(g_music.paused);
  return true;
}

void ApplyMusicVolume() {
  if (!MusicReady()) return;
  // The product is scaled to 0..255 and truncated: ducking 0.5, volume 1 and main 0.5 give 63.75,
  // set as 63.
  g_music.stream->SetVolume(static_cast<int>(g_music.ducking * g_music.volume * g_music.main * 255.0f));
}

bool MusicOpen(const char* path) {
  if (!fmod_ready()) return false;
  // The old stream goes before the new one is tried, so a failed open leaves silence.
  CloseMusicStream();
  int error = 0;
  g_music.stream = OpenStreamFile(path, true, &error, nullptr);
  if (!g_music.stream) {
    CEngineLog::Error("Error: %s", StreamErrorText(error));
    return false;
  }
  g_music.paused = false;
  g_music.openTime = g_music.openingTime = StreamNow();
  StrCopy(g_music.file, path, sizeof g_music.file);
  return true;
}

void DrawMusicPage(float x, float y) {
  char text[kStreamPathMax + 16];
  DrawSoundDebugText(x, y, 0xffff00, "Music:");
  StrFormat(text, sizeof text, "%2d %08xh %u", 0, g_music.stream ? 1u : 0u, 0u);
  float end = DrawSoundDebugText(x, y += 10, 0xff00, text);
  if (g_music.file[0]) {
    StrFormat(text, sizeof text, "  [%s]", g_music.file);
    // The name outlives its stream; a closed one is drawn in the darker colour.
    end = DrawSoundDebugText(end, y, g_music.stream ? 0xffff00 : 0x808000, text);
    StrFormat(text, sizeof text, "  %d", static_cast<int>(g_music.openingTime - g_music.openTime));
    end = DrawSoundDebugText(end, y, 0xffff00, text);
  }
  DrawStreamLine(end, y, g_music.stream);
  StrFormat(text, sizeof text, "main_vol: %.2f  vol: %.2f", double(g_music.main), double(g_music.volume));
  DrawSoundDebugText(x, y + 10, 0xffff00, text);
}

} // namespace

void CloseMusicForShutdown() { CloseMusicStream(); }

bool music_play(const char* file, const char* folder) {
  // An empty name is a request to resume.
  if (!file || !*file) {
    music_pause(false);
    CEngineLog::Detail("Music unpaused");
    return true;
  }
  char path[kStreamPathMax];
  StrFormat(path, sizeof path, "%s%s", folder ? folder : "", file);
  CEngineLog::System("MUSIC: %s", path);
  // The stream must be tested as well, because the name stays after a close and would otherwise
  // keep the same file from being started again.
  if (g_music.stream && strcasecmp(g_music.file, path) == 0) {
    music_pause(false);
    CEngineLog::Detail("Music already started");
    return true;
  }
  music_close();
  MusicOpen(path);
  return true;
}

void music_pause(bool pause) {
  // Stored even while the stream is still opening; MusicReady applies it at the start.
  g_music.paused = pause;
  if (MusicReady()) g_music.stream->SetPaused(pause);
}

// A stream still opening is closed at once: its worker stops decoding.
bool music_close() {
  CloseMusicStream();
  return true;
}

void music_set_volume(float volume) {
  // Setting the target as well ends any running fade.
  g_music.volume = g_music.volumeTarget = volume;
  ApplyMusicVolume();
}

void music_set_main_volume(float volume) {
  // Only the setting changes here; music_update glides the main level towards it.
  gvMusicMainVolume.value = volume;
  ApplyMusicVolume();
}

void music_fade_to(float target, float speed) {
  // Leaves the current volume alone; music_update moves it.
  g_music.volumeTarget = target;
  g_music.volumeSpeed = speed;
  ApplyMusicVolume();
}

void music_voiceover(float target, float speed) {
  // The third number is the duration of the glide: from 1 to 0.4 at 0.3 per second is 2 seconds.
  // The floor on the speed prevents a division by zero.
  CEngineLog::Detail("music_voiceover: %.2f, %.2f, %.3f", double(target), double(speed),
                     double(std::fabs(target - g_music.ducking) / std::max(speed, 0.001f)));
  g_music.duckingTarget = target;
  g_music.duckingSpeed = speed;
  ApplyMusicVolume();
}

bool music_update() {
  // This poll starts a stream that has finished opening, even when no level changes.
  MusicReady();
  if (gvS_Show.value == 2) DrawMusicPage(10, 140);
  const float step = EngineTime.frameDelta;
  if (g_music.ducking != g_music.duckingTarget) {
    // The glide ends only when the level equals its target exactly, so MoveTowards has to land on
    // it.
    MoveTowards(g_music.ducking, g_music.duckingTarget, g_music.duckingSpeed * step);
    ApplyMusicVolume();
  }
  if (g_music.volume != g_music.volumeTarget) {
    MoveTowards(g_music.volume, g_music.volumeTarget, g_music.volumeSpeed * step);
    ApplyMusicVolume();
  }
  if (g_music.main != gvMusicMainVolume.value) {
    // One frame's share of a second, so the full range takes about a second: 0.02 per frame at 50
    // fps. Below 10 fps the step is held at 0.1.
    MoveTowards(g_music.main, gvMusicMainVolume.value, 1.0f / std::max(EngineTime.fps, 10.0f));
    ApplyMusicVolume();
  }
  if (gvS_Show.value == 2) DrawVoicePage(10, 180);
  return true;
}

StreamView music_view() {
  StreamView v = ViewOf(g_music.stream);
  v.name = g_music.file;
  return v;
}

MusicLevels music_levels() {
  // The values must keep the order of the fields in MusicLevels.
  return {g_music.volume, g_music.volumeTarget, g_music.ducking, g_music.duckingTarget, g_music.main};
}

void ResetMusicState() {
  // The stream has to be deleted before the assignment overwrites the only pointer to it.
  CloseMusicStream();
  g_music = Music{};
}
