/*
 * Checks voices from opening a file to the samples that reach the output. A voice is addressed by
 * a channel number: voice_open picks the file, voice_play starts it, pan and volume can then be
 * set, and voice_stop ends it. Damage inside a file may come to light only at voice_play, so the
 * tests look at both results and at the log. The last test runs the output on a fixed clock,
 * records it with a tap on the device and compares it with a plain decode of the same file.
 */
#include "sound/StreamFixture.h"

#include "platform/audio/AudioFileDecoder.h"
#include "support/ScopedFixedClock.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

class VoiceStream : public StreamTest {};

TEST_F(VoiceStream, OpensTheOggOfAnyNamePlaysAndReportsWhatIsLeft) {
  // The folder holds the line only as .ogg, so the open must replace the extension asked for.
  ASSERT_TRUE(voice_open("Sounds/Voices/Line.mp3", 0, false));
  EXPECT_STREQ(voice_view(0).name, "Sounds/Voices/Line.ogg");
  EXPECT_FALSE(voice_set_pan(0, 0)) << "no channel before it plays";
  ASSERT_TRUE(voice_play(0)) << log.All();
  EXPECT_TRUE(voice_view(0).playing);
  float left = 0;
  ASSERT_TRUE(voice_get_remaining(0, &left));
  EXPECT_GT(left, 1.0f);
  EXPECT_LE(left, 1.2f);

  // Pan -1..1 is spread over 0..255, with values outside held to the ends. The centre, 127.5, is
  // cut to 127.
  const struct {
    float pan;
    int channelPan;
  } pans[] = {{-1, 0}, {0, 127}, {1, 255}, {-3, 0}, {2, 255}};
  for (const auto& p : pans) {
    ASSERT_TRUE(voice_set_pan(0, p.pan));
    EXPECT_EQ(voice_view(0).pan, p.channelPan) << p.pan;
  }
  // 1.5 is first held to 1, then halved: 0.5 x 255 gives 127. Scaling before the clamp would give
  // 0.75 and a volume of 191.
  gvVoiceMainVolume.value = 0.5f;
  ASSERT_TRUE(voice_set_volume(0, 1.5f));
  EXPECT_EQ(voice_view(0).volume, 127) << "the level is clamped to 1, then scaled";

  // Six bytes hold five characters and the closing zero.
  char user[6];
  ASSERT_TRUE(voice_set_user_string(0, "Speaker"));
  ASSERT_TRUE(voice_get_user_string(0, user, sizeof user));
  EXPECT_STREQ(user, "Speak") << "bounded";
  ASSERT_TRUE(voice_stop(0));
  // After the stop both getters fail but still write their results, an empty string and 0, so a
  // caller does not go on with old values.
  EXPECT_FALSE(voice_get_user_string(0, user, sizeof user));
  EXPECT_STREQ(user, "");
  EXPECT_FALSE(voice_get_remaining(0, &left));
  EXPECT_EQ(left, 0.0f);
}

TEST_F(VoiceStream, APackedVoiceIsNamedAfterItsFile) {
  const std::string bytes = ReadWholeFile(dir.File("Sounds/Voices/Line.ogg"));
  WriteWholeFile(dir.File("Data.packed"), MakePackBytes({{"sounds/voices/line.ogg", bytes}}));
  // With the loose file gone, the pack is the one source left. Its bytes were read above, before
  // the removal.
  std::filesystem::remove(dir.File("Sounds/Voices/Line.ogg"));
  ASSERT_TRUE(OpenPackFile("Data", "", 0));
  ASSERT_TRUE(voice_open("Sounds/Voices/Line.mp3", 5, false)) << log.All();
  // The name shown has no folder and keeps the capital L of the request, not the lower case of the
  // pack entry.
  EXPECT_STREQ(voice_view(5).name, "PACK:Line.ogg");
  ASSERT_TRUE(voice_play(5)) << log.All();
  float left = 0;
  ASSERT_TRUE(voice_get_remaining(5, &left));
  EXPECT_GT(left, 1.0f);
}

TEST_F(VoiceStream, BadFilesAndChannelsAreLoggedAndRefused) {
  const std::string ogg = ReadWholeFile(dir.File("Sounds/Voices/Line.ogg"));
  // The first two files begin with the Ogg mark "OggS" and are accepted by voice_open; their
  // contents fail at voice_play. The other two lack the mark and are refused at once.
  const struct {
    const char* name;
    std::string bytes;
    bool opens;        // refused at once otherwise
    const char* logged;
  } cases[] = {
      {"Truncated", ogg.substr(0, 300), true, "ERROR: voice file not found [Sounds/Voices/Truncated.ogg]"},
      {"NotVorbis", "OggS" + std::string(500, '\x01'), true, "ERROR: voice file not found [Sounds/Voices/NotVorbis.ogg]"},
      {"Text", std::string(200, 'a'), false, "Error: Unknown file format"},
      {"Empty", "", false, "Error: Unknown file format"},
  };
  for (const auto& c : cases) {
    // Text and Empty expect the same message, so without emptying the log the second could pass on
    // the first one's line.
    LogCapture::Lines().clear();
    WriteWholeFile(dir.File(std::string("Sounds/Voices/") + c.name + ".ogg"), c.bytes);
    EXPECT_EQ(voice_open((std::string("Sounds/Voices/") + c.name + ".wav").c_str(), 1, true), c.opens) << c.name;
    // The play is tried even after a refused open, but its result counts only where the open
    // succeeded.
    EXPECT_FALSE(voice_play(1) && c.opens) << c.name;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name << "\n" << log.All();
    EXPECT_FALSE(voice_view(1).open) << c.name;
  }
  EXPECT_FALSE(voice_open("Sounds/Voices/Missing.ogg", 1, false));
  EXPECT_TRUE(log.Contains("Error: File not found"));
  EXPECT_FALSE(voice_open("Sounds/Voices/Line.ogg", 8, false));
  EXPECT_FALSE(voice_play(-1));
  EXPECT_FALSE(voice_is_busy(0));
  EXPECT_TRUE(log.Contains("channel 8 out of range"));
  EXPECT_NEAR(music_levels().duckingTarget, 1.0f, 1e-6f) << "no ducking voice is left open";
}

// Keeps what the output plays from the moment it is set.
class Capture : public AudioTap {
public:
  // Two 16-bit values, left and right, for each frame.
  explicit Capture(size_t frames) : data_(frames * 2) {}
  // Copies what still fits and drops the rest. The vector keeps its size, so its storage does not
  // move while the output is writing.
  void OnAudio(const uint8_t* bytes, int size) override {
    const size_t at = filled_.load(std::memory_order_relaxed);
    const size_t take = std::min(static_cast<size_t>(size) / 2, data_.size() - at);
    std::memcpy(data_.data() + at, bytes, take * 2);
    // The count is raised after the copy, with release order. A thread that reads it with acquire
    // in Full then also sees the samples it covers.
    filled_.store(at + take, std::memory_order_release);
  }
  bool Full() const { return filled_.load(std::memory_order_acquire) == data_.size(); }
  size_t Filled() const { return filled_.load(std::memory_order_acquire); }
  const std::vector<int16_t>& Samples() const { return data_; }

private:
  std::vector<int16_t> data_;
  std::atomic<size_t> filled_{0};
};

// The output is mixed as a fixed clock moves (platform/Clock.h), so that no
// pace of the machine shows in it: not a stream decoded late nor a volume
// set a moment after the line started.
TEST_F(VoiceStream, TheOutputIsThePlainDecodeTimesTheVolume) {
  // An output at the file's own rate, so that no frame is interpolated.
  StopSoundSystem();
  gvSoundFrequency.value = 22050;
  // 30 clock frames a second make 735 output frames each, so the 44100 frames of the tap are full
  // after exactly 60.
  ScopedFixedClock clock(30);
  StartSoundSystem();
  ASSERT_TRUE(fmod_ready());
  AudioFileRange range;
  ASSERT_TRUE(range.Open(dir.File("Sounds/Voices/Line.ogg").c_str(), 0, 0));
  DecodedAudio plain;
  ASSERT_EQ(DecodeAudioFile(range, plain), kStreamOk);
  range.Close();
  ASSERT_EQ(plain.format.channels, 1);
  std::vector<int16_t> decoded(plain.pcm.size() / 2);
  std::memcpy(decoded.data(), plain.pcm.data(), plain.pcm.size());

  Capture tap(22050 * 2); // two seconds of stereo output
  Dx8().GetDevice()->SetTap(&tap);
  ASSERT_TRUE(voice_open("Sounds/Voices/Line.ogg", 0, false));
  // Some silence first, so that the whole line is in the capture.
  FixedClockFrame();
  FixedClockFrame();
  ASSERT_TRUE(voice_play(0));
  ASSERT_TRUE(voice_set_volume(0, 0.5f)); // channel volume 127
  // Counts the two silent frames above. The limit of 90, three seconds, ends the loop if the tap
  // does not fill.
  int clockFrames = 2;
  for (; clockFrames < 90 && !tap.Full(); ++clockFrames) FixedClockFrame();
  // The tap is a local object, so the device must let go of it before the function ends, and
  // before its samples are read.
  Dx8().GetDevice()->SetTap(nullptr);
  ASSERT_TRUE(tap.Full());
  EXPECT_EQ(clockFrames, 60) << "two seconds of output in two seconds of the clock";
  // The line starts somewhere in the capture: near the first output sample
  // as loud as the line's first loud one; the best match around there.
  const float gain = std::pow(10.0f, std::lround(2000.0f * std::log10(127.0f / 255.0f)) / 2000.0f);
  // The gain above goes through whole hundredths of a decibel, as channel volumes do: 127/255 is
  // about -605, which gives 0.4983 and not 0.4980.
  size_t first = 0;
  while (first < decoded.size() && std::abs(decoded[first]) * gain < 1000) ++first;
  const std::vector<int16_t>& out = tap.Samples();
  size_t loud = 0;
  while (loud < out.size() / 2 && std::abs(out[2 * loud]) < 1000) ++loud;
  // The search begins 8 frames before the estimate. These are unsigned values, so a smaller loud
  // would wrap round to a huge start.
  ASSERT_GE(loud, first + 8);
  // Shortened so that even the last start tried, 8 frames after the estimate, stays inside the
  // capture.
  const size_t frames = std::min(decoded.size(), out.size() / 2 - (loud - first) - 8);
  ASSERT_GT(frames, 20000u);
  int worst = 1 << 30;
  size_t start = 0;
  // Small rounding differences can move the frame where the output first reaches 1000, so 17
  // starts are tried. The one whose largest error is smallest is taken.
  for (size_t s = loud - first - 8; s <= loud - first + 8; ++s) {
    int w = 0;
    for (size_t i = 0; i < frames; ++i) {
      const int want = static_cast<int>(decoded[i] * gain);
      // The line is mono and must arrive alike on both sides, so left and right are held against
      // the same value.
      w = std::max({w, std::abs(out[2 * (s + i)] - want), std::abs(out[2 * (s + i) + 1] - want)});
    }
    if (w < worst) worst = w, start = s;
  }
  EXPECT_LE(worst, 2) << "from frame " << start << " of the output, line frame " << first << ", gain " << gain;
}

} // namespace
