// Full-screen video playback: the picture of the file is decoded frame by
// frame and shown over the whole back buffer, letterboxed to its shape, until
// it ends or Escape, Space or Enter is pressed. The engine draws no frames of
// its own meanwhile.
#include "game/engine3d/frame/Video.h"

#include "game/engine3d/frame/D3DApp.h"
#include "game/engine3d/frame/Motor.h"
#include "game/engine3d/frame/SkipKeys.h"
#include "game/engine3d/frame/VideoScreen.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/filesys/PackNames.h"
#include "game/filesys/Packs.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "platform/Clock.h"
#include "platform/device/Device.h"
#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoSound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

constexpr int kSkipReleaseWaitMs = 1000;

// The video's bytes through the engine's file layer: from the packs, or from
// the disk while no pack is used.
class EngineFileSource : public VideoSource {
 public:
  explicit EngineFileSource(const char* name) {
    if (GetOpenPackCount() > 0 || !isPackFile())
      packed_ = arch_fopen(name, "rb");
    else
      disk_ = arch_fopen_disk(name, "rb");
  }
  ~EngineFileSource() override {
    if (packed_) arch_fclose(packed_);
    if (disk_) std::fclose(disk_);
  }
  bool IsOpen() const { return packed_ || disk_; }
  int Read(uint8_t* buffer, int size) override {
    if (packed_) {
      // The file layer refuses reads past the end.
      int n = std::min(size, arch_fsize(packed_) - arch_ftell(packed_));
      return n > 0 ? arch_fread(buffer, 1, n, packed_) : 0;
    }
    return disk_ ? int(std::fread(buffer, 1, size_t(size), disk_)) : -1;
  }
  bool Seek(int64_t offset) override {
    if (offset < 0 || offset > Size()) return false;
    if (packed_) return arch_fseek(packed_, int(offset), SEEK_SET) == 0;
    return disk_ && fseeko(disk_, off_t(offset), SEEK_SET) == 0;
  }
  int64_t Size() override {
    if (packed_) return arch_fsize(packed_);
    if (!disk_) return -1;
    off_t at = ftello(disk_);
    fseeko(disk_, 0, SEEK_END);
    off_t size = ftello(disk_);
    fseeko(disk_, at, SEEK_SET);
    return size;
  }

 private:
  ARCH_FILE* packed_ = nullptr;
  FILE* disk_ = nullptr;
};


// Shows the frames at their times; answers whether a key skipped the video.
bool RenderStream(VideoDecoder& video, const char* name) {
  CEngineLog::Info("RenderStreamToSurface():");
  VideoScreen screen;
  if (!screen.Prepare(video.Width(), video.Height())) return false;
  WaitSkipKeysReleased(kSkipReleaseWaitMs);
  // The sound goes to the default output; without one the video is silent.
  VideoSound sound;
  std::vector<int16_t> samples;
  if (video.HasSound()) sound.Open(kVideoSoundRate);
  int64_t ticksPerSecond = 1;
  QueryPerfFrequency(ticksPerSecond);
  const int64_t start = QueryPerfCounter();
  auto seconds = [&] { return static_cast<double>(QueryPerfCounter() - start) / static_cast<double>(ticksPerSecond); };
  double frameLength = 0.04, lastTime = 0;
  bool skipped = false, lastShown = true;
  for (;;) {
    if (SkipKeyPressed()) {
      skipped = true;
      break;
    }
    double time = 0;
    std::string error;
    VideoDecoder::Step step = video.Next(time, error);
    video.TakeSound(samples);
    sound.Queue(samples);
    if (step == VideoDecoder::Step::Error) {
      CEngineLog::Error("ERROR: video [%s] damaged after %d frames: %s", name, video.FramesDecoded(), error.c_str());
      break;
    }
    if (step == VideoDecoder::Step::End) {
      int declared = video.DeclaredFrames();
      if (declared > 0 && video.FramesDecoded() < declared)
        CEngineLog::Error("ERROR: video [%s] ends after %d of its %d frames", name, video.FramesDecoded(), declared);
      // The last picture stays on the screen, even when it came late.
      if (!lastShown) screen.Show(video.Pixels(), video.Pitch());
      break;
    }
    if (time > lastTime) frameLength = time - lastTime;
    lastTime = time;
    // Wait for the frame's time, still watching the keys; a frame already
    // late by more than its length is left out to keep the pace.
    double now = seconds();
    while (now < time && !skipped) {
      SleepMilliseconds(static_cast<int>(std::ceil(std::min(time - now, 0.01) * 1000.0)));
      skipped = SkipKeyPressed();
      now = seconds();
    }
    if (skipped) break;
    lastShown = now - time <= frameLength;
    if (lastShown) screen.Show(video.Pixels(), video.Pitch());
  }
  WaitSkipKeysReleased(kSkipReleaseWaitMs);
  return skipped;
}

}  // namespace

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
  if (bEngineDedicated || !AppDevice()) return kVideoPlayedToEnd;
  auto source = std::make_unique<EngineFileSource>(name);
  if (!source->IsOpen()) {
    CEngineLog::Error("ERROR: Could not open video [%s]", name);
    return kVideoPlayedToEnd;
  }
  VideoDecoder video;
  std::string error;
  if (!video.Open(std::move(source), name, error)) {
    CEngineLog::Error("ERROR: Could not play video [%s]: %s", name, error.c_str());
    return kVideoPlayedToEnd;
  }
  return RenderStream(video, name) ? kVideoSkipped : kVideoPlayedToEnd;
}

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
  // Names come from scripts and the command line: only names inside the
  // game's folder that fit a path with the language's folder are looked up.
  if (!IsSafeRelativeName(last) || std::strlen(last) + std::strlen(lang) + 2 >= size_t(kMaxPath)) {
    CEngineLog::Error("ERROR: video name refused [%.*s]", 200, last);
    return kVideoNotFound;
  }
  int result = kVideoNotFound;
  // Without a language there is no language folder to look in first.
  if (*lang) {
    char pattern[kMaxPath], localised[kMaxPath];
    StrFormat(pattern, sizeof pattern, "&U&D%s/&N&E", lang);
    path_template(localised, last, pattern);
    result = play_video_file(localised, folder, false);
  }
  if (result == kVideoNotFound) result = play_video_file(last, folder, true);
  return result;
}

bool VideoPlayer(const char* file, const char* command) {
  if (!command) eng_assert_fail("cmd", __FILE__, __LINE__);
  if (strcasecmp(command, "play") != 0) {
    CEngineLog::Error("VideoPlayer: invalid command: %s", command);
    return false;
  }
  return play_video(file, nullptr) != kVideoNotFound;
}
