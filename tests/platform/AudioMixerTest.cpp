/*
 * Renders short sounds through the mixer without an audio device and compares the samples with
 * values worked out by hand. A test claims a voice, sets its frequency, starts it on a buffer and
 * pulls frames with Render, which is what moves playback on. Sounds held whole in memory come
 * first, then a ring that is filled while it plays, where the writer and the voice meet only
 * through shared counters.
 */
#include "platform/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The mixer wants the size in bytes, not frames. This fits 16-bit output only, so the eight-bit
// test calls mixer.Render itself.
std::vector<int16_t> Render(AudioMixer& mixer, int frames) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * mixer.Output().channels);
  mixer.Render(out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
  return out;
}

TEST(AudioMixer, ResamplesLinearlyAndEndsOrWrapsAtTheLastFrame) {
  const int16_t ramp[4] = {0, 1000, 2000, 3000};
  const AudioFormat source{1, 16, 22050};
  // At 22050 into 44100 an output frame advances half a source frame, so frame 3 lies at 1.5 and
  // gives 1500. Frame 7 lies at 3.5, past the last sample: a one-shot holds 3000 there, while a
  // loop blends 3000 with the first sample, 0, to 1500.
  struct Case {
    bool loop;
    std::vector<int> left; // frames at half the source rate
  } cases[] = {
      {false, {0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0, 0}},
      {true, {0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 500}},
  };
  for (const Case& c : cases) {
    AudioMixer mixer({2, 16, 44100}, 2, 4); // small passes: a sound spans several
    int v = mixer.ClaimVoice();
    ASSERT_EQ(v, 0);
    mixer.SetGains(v, 1.0f, 0.5f);
    mixer.SetFrequency(v, 22050);
    mixer.Start(v, reinterpret_cast<const uint8_t*>(ramp), 4, source, c.loop, 0);
    EXPECT_TRUE(mixer.IsPlaying(v));
    std::vector<int16_t> out = Render(mixer, 10);
    for (size_t i = 0; i < c.left.size(); ++i) {
      EXPECT_NEAR(out[2 * i], c.left[i], 1) << "loop " << c.loop << " frame " << i;
      EXPECT_NEAR(out[2 * i + 1], c.left[i] / 2, 1) << "loop " << c.loop << " frame " << i;
    }
    EXPECT_EQ(mixer.IsPlaying(v), c.loop);
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(Render(mixer, 2), std::vector<int16_t>(4, 0));
  }
}

TEST(AudioMixer, SumsVoicesClipsAndConvertsToEightBitMono) {
  // Eight-bit samples are unsigned with silence at 128, so 192 is (192 - 128) / 128 = 0.5.
  const uint8_t stereo8[4] = {192, 64, 255, 255}; // (+0.5, -0.5), (+0.99, +0.99)
  AudioMixer mixer({1, 8, 11025}, 3, 16);
  for (int i = 0; i < 3; ++i) {
    int v = mixer.ClaimVoice();
    mixer.SetFrequency(v, 11025);
    mixer.Start(v, stereo8, 2, {2, 8, 11025}, false, 0);
  }
  EXPECT_EQ(mixer.ClaimVoice(), -1) << "every voice is taken";
  // Three bytes are three mono frames, one more than the sound has.
  uint8_t out[3];
  mixer.Render(out, sizeof out);
  EXPECT_EQ(out[0], 128) << "left and right cancel in mono";
  EXPECT_EQ(out[1], 255) << "three loud voices clip";
  EXPECT_EQ(out[2], 128) << "silence after the end";
  mixer.FreeVoice(1);
  EXPECT_EQ(mixer.ClaimVoice(), 1);
}

TEST(AudioMixer, TellsTheFrameAVoiceHasPlayedUpTo) {
  std::vector<int16_t> tone(1000, 100);
  AudioMixer mixer({2, 16, 22050}, 1, 64);
  const int v = mixer.ClaimVoice();
  mixer.SetFrequency(v, 22050);
  // The last argument is the frame to start from. Source and output rates are equal, so a rendered
  // frame moves the voice by one: 400 + 250 = 650.
  mixer.Start(v, reinterpret_cast<const uint8_t*>(tone.data()), 1000, {1, 16, 22050}, false, 400);
  EXPECT_EQ(mixer.PlayedFrame(v), 400) << "at once, before any pass";
  Render(mixer, 250);
  EXPECT_EQ(mixer.PlayedFrame(v), 650);
  Render(mixer, 1000);
  EXPECT_EQ(mixer.PlayedFrame(v), 1000) << "a one-shot stops at its end";
  mixer.Start(v, reinterpret_cast<const uint8_t*>(tone.data()), 1000, {1, 16, 22050}, true, 0);
  EXPECT_EQ(mixer.PlayedFrame(v), 0) << "a new start forgets the last one";
  // 1100 frames into a loop of 1000 leave it at frame 100.
  Render(mixer, 1100);
  EXPECT_EQ(mixer.PlayedFrame(v), 100) << "a loop wraps";
}

// A ring of four frames written a few frames at a time: the voice plays
// what is written (each frame waits for the one after it), stays silent when
// it catches up, goes on where it was after a stop, and ends at the end.
TEST(AudioMixer, PlaysARingBehindItsWriterUntilItsEnd) {
  int16_t ring[4] = {};
  // The counters are running totals and not places in the ring; frame n lies at n % 4.
  AudioRing counters;
  int64_t written = 0;
  auto write = [&](int frames) {
    // Frame n has the value 100 * (n + 1), so a sample tells which frame was heard. The total is
    // stored only after the samples are in place, so that the voice does not reach frames not yet
    // written.
    for (int i = 0; i < frames; ++i, ++written) ring[written % 4] = static_cast<int16_t>(100 * (written + 1));
    counters.written.store(written);
  };
  auto left = [](const std::vector<int16_t>& out) {
    std::vector<int> l;
    for (size_t i = 0; i < out.size(); i += 2) l.push_back((out[i] + 50) / 100 * 100); // 99 is 100 scaled to 32767
    return l;
  };
  const AudioFormat mono{1, 16, 22050};
  AudioMixer mixer({2, 16, 22050}, 1, 64);
  const int v = mixer.ClaimVoice();
  mixer.SetFrequency(v, 22050);
  write(3);
  mixer.StartRing(v, reinterpret_cast<const uint8_t*>(ring), 4, mono, &counters);
  // Three frames are written but two play, since the third waits for its follower.
  EXPECT_EQ(left(Render(mixer, 4)), (std::vector<int>{100, 200, 0, 0}));
  EXPECT_EQ(counters.played.load(), 2);
  write(3); // all the room the ring has
  mixer.Stop(v);
  EXPECT_EQ(left(Render(mixer, 2)), (std::vector<int>{0, 0}));
  // The same counters carry the place over the stop: two frames were played, so 300 comes next.
  mixer.StartRing(v, reinterpret_cast<const uint8_t*>(ring), 4, mono, &counters);
  EXPECT_EQ(left(Render(mixer, 4)), (std::vector<int>{300, 400, 500, 0}));
  EXPECT_TRUE(mixer.IsPlaying(v)) << "waiting for the writer";
  // Marks frame 6 as the end, so the last written frame, 600, no longer waits for a follower and
  // the voice stops after it.
  counters.end.store(written);
  EXPECT_EQ(left(Render(mixer, 3)), (std::vector<int>{600, 0, 0}));
  EXPECT_EQ(counters.played.load(), 6);
  EXPECT_FALSE(mixer.IsPlaying(v));
}

} // namespace
