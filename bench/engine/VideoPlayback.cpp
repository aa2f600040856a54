// Video playback's work per frame, headless: decoding the next frame of the
// sample video, copying it into the picture's texture and drawing and
// presenting it, against the reference of drawing and presenting the same
// picture without a new frame (one draw).

#include "BenchEngine.h"

#include "game/engine3d/frame/VideoScreen.h"
#include "platform/video/VideoDecoder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* kSample = "Video/Corvane.avi";
constexpr int kFrames = 30;

class FileSource : public VideoSource {
 public:
  explicit FileSource(const char* name) : file_(std::fopen(name, "rb")) {}
  ~FileSource() override {
    if (file_) std::fclose(file_);
  }
  int Read(uint8_t* buffer, int size) override { return int(std::fread(buffer, 1, size_t(size), file_)); }
  bool Seek(int64_t offset) override { return std::fseek(file_, long(offset), SEEK_SET) == 0; }
  int64_t Size() override {
    long at = std::ftell(file_);
    std::fseek(file_, 0, SEEK_END);
    long size = std::ftell(file_);
    std::fseek(file_, at, SEEK_SET);
    return size;
  }

 private:
  FILE* file_;
};

// The sample's frames without end: it starts again after its last frame.
class LoopedVideo {
 public:
  bool Open() {
    decoder_ = std::make_unique<VideoDecoder>();
    std::string error;
    return decoder_->Open(std::make_unique<FileSource>(kSample), kSample, error);
  }
  bool Next() {
    double time;
    std::string error;
    VideoDecoder::Step step = decoder_->Next(time, error);
    if (step == VideoDecoder::Step::End) return Open() && decoder_->Next(time, error) == VideoDecoder::Step::Frame;
    return step == VideoDecoder::Step::Frame;
  }
  VideoDecoder& Decoder() { return *decoder_; }

 private:
  std::unique_ptr<VideoDecoder> decoder_;
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_VideoFrameVersusOneDraw(benchmark::State& state) {
  BenchEngine engine;
  if (!engine.Start()) {
    state.SkipWithError("no game root or video");
    return;
  }
  LoopedVideo video;
  if (!video.Open()) {
    state.SkipWithError("the sample video does not open");
    return;
  }
  VideoScreen screen;
  screen.Prepare(video.Decoder().Width(), video.Decoder().Height());
  double frameSeconds = 0, uploadSeconds = 0, drawSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      video.Next();
      screen.Show(video.Decoder().Pixels(), video.Decoder().Pitch());
    }
    double frames = Seconds(start);
    frameSeconds += frames;
    state.SetIterationTime(frames / kFrames);
    // The same picture copied again (no decoding), and drawn without a copy.
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) screen.Show(video.Decoder().Pixels(), video.Decoder().Pitch());
    uploadSeconds += Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) screen.Show(nullptr, 0);
    drawSeconds += Seconds(start);
  }
  double n = double(state.iterations()) * kFrames;
  state.counters["frame_ms"] = frameSeconds / n * 1000.0;
  state.counters["copy_draw_ms"] = uploadSeconds / n * 1000.0;
  state.counters["draw_ms"] = drawSeconds / n * 1000.0;
  state.counters["frame_vs_draw"] = frameSeconds / drawSeconds;
  state.counters["copy_vs_draw"] = uploadSeconds / drawSeconds;
}
BENCHMARK(BM_VideoFrameVersusOneDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
