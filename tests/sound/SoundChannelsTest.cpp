/*
 * Checks how a sound system limited to four channels shares them out, applies volume, pan and
 * pitch, and finds samples by name, plus a start without an output device. The tests go through
 * SoundSys and read the outcome back with State, which asks for the settings and status behind a
 * handle. A handle carries its channel's index in the low byte, so a test can tell where a sound
 * landed, and it stops being current once another sound takes the channel. The gv settings are
 * global, so a changed value stays until it is put back.
 */
#include "filesys/PackFixture.h"
#include "game/filesys/Packs.h"
#include "sound/SoundFixture.h"

#include <chrono>
#include <thread>
#include <vector>

namespace {

// A sound system of four channels.
class FourChannels : public SoundTest {
protected:
  void SetUp() override {
    // The count must be set before the base SetUp, which starts the sound system. The base
    // TearDown puts the default back.
    gvSoundChannels = 4;
    SoundTest::SetUp();
    LoadTone("Tone");
  }
};

// One sound already playing when the new one asks for a channel. Its place in the list is also its
// channel index, because the channels are filled in order after StopAll.
struct Busy {
  int32_t volume;
  uint8_t priority;
  uint32_t startMs;
};

TEST_F(FourChannels, FullChannelsAreStolenByPriorityAndMode) {
  struct Case {
    int mode;
    std::vector<Busy> busy;
    int32_t newVolume;
    uint8_t newPriority;
    int stolen; // -1: the new sound is dropped
  } cases[] = {
      // Quietest channel quieter than the new sound, lowest index on a tie.
      {1, {{-500, 128, 1}, {-800, 128, 2}, {-800, 128, 3}, {-300, 128, 4}}, -500, 128, 1},
      {1, {{-500, 128, 1}, {-400, 128, 2}, {-100, 128, 3}, {0, 128, 4}}, -500, 128, -1},
      // A higher priority is never taken; an equal one may be.
      {1, {{-300, 128, 1}, {-900, 200, 2}, {-700, 128, 3}, {-100, 128, 4}}, -200, 128, 2},
      {1, {{-900, 200, 1}, {-900, 200, 2}, {-900, 200, 3}, {-900, 200, 4}}, 0, 128, -1},
      // Oldest start, however loud.
      {0, {{-100, 128, 3}, {0, 128, 1}, {-900, 128, 2}, {-50, 128, 4}}, -5000, 128, 1},
      {0, {{-100, 128, 3}, {0, 255, 1}, {-900, 128, 2}, {-50, 128, 4}}, -5000, 128, 2},
      // Oldest of those quieter than the new sound.
      {2, {{-100, 128, 3}, {0, 128, 1}, {-900, 128, 2}, {-950, 128, 4}}, -500, 128, 2},
      {2, {{-100, 128, 3}, {0, 128, 1}, {-400, 128, 2}, {-450, 128, 4}}, -500, 128, -1},
  };
  for (const Case& c : cases) {
    SoundSys->StopAll();
    gvS_PriorityMode = c.mode;
    std::vector<int32_t> handles;
    for (const Busy& b : c.busy) {
      // The game clock counts in seconds, so starts of 1 to 4 ms give the channels different ages
      // without any waiting. With starts 3, 1, 2, 4 in mode 0, channel 1 is the oldest and is
      // taken although it is the loudest.
      clockSeconds = b.startMs / 1000.0;
      handles.push_back(PlayLoop("Tone", b.volume, b.priority));
      ASSERT_NE(handles.back(), 0);
    }
    // 10 ms is later than every start in the table, so the new sound is the youngest.
    clockSeconds = 0.01;
    int32_t h = PlayLoop("Tone", c.newVolume, c.newPriority);
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " new " << c.newVolume);
    if (c.stolen < 0) {
      EXPECT_EQ(h, 0);
      for (int32_t old : handles) EXPECT_TRUE(State(old).current);
      continue;
    }
    ASSERT_NE(h, 0);
    // In the first case channels 1 and 2 tie at -800, below the new -500, and the lower index 1
    // must be the one taken.
    EXPECT_EQ(h & 0xFF, c.stolen);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(State(handles[i]).current, i != c.stolen) << i;
  }
}

TEST_F(FourChannels, AStolenHandleNoLongerReachesItsChannel) {
  std::vector<int32_t> handles;
  // The four loops agree in volume, priority and start time, so the tie goes to channel 0.
  for (int i = 0; i < 4; ++i) handles.push_back(PlayLoop("Tone", -3000));
  int32_t thief = PlayLoop("Tone", -100);
  ASSERT_EQ(thief & 0xFF, 0);
  EXPECT_FALSE(SoundSys->UpdateChannel("Tone", Looping(-200), handles[0]));
  // A stop through the old handle must do nothing. Otherwise the owner of a sound that has lost
  // its channel could silence the one playing there now.
  SoundSys->StopChannel(handles[0]);
  ChannelState s = State(thief);
  EXPECT_TRUE(s.current);
  EXPECT_EQ(s.volume, -100) << "the thief keeps its own parameters";
  EXPECT_TRUE(s.status & kAudioStatusPlaying);
  EXPECT_EQ(s.status & kAudioStatusLooping, kAudioStatusLooping);
}

TEST_F(FourChannels, FinishedOneShotsFreeTheirChannels) {
  LoadWav("Sounds/Blip.wav", MakeWav({}, Pcm16(500, 441))); // 20 ms
  // Three loops hold channels 0 to 2, which leaves channel 3 for the blip.
  for (int i = 0; i < 3; ++i) ASSERT_NE(PlayLoop("Tone", -100), 0);
  int32_t blip = SoundSys->Play("Blip");
  ASSERT_EQ(blip & 0xFF, 3);
  // The sound ends in real time, so the test polls. The five second limit keeps a stalled output
  // from hanging the run; the check after the loop then fails.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((State(blip).status & kAudioStatusPlaying) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(State(blip).status & kAudioStatusPlaying) << "the output pulled the sound to its end";
  EXPECT_TRUE(State(blip).current) << "a finished channel keeps its buffer";
  EXPECT_EQ(PlayLoop("Tone", -5000) & 0xFF, 3) << "the finished channel is free, nothing is stolen";
}

TEST_F(FourChannels, ParametersAreClampedWhenApplied) {
  LoadWav("Sounds/Fast.wav", MakeWav({1, 16, 44100}, Pcm16(0, 4410)));
  int32_t h = PlayLoop("Fast", 0);
  // Volume is held to -10000..0 and pan to -10000..10000. The frequency is a factor on the file's
  // 44100 Hz, held to 100..100000: 10.0 would give 441000 and becomes 100000, 0.001 would give
  // 44.1 and becomes 100, while 0.5 gives 22050 unchanged.
  struct Case {
    int32_t volume, pan;
    float frequency;
    int32_t appliedVolume, appliedPan, appliedFrequency;
  } cases[] = {
      {300, 0, 1.0f, 0, 0, 44100},
      {-12000, -20000, 1.0f, -10000, -10000, 44100},
      {-700, 20000, 10.0f, -700, 10000, 100000},
      {-700, 250, 0.001f, -700, 250, 100},
      {-700, 250, 0.5f, -700, 250, 22050},
  };
  for (const Case& c : cases) {
    SoundParams p = Looping(c.volume);
    p.pan = c.pan;
    p.frequency = c.frequency;
    ASSERT_TRUE(SoundSys->UpdateChannel("Fast", p, h));
    ChannelState s = State(h);
    EXPECT_EQ(s.volume, c.appliedVolume) << c.volume;
    EXPECT_EQ(s.pan, c.appliedPan) << c.pan;
    EXPECT_EQ(s.frequency, c.appliedFrequency) << c.frequency;
  }
  // The swap is set while the system is restarted, and Fast is loaded again into the new one. A
  // pan of 3000 then arrives as -3000.
  gvSoundSwapChannels = 1;
  StopSoundSystem();
  StartSoundSystem();
  LoadWav("Sounds/Fast.wav", MakeWav({1, 16, 44100}, Pcm16(0, 4410)));
  EXPECT_EQ(State(SoundSys->PlayVolPan("Fast", 0, 3000)).pan, -3000) << "swapped channels mirror the pan";
}

TEST_F(FourChannels, MainVolumeEndsOneShotsAndSilencesEverythingNearZero) {
  int32_t loop = PlayLoop("Tone", -100);
  int32_t shot = SoundSys->Play("Tone");
  ASSERT_TRUE(State(shot).status & kAudioStatusPlaying);
  gvSoundMainVolume = 0.5f;
  SoundSys->UpdateVolumes();
  // Volumes are in hundredths of a decibel: -999 here is the -9.99 dB of the log line. A loop at
  // -100 therefore ends up at -100 - 999 = -1099.
  EXPECT_EQ(Dx8().GetMainVolume(), -999);
  EXPECT_TRUE(log.Contains("sound_main_vol: 0.50 (-9.99 dB)\n")) << log.All();
  EXPECT_FALSE(State(shot).current) << "one-shots stop";
  EXPECT_TRUE(State(loop).current) << "loops play on";
  EXPECT_TRUE(SoundSys->UpdateChannel("Tone", Looping(-100), loop));
  EXPECT_EQ(State(loop).volume, -1099) << "and take the main volume at their next update";

  // This brings the main volume to -6400 or lower, which counts as silence: even loops are
  // stopped, and new sounds get handle 0.
  gvSoundMainVolume = 0.01f;
  SoundSys->UpdateVolumes();
  EXPECT_LE(Dx8().GetMainVolume(), -6400);
  EXPECT_FALSE(State(loop).current);
  EXPECT_EQ(SoundSys->Play("Tone"), 0);
  EXPECT_EQ(PlayLoop("Tone", 0), 0);
}

TEST_F(FourChannels, SwitchesLimitWhatPlays) {
  LoadWav("Sounds/Other.wav", MakeWav({}, Pcm16(0, 100)));
  // The pattern names what may play, not what is muted: Tone fits it and is heard, Other does not
  // and is refused.
  gvS_PlayMute.value.Assign("To?e*");
  EXPECT_NE(SoundSys->Play("Tone"), 0);
  EXPECT_EQ(SoundSys->Play("Other"), 0);
  gvS_PlayMute.value.Assign("");
  gvS_SkipPlay = 1;
  EXPECT_EQ(SoundSys->Play("Other"), 0);
  gvS_SkipPlay = 0;
  int32_t h = PlayLoop("Other", -100);
  gvS_SkipUpdates = 1;
  // A skipped update still returns true but changes nothing, so the channel keeps its -100.
  EXPECT_TRUE(SoundSys->UpdateChannel("Other", Looping(-2000), h));
  EXPECT_EQ(State(h).volume, -100);
}

TEST_F(FourChannels, SamplesAreKnownByBaseNameAndTheFirstFileWins) {
  // Both files have the base name "hit" apart from letter case. Their rates differ so that the
  // frequency shows which one was kept: 11025 for the first, 8000 for the second.
  LoadWav("Sounds/A/Hit.wav", MakeWav({1, 16, 11025}, Pcm16(0, 100)));
  LoadWav("Sounds/B/HIT.wav", MakeWav({1, 8, 8000}, std::string(100, '\x80')));
  int32_t h = SoundSys->Play("hit");
  EXPECT_EQ(State(h).frequency, 11025);

  WriteWholeFile(dir.File("Data.packed"), MakePackBytes({{"sounds/fx/packed.wav", MakeWav({2, 16, 32000}, Pcm16(0, 10, 2))}}));
  ASSERT_TRUE(OpenPackFile("Data", "", 1024));
  // Backslashes and capitals in the request must still find the lower-case entry with forward
  // slashes.
  SoundSys->LoadPackedSample("Sounds\\FX\\Packed.wav");
  EXPECT_EQ(State(SoundSys->Play("Packed")).frequency, 32000);
  ClosePacks();

  // The pack is closed by now, so this also shows that a loaded sample no longer needs it.
  int32_t packed = PlayLoop("Packed", -100);
  SoundSys->UnloadSample("HIT");
  EXPECT_FALSE(State(h).current) << "unloading stops the sample's channels";
  EXPECT_TRUE(State(packed).current);
  EXPECT_EQ(SoundSys->Play("Hit"), 0);
  SoundSys->UnloadAll();
  EXPECT_FALSE(State(packed).current);
  EXPECT_EQ(SoundSys->Play("Packed"), 0);
}

TEST(SoundSystemStart, WithoutADeviceSamplesLoadButNothingPlays) {
  ScopedTempDir dir;
  LogCapture log;
  SetSoundGameClock([] { return 0.0; });
  gvSoundInit = 0;
  StartSoundSystem();
  WriteWholeFile(dir.File("Sounds/Quiet.wav"), MakeWav({}, Pcm16(0, 100)));
  SoundSys->LoadSample("Sounds/Quiet.wav");
  // This file does not exist, so any attempt to open it would show up in the log.
  SoundSys->LoadSample("Sounds/Missing.wav");
  EXPECT_FALSE(log.Contains("File not found")) << "without a device no file is opened";
  EXPECT_EQ(SoundSys->Play("Quiet"), 0);
  EXPECT_FALSE(log.Contains("Sound not found: Quiet")) << "the sample was entered";
  StopSoundSystem();
  // No fixture resets the settings here. Left at 0, this one would make later tests in the same
  // process start without a device.
  gvSoundInit = gvSoundInit.def;

  gvSoundStereo = 5;
  StartSoundSystem();
  EXPECT_TRUE(log.Contains("Warning: SoundStereo: 5")) << log.All();
  EXPECT_TRUE(log.Contains("DirectSound initialization error\n"));
  EXPECT_EQ(static_cast<SoundDX8*>(SoundSys)->GetDevice(), nullptr);
  StopSoundSystem();
  gvSoundStereo = gvSoundStereo.def;
}

} // namespace
