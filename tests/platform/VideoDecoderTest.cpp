#include "platform/video/VideoDecoder.h"
#include "platform/video/VideoSound.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class TextSource : public VideoSource {
 public:
  explicit TextSource(std::string bytes) : bytes_(std::move(bytes)) {}
  int Read(uint8_t* buffer, int size) override {
    int n = std::min<int>(size, int(bytes_.size() - at_));
    std::memcpy(buffer, bytes_.data() + at_, size_t(n));
    at_ += size_t(n);
    return n;
  }
  bool Seek(int64_t offset) override {
    if (offset < 0 || offset > int64_t(bytes_.size())) return false;
    at_ = size_t(offset);
    return true;
  }
  int64_t Size() override { return int64_t(bytes_.size()); }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

std::string Sample(const std::string& name) {
  return ReadWholeFile(std::string(OLVEX_SOURCE_DIR) + "/" + name);
}

TEST(VideoDecoder, FramesComeInOrderWithTheirTimesAndColours) {
  VideoDecoder video;
  std::string error;
  ASSERT_TRUE(video.Open(std::make_unique<TextSource>(Sample("data/Video/Corvane.avi")), "Corvane.avi", error))
      << error;
  EXPECT_EQ(video.Width(), 320);
  EXPECT_EQ(video.Height(), 180);
  EXPECT_EQ(video.DeclaredFrames(), 15);
  EXPECT_FALSE(video.HasSound());
  double time = -1;
  int frames = 0;
  while (video.Next(time, error) == VideoDecoder::Step::Frame) {
    EXPECT_NEAR(time, frames * 0.1, 1e-6);
    // Bytes blue, green, red: red, then green, then blue in the middle.
    const uint8_t* middle = video.Pixels() + 90 * video.Pitch() + 160 * 4;
    int part = frames / 5;
    EXPECT_GT(middle[2 - part], 0xE0) << frames;
    EXPECT_LT(middle[part == 0 ? 0 : 2], 0x20) << frames;
    ++frames;
  }
  EXPECT_EQ(frames, 15);
  EXPECT_EQ(video.FramesDecoded(), 15);
  EXPECT_EQ(video.Next(time, error), VideoDecoder::Step::End);
}

TEST(VideoDecoder, SoundIsDecodedAlongsideThePicture) {
  VideoDecoder video;
  std::string error;
  ASSERT_TRUE(video.Open(std::make_unique<TextSource>(Sample("tests/data/ToneVideo.avi")), "Tone.avi", error))
      << error;
  ASSERT_TRUE(video.HasSound());
  std::vector<int16_t> sound;
  double time;
  while (video.Next(time, error) == VideoDecoder::Step::Frame) video.TakeSound(sound);
  video.TakeSound(sound);
  // Half a second of a mono tone as stereo at 44100 samples a second.
  EXPECT_NEAR(double(sound.size()) / 2 / kVideoSoundRate, 0.5, 0.05);
  int loud = 0;
  for (size_t i = 0; i + 1 < sound.size(); i += 2) {
    EXPECT_EQ(sound[i], sound[i + 1]);
    if (std::abs(sound[i]) > 2000) ++loud;  // the tone peaks at an eighth of full scale
  }
  EXPECT_GT(loud, int(sound.size() / 8));
  // The default sound output takes it (the dummy one in tests).
  VideoSound output;
  if (output.Open(kVideoSoundRate)) {
    output.Queue(sound);
    EXPECT_TRUE(sound.empty());
    EXPECT_GT(output.Queued(), 0u);
  }
}

TEST(VideoDecoder, WhatIsNoVideoIsRefusedWithAReason) {
  const std::string cases[] = {"", "not a video at all", std::string(4096, '\0'),
                               "RIFF\x10\0\0\0AVI LIST\xff\xff\xff\x7fhdrlavih"};
  for (const std::string& bytes : cases) {
    VideoDecoder video;
    std::string error;
    EXPECT_FALSE(video.Open(std::make_unique<TextSource>(bytes), "x.avi", error)) << bytes.size();
    EXPECT_FALSE(error.empty());
    double time;
    EXPECT_EQ(video.Next(time, error), VideoDecoder::Step::Error);
  }
}

// A stream whose second picture declares a larger size than the first: the
// pixel buffer was made for the first, so the second is refused, not copied.
TEST(VideoDecoder, APictureThatChangesItsSizeIsRefused) {
  VideoDecoder video;
  std::string error;
  ASSERT_TRUE(video.Open(std::make_unique<TextSource>(Sample("tests/data/GrowingPicture.mjpeg")), "g.mjpeg", error))
      << error;
  EXPECT_EQ(video.Width(), 16);
  EXPECT_EQ(video.Height(), 16);
  double time;
  EXPECT_EQ(video.Next(time, error), VideoDecoder::Step::Frame) << error;
  EXPECT_EQ(video.Next(time, error), VideoDecoder::Step::Error);
  EXPECT_EQ(error, "the picture changes its size");
  EXPECT_EQ(video.Width(), 16);
}

} // namespace
