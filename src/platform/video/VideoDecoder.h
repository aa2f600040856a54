#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Where a video's bytes come from: the caller's file layer (packs or disk).
class VideoSource {
 public:
  virtual ~VideoSource() = default;
  // Up to `size` bytes; 0 at the end, negative on a failure.
  virtual int Read(uint8_t* buffer, int size) = 0;
  // To `offset` from the start; false when the source cannot go there.
  virtual bool Seek(int64_t offset) = 0;
  virtual int64_t Size() = 0;
};

// Decodes the picture of a video file frame by frame into 32-bit pixels in
// the X8R8G8B8 layout (bytes blue, green, red, unused), and its sound, when
// it has some, into 16-bit stereo samples at kVideoSoundRate as it goes.
constexpr int kVideoSoundRate = 44100;

class VideoDecoder {
 public:
  enum class Step { Frame, End, Error };

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens the video of `source` (`name` helps to tell its format); false with
  // the reason in `error` when it holds no picture that can be decoded.
  bool Open(std::unique_ptr<VideoSource> source, const char* name, std::string& error);
  int Width() const;
  int Height() const;
  // The number of frames the file says it holds, 0 when it does not say.
  int DeclaredFrames() const;
  int FramesDecoded() const;
  // The next frame: its pixels and its time in seconds from the start. End
  // after the last one; Error (with the reason) when the data are damaged.
  Step Next(double& time, std::string& error);
  const uint8_t* Pixels() const;
  int Pitch() const;
  // Whether the file has a sound track that can be decoded.
  bool HasSound() const;
  // Moves the sound decoded since the last call (interleaved left, right) to
  // the end of `out`. Damaged sound is left out; the picture goes on.
  void TakeSound(std::vector<int16_t>& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
