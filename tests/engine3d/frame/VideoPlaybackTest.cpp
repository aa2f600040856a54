/*
 * Plays short videos through play_video and checks the result code, the log lines and the pixels
 * left on the screen. The call holds the main thread until the video ends, so keys pressed during
 * playback come from a second thread that pushes SDL events. That thread waits on g_playing, which
 * a hook on the debug output sets once playback has logged its start. The name checks at the end
 * run without the engine fixture.
 */
#include "EngineFixture.h"
#include "RenderFixture.h"
#include "game/engine3d/frame/Video.h"
#include "platform/input/InputDevices.h"

#include <SDL.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

extern GVarInt gvPlayVideoFX;  // VideoScreen.cpp

namespace {

// The sample video: 320 x 180, half a second each of red, green and blue,
// a white square in the picture's top left corner. On the 640 x 480 screen it
// fills the rows 60 to 419; the square covers x 0 to 95, y 60 to 155.
constexpr const char* kSample = "Video/Corvane.avi";
constexpr uint32_t kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// The decoder's colour conversion and filtering move a channel by this much.
constexpr int kVideoTolerance = 24;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Shared between the playing thread, whose log output sets it, and the key thread that polls it,
// hence atomic.
std::atomic<bool> g_playing{false};

// A key as the window system reports it, from another thread while the
// video holds the main one.
void PostKey(SDL_Scancode key, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = key;
  // SDL copies the event into its queue and allows pushes from other threads, so the local may go
  // out of scope at once.
  SDL_PushEvent(&e);
}

class VideoTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // here before the engine is used.
    if (HasFatalFailure()) return;
    InitEngine3D();  // the sample plays as the first intro video
    StartInputLayer();
    // Drops the lines logged during start-up, so the counts in a test cover its own playback.
    LogLines::Lines().clear();
  }
  void TearDown() override {
    StopInputLayer();
    ResetInjectedInput();
    EngineTest::TearDown();
  }
  // Escape goes down `afterSeconds` after the playback started (and up again
  // at once).
  static std::thread PressEscapeAfter(double afterSeconds) {
    // Cleared before the hook goes in; a value left by an earlier test would start the delay too
    // soon.
    g_playing = false;
    SetDebugOutputHook([](const char* text, unsigned) {
      if (std::strstr(text, "RenderStreamToSurface")) g_playing = true;
    });
    return std::thread([afterSeconds] {
      // Gives up after 6000 waits of 5 ms, about 30 seconds, so that join() returns even if
      // playback never starts.
      for (int i = 0; i < 6000 && !g_playing; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::duration<double>(afterSeconds));
      PostKey(SDL_SCANCODE_ESCAPE, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      PostKey(SDL_SCANCODE_ESCAPE, false);
    });
  }
};

TEST_F(VideoTest, PlaysToItsEndLetterboxedAndMirrored) {
  EXPECT_EQ(play_video(kSample, nullptr), kVideoPlayedToEnd);
  std::vector<std::string> expected = {"VIDEO: Video/Corvane.avi", "RenderStreamToSurface():", "  orig: 320 x 180 x 32",
                                       "  dest: 640 x 480 x 32", "  rect: (0,0+60)x(640,480-60)"};
  size_t at = 0;
  // Steps forward only on the next expected line, so other lines may lie between them but the
  // order must hold.
  for (const std::string& line : LogLines::Lines())
    if (at < expected.size() && line == expected[at] + "\n") ++at;
  EXPECT_EQ(at, expected.size()) << "missing or out of order: " << expected[std::min(at, expected.size() - 1)];
  // The last frame stays on the screen, between black bands.
  EXPECT_TRUE(Near(Pixel(320, 240), kBlue, kVideoTolerance)) << std::hex << Pixel(320, 240);
  // The middle of the white square: x 0 to 95 and y 60 to 155 give (48, 108). The next point,
  // (592, 372), is its mirror image on both axes: 640 - 48 and 480 - 108.
  EXPECT_TRUE(Near(Pixel(48, 108), kWhite, kVideoTolerance)) << std::hex << Pixel(48, 108);
  EXPECT_TRUE(Near(Pixel(592, 372), kBlue, kVideoTolerance)) << std::hex << Pixel(592, 372);
  // The bands are no part of the decoded picture, so they must be exactly black, without the
  // tolerance.
  EXPECT_EQ(Pixel(320, 30), 0u);
  EXPECT_EQ(Pixel(320, 450), 0u);

  // Both mirrors turn the picture by half a turn.
  ScopedGVar<GVarInt, int> fx(gvPlayVideoFX, 3);
  EXPECT_EQ(play_video(kSample, nullptr), kVideoPlayedToEnd);
  EXPECT_TRUE(Near(Pixel(592, 372), kWhite, kVideoTolerance)) << std::hex << Pixel(592, 372);
  EXPECT_TRUE(Near(Pixel(48, 108), kBlue, kVideoTolerance)) << std::hex << Pixel(48, 108);
}

TEST_F(VideoTest, EscapeSkipsTheVideoAtTheFrameOnScreen) {
  // 0.75 s lies in the middle of the green half second, which leaves a quarter of a second either
  // way for timing.
  std::thread escape = PressEscapeAfter(0.75);
  auto start = std::chrono::steady_clock::now();
  int result = play_video(kSample, nullptr);
  double seconds = SecondsSince(start);
  escape.join();
  EXPECT_EQ(result, kVideoSkipped);
  // The whole sample lasts 1.5 s, so a shorter time shows that playback was cut off.
  EXPECT_LT(seconds, 1.4);
  EXPECT_TRUE(Near(Pixel(320, 240), kGreen, kVideoTolerance)) << std::hex << Pixel(320, 240);
}

TEST_F(VideoTest, SkippingTheFirstOfAListLeavesTheSecondToPlay) {
  std::thread escape = PressEscapeAfter(0.25);
  // Names in a list are separated by a bar, and blanks before a name are accepted. Escape falls in
  // the first video's red part; the result and the last picture are those of the second.
  int result = play_video("Video/Corvane.avi|  Video/Corvane.avi", nullptr);
  escape.join();
  EXPECT_EQ(result, kVideoPlayedToEnd);
  EXPECT_TRUE(Near(Pixel(320, 240), kBlue, kVideoTolerance)) << std::hex << Pixel(320, 240);
}

TEST_F(VideoTest, AKeyHeldFromBeforeSkipsOnlyAfterASecond) {
  PostKey(SDL_SCANCODE_SPACE, true);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(play_video(kSample, nullptr), kVideoSkipped);
  // The limit sits slightly under a second to allow for timing. The sample runs for 1.5 s, so the
  // skip still comes before its end.
  EXPECT_GE(SecondsSince(start), 0.95);
  PostKey(SDL_SCANCODE_SPACE, false);
}

TEST_F(VideoTest, DamagedAndTruncatedVideosEndWithALoggedError) {
  std::string sample = ReadWholeFile(kSample);
  std::string flipped = sample;
  // Changes every seventh byte from offset 2000 on; the start of the file stays intact.
  for (size_t i = 2000; i < flipped.size(); i += 7) flipped[i] = char(flipped[i] ^ 0x5A);
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"Video/Text.avi", "not a video at all", "ERROR: Could not play video [Video/Text.avi]: "},
      {"Video/Empty.avi", "", "ERROR: Could not play video [Video/Empty.avi]: "},
      {"Video/Cut.avi", sample.substr(0, 6000), "ERROR: video [Video/Cut.avi] ends after "},
      {"Video/Flipped.avi", flipped, "ERROR: "},
  };
  for (const Case& c : cases) {
    WriteWholeFile(c.name, c.bytes);
    LogLines::Lines().clear();
    // A broken video returns the same code as one played through, so the log line is what tells
    // them apart.
    EXPECT_EQ(play_video(c.name, nullptr), kVideoPlayedToEnd) << c.name;
    EXPECT_EQ(LogLines::Count(c.error), 1) << c.name;
  }
}

TEST_F(VideoTest, AVideoWithSoundPlaysItsPictureToTheEnd) {
  WriteWholeFile("Video/Tone.avi", ReadWholeFile(std::string(OLVEX_SOURCE_DIR) + "/tests/data/ToneVideo.avi"));
  EXPECT_EQ(play_video("Video/Tone.avi", nullptr), kVideoPlayedToEnd);
  EXPECT_EQ(LogLines::Count("  orig: 64 x 36 x 32"), 1);
  EXPECT_EQ(LogLines::Count("ERROR"), 0);
  // 64 x 36 has the same proportions as the main sample, so the screen's centre lies inside the
  // picture.
  EXPECT_TRUE(Near(Pixel(320, 240), 0x808080, kVideoTolerance)) << std::hex << Pixel(320, 240);
}

TEST_F(VideoTest, ScriptCommandPlaysOnlyWithPlay) {
  EXPECT_FALSE(VideoPlayer("Video/Missing.avi", "play"));
  EXPECT_EQ(LogLines::Count("ERROR: video file not found [Video/Missing.avi]"), 1);
  EXPECT_FALSE(VideoPlayer(kSample, "stop"));
  EXPECT_EQ(LogLines::Count("VideoPlayer: invalid command: stop"), 1);
  // Neither the missing file nor the unknown command got as far as starting a video.
  EXPECT_EQ(LogLines::Count("VIDEO:"), 0);
  // The command is matched without regard to case.
  EXPECT_TRUE(VideoPlayer(kSample, "PLAY"));
  EXPECT_EQ(LogLines::Count("VIDEO: Video/Corvane.avi"), 1);
}

} // namespace

namespace {

TEST(VideoNames, NamesOutsideTheGameOrTooLongAreRefusedWithALog) {
  LogLines log;
  ScopedGVar<GVarInt, int> debug(gvDebug, 3);
  std::string tooLong(300, 'v');
  // A parent path, an absolute path, an empty name, 300 characters, and a list whose second name
  // is a drive path. The list must log one refusal although its first name is well formed.
  const char* names[] = {"../Video/x.avi", "/tmp/x.avi", "", tooLong.c_str(), "Video/ok.avi|C:/x.avi"};
  for (const char* name : names) {
    LogLines::Lines().clear();
    EXPECT_EQ(play_video(name, nullptr), kVideoNotFound) << name;
    EXPECT_EQ(LogLines::Count("ERROR: video name refused ["), 1) << name;
  }
}

} // namespace
