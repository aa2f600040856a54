/*
 * Plays constant-valued samples through the real mixer and compares the captured output frames
 * with computed levels. A tap on the output device collects bytes while the test thread polls
 * until the buffer is full. A constant input stays constant when resampled, so the frames can be
 * checked one by one at each of the three source rates.
 */
#include "sound/SoundFixture.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Keeps the first bytes the output plays.
class CaptureTap : public AudioTap {
public:
  explicit CaptureTap(size_t bytes) : data_(bytes) {}
  void OnAudio(const uint8_t* bytes, int size) override {
    // The writer is alone in changing filled_, so a relaxed read is enough here. The release store
    // below pairs with the acquire in Full, making the copied bytes visible to the thread that
    // sees the buffer full. Later calls copy nothing because take becomes 0.
    const size_t at = filled_.load(std::memory_order_relaxed);
    const size_t take = std::min(static_cast<size_t>(size), data_.size() - at);
    std::memcpy(data_.data() + at, bytes, take);
    filled_.store(at + take, std::memory_order_release);
  }
  bool Full() const { return filled_.load(std::memory_order_acquire) == data_.size(); }
  // The 16-bit stereo frames captured.
  std::vector<std::pair<int, int>> Frames() const {
    std::vector<std::pair<int, int>> frames;
    for (size_t i = 0; i + 4 <= data_.size(); i += 4) {
      int16_t l, r;
      std::memcpy(&l, &data_[i], 2);
      std::memcpy(&r, &data_[i + 2], 2);
      frames.emplace_back(l, r);
    }
    return frames;
  }

private:
  std::vector<uint8_t> data_;
  std::atomic<size_t> filled_{0};
};

class MixerOutput : public SoundTest {};

TEST_F(MixerOutput, TheOutputCarriesTheSampleWithVolumeAndPan) {
  struct Case {
    const char* name;
    WavSpec spec;
    std::string samples;
    int32_t volume, pan;
    int left, right; // steady output frame
  } cases[] = {
      // 0.5 x 10^(-600/2000) = 0.2506; the left side 20 dB lower.
      {"Dc16", {1, 16, 22050}, Pcm16(16384, 22050), -600, 2000, 821, 8211},
      {"Dc16Left", {1, 16, 44100}, Pcm16(-16384, 44100), 0, -10000, -16383, 0},
      {"Dc8", {2, 8, 11025}, std::string(2 * 11025, '\xC0'), 0, 0, 16383, 16383},
  };
  // In Dc8 the byte 0xC0 is 192, which is 64 above the unsigned midpoint of 128, so half of full
  // scale or about 16383. Each sample lasts one second, well beyond the capture.
  for (const Case& c : cases) {
    SoundSys->StopAll();
    LoadWav(std::string("Sounds/") + c.name + ".wav", MakeWav(c.spec, c.samples));
    CaptureTap tap(4 * 8192); // about 0.19 s of output
    // Attached before playback starts so that the first sounding frame is captured too.
    Dx8().GetDevice()->SetTap(&tap);
    ASSERT_NE(SoundSys->PlayVolPan(c.name, c.volume, c.pan), 0) << c.name;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!tap.Full() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The tap is local to this pass of the loop, so the device must let go of it before it is
    // destroyed.
    Dx8().GetDevice()->SetTap(nullptr);
    ASSERT_TRUE(tap.Full()) << "the dummy output pulls sound in real time";
    int sounding = 0;
    for (const auto& f : tap.Frames()) {
      // Silence is skipped just until the first sounding frame; from then on a dropout fails the
      // comparison, and so does a gradual start.
      if (f.first == 0 && f.second == 0 && sounding == 0) continue; // before the start
      ++sounding;
      ASSERT_NEAR(f.first, c.left, 1) << c.name << " frame " << sounding;
      ASSERT_NEAR(f.second, c.right, 1) << c.name << " frame " << sounding;
    }
    EXPECT_GT(sounding, 1024) << c.name;
  }
}

} // namespace
