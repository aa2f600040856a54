#pragma once
#include "filesys/PackFixture.h"
#include "sound/SoundFixture.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/sound/MusicStreams.h"
#include "game/sound/StreamModule.h"

#include <chrono>
#include <cstdlib>
#include <thread>

// The sound system with its streams on the dummy output, a stream clock the
// test sets, the engine's frame step under the test's control and the
// sample's music and voice files in the working folder.
class StreamTest : public SoundTest {
protected:
  void SetUp() override {
    SoundTest::SetUp();
    now = 0;
    SetStreamClock([] { return now; });
    savedTime = EngineTime;
    EngineTime.fps = 10;
    for (const char* f : {"Music/Track1.ogg", "Music/Track2.ogg", "Sounds/Voices/Line.ogg"}) CopyData(f);
    ASSERT_TRUE(fmod_ready()) << log.All();
  }
  void TearDown() override {
    SoundTest::TearDown();
    SetStreamClock(nullptr);
    EngineTime = savedTime;
    for (GVarFloat* v : {&gvS_VoiceoverVolume, &gvS_VoiceoverFadein, &gvS_VoiceoverFadeout, &gvMusicMainVolume,
                         &gvVoiceMainVolume})
      v->value = v->def;
    gvTimerFreqMult.value = gvTimerFreqMult.def;
    if (GetOpenPackCount() > 0 || !isPackFile()) ClosePacks();
  }

  // Copies a sample file into the working folder (under another name when given).
  void CopyData(const std::string& name, const std::string& as = "") {
    const std::string from = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/" + name;
    WriteWholeFile(dir.File(as.empty() ? name : as), ReadWholeFile(from));
  }
  // One drawn frame of `seconds`.
  static void Frame(float seconds) {
    EngineTime.frameDelta = seconds;
    music_update();
  }
  // Waits (a bounded time) until the music's background open has ended.
  static bool MusicOpened() {
    for (int i = 0; i < 500 && music_view().opening; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return music_view().open && !music_view().opening;
  }
  // Starts a music file and lets its start delay pass.
  void StartMusic(const char* file) {
    music_play(file, nullptr);
    ASSERT_TRUE(MusicOpened()) << log.All();
    now += 1000;
    Frame(0);
    ASSERT_TRUE(music_view().channel) << log.All();
  }

  static inline uint32_t now = 0;
  EngineTimeData savedTime;
};
