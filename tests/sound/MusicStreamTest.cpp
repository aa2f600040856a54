/*
 * Drives the streamed music and its voices frame by frame under a clock the tests set by hand. The
 * now value, in milliseconds, decides when an opened file may start, while the seconds passed to
 * Frame move the fades and the ducking. Opening happens in the background, so tests wait for
 * MusicOpened before they advance the clock.
 */
#include "sound/StreamFixture.h"

namespace {

class MusicStream : public StreamTest {};

TEST_F(MusicStream, StartsOneSecondAfterItsOpenAndTheSameNameInOtherCaseOnlyUnpauses) {
  music_play("Music/Track1.ogg", nullptr);
  EXPECT_TRUE(log.Contains("MUSIC: Music/Track1.ogg"));
  ASSERT_TRUE(MusicOpened()) << log.All();
  now = 999;
  Frame(0);
  EXPECT_FALSE(music_view().channel) << "ready, but not a second old";
  now = 1000;
  Frame(0);
  ASSERT_TRUE(music_view().channel);
  EXPECT_TRUE(music_view().playing);

  music_pause(true);
  EXPECT_FALSE(music_view().playing);
  // Names match without regard to case, and the view keeps the spelling of the first request. A
  // match also ends the pause.
  music_play("MUSIC/track1.OGG", nullptr);
  EXPECT_TRUE(log.Contains("Music already started"));
  EXPECT_STREQ(music_view().name, "Music/Track1.ogg") << "the stream is kept";
  EXPECT_TRUE(music_view().playing);

  music_play("Music/Track2.ogg", nullptr);
  EXPECT_STREQ(music_view().name, "Music/Track2.ogg");
  EXPECT_FALSE(music_view().channel) << "a new file waits its second again";
}

TEST_F(MusicStream, LevelsMultiplyFadeAndGlide) {
  gvMusicMainVolume.value = 1;
  StartMusic("Music/Track1.ogg");
  // The main level starts at 0 and follows MusicMainVolume by 1/fps a frame.
  for (int i = 0; i < 10; ++i) Frame(0.1f);
  EXPECT_FLOAT_EQ(music_levels().main, 1.0f);
  EXPECT_EQ(music_view().volume, 255);

  // The fade runs at 0.5 per second, so each frame of 0.5 s takes off 0.25 and the fourth reaches
  // 0. The channel volume is truncated: 0.75 * 255 = 191.25 becomes 191.
  ASSERT_TRUE(MusicPlayer(nullptr, "FadeOut", 0.5f));
  const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f};
  for (float v : expected) {
    Frame(0.5f);
    EXPECT_FLOAT_EQ(music_levels().volume, v);
    EXPECT_EQ(music_view().volume, static_cast<int>(v * 255.0f));
  }
  ASSERT_TRUE(MusicPlayer(nullptr, "volume", 1.0f));
  EXPECT_EQ(music_view().volume, 255) << "a volume is set at once";
  EXPECT_FALSE(MusicPlayer(nullptr, "rewind", 0));
  EXPECT_TRUE(log.Contains("MusicPlayer: invalid command: rewind"));
}

TEST_F(MusicStream, DuckingVoicesLowerTheMusicUntilTheLastOneCloses) {
  ASSERT_TRUE(voice_open("Sounds/Voices/Line.mp3", 0, true));
  ASSERT_TRUE(voice_open("Sounds/Voices/Line.mp3", 1, true));
  // Ducking falls by 4 * 0.05 = 0.2 a frame and stops at 0.6, however long the later frame is. It
  // returns by 2 * 0.1 = 0.2 a frame once no ducking voice is open.
  Frame(0.05f);
  EXPECT_NEAR(music_levels().ducking, 0.8f, 1e-5f) << "4 per second";
  Frame(0.05f);
  EXPECT_NEAR(music_levels().ducking, 0.6f, 1e-5f);
  Frame(0.5f);
  EXPECT_NEAR(music_levels().ducking, 0.6f, 1e-5f);
  ASSERT_TRUE(voice_stop(0));
  Frame(0.1f);
  EXPECT_NEAR(music_levels().ducking, 0.6f, 1e-5f) << "one ducking voice is still open";
  ASSERT_TRUE(voice_stop(1));
  Frame(0.1f);
  EXPECT_NEAR(music_levels().ducking, 0.8f, 1e-5f) << "2 per second";
  Frame(0.1f);
  EXPECT_NEAR(music_levels().ducking, 1.0f, 1e-5f);
}

TEST_F(MusicStream, TimerFreqMultDividesTheFrequency) {
  gvTimerFreqMult.value = 2;
  StartMusic("Music/Track1.ogg");
  EXPECT_EQ(music_view().frequency, 11025);
  ASSERT_TRUE(voice_open("Sounds/Voices/Line.ogg", 3, false));
  ASSERT_TRUE(voice_play(3));
  EXPECT_EQ(voice_view(3).frequency, 11025);
}

TEST_F(MusicStream, AFileThatFailsInTheBackgroundIsDroppedAtTheFirstReadinessTest) {
  // The file exists and begins like an Ogg stream, so the request is accepted and the failure
  // appears during decoding.
  WriteWholeFile(dir.File("Music/Broken.ogg"), "OggS" + std::string(400, 'x'));
  music_play("Music/Broken.ogg", nullptr);
  // True means that the opening has finished, not that it succeeded. The error surfaces when the
  // frame a second later tests the stream.
  ASSERT_TRUE(MusicOpened());
  now += 1000;
  Frame(0);
  EXPECT_FALSE(music_view().open);
  EXPECT_TRUE(log.Contains("ERROR: music file not found [Music/Broken.ogg]")) << log.All();
  music_play("Music/None.ogg", nullptr);
  EXPECT_TRUE(log.Contains("Error: File not found"));
  EXPECT_FALSE(music_view().open);
}

} // namespace
