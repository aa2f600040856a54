/*
 * Checks that a stream plays a file through a buffer much smaller than the decoded sound. The
 * first test drives an AudioRingFiller by hand and compares each frame it writes with a full
 * decode of the same file; the filler advances the ring's written count and the test its played
 * count. The second opens real voices and uses the count of bytes held by streams to see what each
 * one costs.
 */
#include "sound/StreamFixture.h"

#include "platform/audio/AudioFileDecoder.h"
#include "platform/audio/AudioRingFiller.h"
#include "platform/audio/AudioStream.h"

#include <cstring>

namespace {

// A ring much shorter than the file, emptied by hand between fillings: every
// frame written is the file's frame at that point of the sound, a looping
// sound goes round the file again and again, any other ends with the file.
TEST(StreamBuffer, TheRingHoldsTheFileFrameByFrameRoundAndRoundWhenLooping) {
  ScopedTempDir dir;
  std::string ramp;
  // Neighbouring frames differ by 7, so a lost, repeated or shifted frame shows up as a mismatch.
  // The values run from -10000 to 10993 and fit 16 bits.
  for (int i = 0; i < 3000; ++i) ramp += Le16(i * 7 - 10000);
  WriteWholeFile(dir.File("Ramp.wav"), MakeWav({}, ramp));
  const std::string line = std::string(std::getenv("OLVEX_SAMPLE_DATA")) + "/Sounds/Voices/Line.ogg";
  for (const std::string& file : {dir.File("Ramp.wav"), line}) {
    for (bool loop : {false, true}) {
      SCOPED_TRACE(file + (loop ? " looping" : " once"));
      AudioFileRange range;
      ASSERT_TRUE(range.Open(file.c_str(), 0, 0));
      DecodedAudio plain;
      ASSERT_EQ(DecodeAudioFile(range, plain), kStreamOk);
      ASSERT_EQ(plain.format.channels, 1);
      const int64_t length = plain.Frames();
      std::vector<int16_t> expected(static_cast<size_t>(length));
      std::memcpy(expected.data(), plain.pcm.data(), plain.pcm.size());

      int error = -1;
      std::unique_ptr<AudioDecoder> decoder = AudioDecoder::Open(range, &error);
      ASSERT_TRUE(decoder) << error;
      // The ring does not divide the ramp's 3000 frames, so the file's end falls inside it: frame
      // 3000, the first of the second pass, lands in slot 200.
      constexpr int kFrames = 700;
      std::vector<int16_t> data(kFrames);
      AudioRing ring;
      AudioRingFiller filler(*decoder, reinterpret_cast<uint8_t*>(data.data()), kFrames, ring, loop);
      int64_t checked = 0, mismatches = 0;
      // A looping sound has no end, so it is followed for two and a half passes, 7500 frames of
      // the ramp. For the other, the limit lies ten rings past the end, so that Fill returning
      // false is what stops it.
      while (checked < (loop ? length * 5 / 2 : length + 10 * kFrames)) {
        const bool more = filler.Fill();
        const int64_t written = ring.written.load();
        ASSERT_LE(written - ring.played.load(), kFrames) << "never past the unplayed frames";
        for (; checked < written; ++checked)
          mismatches += data[static_cast<size_t>(checked % kFrames)] != expected[static_cast<size_t>(checked % length)];
        // Counting everything as played lets the next Fill overwrite the whole ring, so this must
        // come after the comparison.
        ring.played.store(written);
        if (!more) break;
      }
      EXPECT_EQ(mismatches, 0);
      EXPECT_EQ(filler.Ended(), !loop);
      EXPECT_EQ(filler.PassFrames(), length);
      EXPECT_EQ(ring.end.load(), loop ? AudioRing::kNoEnd : length);
      if (loop) EXPECT_GE(checked, length * 5 / 2);
      else EXPECT_EQ(checked, length);
    }
  }
}

class StreamMemory : public StreamTest {
protected:
  // The base TearDown does not reset the buffer size, so it is done here.
  void TearDown() override {
    gvS_StreamBufferSize.value = gvS_StreamBufferSize.def;
    StreamTest::TearDown();
  }
};

// Line.ogg is 22050 Hz mono: 44.1 bytes a millisecond.
TEST_F(StreamMemory, AnOpenVoiceHoldsOnlyItsBufferOfDecodedSound) {
  // 200 ms take 8820 bytes. 10 ms are raised to 50, which is 1102.5 frames, cut to 1102 whole
  // frames of two bytes: 2204.
  const struct {
    int ms;
    int64_t bytes;
  } cases[] = {{200, 8820}, {1000, 44100}, {10, 2204}}; // at least 50 ms
  for (const auto& c : cases) {
    gvS_StreamBufferSize.value = c.ms;
    int64_t before = 0, after = 0, most = 0;
    AudioStream::MemoryUse(&before, &most);
    ASSERT_TRUE(voice_open("Sounds/Voices/Line.ogg", 2, false));
    ASSERT_TRUE(voice_play(2)) << log.All();
    AudioStream::MemoryUse(&after, &most);
    EXPECT_EQ(after - before, c.bytes) << c.ms;
    EXPECT_GE(most, after);
    ASSERT_TRUE(voice_stop(2));
    AudioStream::MemoryUse(&after, &most);
    EXPECT_EQ(after, before) << c.ms;
  }
}

} // namespace
