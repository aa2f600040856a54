// Music and voice streams against a plain decode measured in the same run:
// a music track and eight voices play for 10 s of 44.1 kHz stereo output,
// the music looping and each voice opened again whenever its line ends. The
// streams' work is what their workers and the mixer do: each open (file,
// decoder, buffer), the filling of every buffer ahead of its play position
// between two passes of the output, and the mixing of the nine voices. The
// reference is a plain decode of the same frames of the same files into a
// scratch buffer ("streams_vs_decode", goal 1.3 or less). Under a fixed
// clock the mixer fills each ring itself before its pass, on the one thread
// ("on_clock_vs_decode", the same goal).
#include "GameRoot.h"

#include "platform/audio/AudioFileDecoder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioRingFiller.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kOutputRate = 44100;
constexpr int kSeconds = 10;
constexpr int kChunk = 1024;
constexpr int kVoices = 8;
constexpr int kBufferMs = 200; // the streams' default
const char* const kMusic = "Music/Track1.ogg";
const char* const kVoice = "Sounds/Voices/Line.ogg";

// The thread's own processor time in seconds (the machine is shared).
double Now() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One open stream: its file, decoder and buffer, as a stream's worker
// holds them.
struct Stream {
  AudioFileRange range;
  std::unique_ptr<AudioDecoder> decoder;
  std::vector<uint8_t> data;
  AudioRing ring;
  std::unique_ptr<AudioRingFiller> filler;

  bool Open(const char* path, bool loop) {
    int error = 0;
    if (!range.Open(path, 0, 0) || !(decoder = AudioDecoder::Open(range, &error))) return false;
    const AudioFormat& f = decoder->Format();
    const int frames = f.rate * kBufferMs / 1000;
    data.resize(static_cast<size_t>(frames) * static_cast<size_t>(f.BlockAlign()));
    filler = std::make_unique<AudioRingFiller>(*decoder, data.data(), frames, ring, loop);
    filler->Fill();
    return true;
  }
  void Start(AudioMixer& mixer, int voice, bool mixerFills) {
    if (mixerFills) {
      ring.writer = filler.get();
      ring.writeAhead = [](void* f) { static_cast<AudioRingFiller*>(f)->Fill(); };
    }
    mixer.SetFrequency(voice, decoder->Format().rate);
    mixer.StartRing(voice, data.data(), static_cast<int>(data.size() / decoder->Format().BlockAlign()),
                    decoder->Format(), &ring);
  }
};

// A file and the frames the streams decoded of it in one open.
struct Decoded {
  const char* file;
  int64_t frames;
};

double StreamsPlay(std::vector<Decoded>* decoded, bool mixerFills) {
  AudioMixer mixer({2, 16, kOutputRate}, 1 + kVoices, kChunk);
  std::vector<int16_t> out(2 * kChunk);
  std::vector<std::unique_ptr<Stream>> streams(1 + kVoices);
  auto finish = [&](int i) {
    if (streams[i] && decoded) decoded->push_back({i ? kVoice : kMusic, streams[i]->ring.written.load()});
  };
  const double start = Now();
  for (int i = 0; i <= kVoices; ++i) mixer.ClaimVoice();
  for (int i = 1; i <= kVoices; ++i) mixer.SetGains(i, 0.5f, 0.5f);
  for (int done = 0; done < kSeconds * kOutputRate; done += kChunk) {
    for (int i = 0; i <= kVoices; ++i) {
      if (streams[i] && mixer.IsPlaying(i)) {
        if (!mixerFills) streams[i]->filler->Fill();
        continue;
      }
      // The music opens once; a voice opens again when its line has ended.
      finish(i);
      mixer.Stop(i);
      streams[i].reset(new Stream); // the file's read buffer need not be cleared
      if (!streams[i]->Open(i ? kVoice : kMusic, i == 0)) return -1;
      streams[i]->Start(mixer, i, mixerFills);
    }
    mixer.Render(out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
  }
  for (int i = 0; i <= kVoices; ++i) finish(i);
  return Now() - start;
}

// The same frames of the same files, decoded into scratch memory (a file
// that ends before them starts over).
double PlainDecode(const std::vector<Decoded>& decoded) {
  std::vector<char> scratch(1 << 16);
  const double start = Now();
  for (const Decoded& d : decoded) {
    OggVorbis_File vf;
    if (ov_fopen(d.file, &vf) != 0) continue;
    const int64_t bytes = d.frames * 2 * ov_info(&vf, -1)->channels;
    int section = 0;
    for (int64_t got = 0; got < bytes;) {
      const long n = ov_read(&vf, scratch.data(), static_cast<int>(std::min<int64_t>(bytes - got, 1 << 16)), 0, 2, 1,
                             &section);
      if (n > 0) got += n;
      else if (n == 0 && ov_pcm_seek(&vf, 0) != 0) break;
      else if (n < 0) break;
    }
    ov_clear(&vf);
  }
  return Now() - start;
}

void BM_MusicAndEightVoicesFor10Seconds(benchmark::State& state) {
  if (!EnterGameRoot()) {
    state.SkipWithError("no game root");
    return;
  }
  std::vector<Decoded> decoded;
  if (StreamsPlay(&decoded, false) < 0) {
    state.SkipWithError("no music or voice file");
    return;
  }
  double streams = 0, onClock = 0, plain = 0;
  for (auto _ : state) {
    const double s = StreamsPlay(nullptr, false);
    streams += s;
    onClock += StreamsPlay(nullptr, true);
    plain += PlainDecode(decoded);
    state.SetIterationTime(s);
  }
  state.counters["streams_vs_decode"] = streams / plain;
  state.counters["on_clock_vs_decode"] = onClock / plain;
  state.counters["opens"] = static_cast<double>(decoded.size());
}
BENCHMARK(BM_MusicAndEightVoicesFor10Seconds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
