// Music and voice streams against a plain decode measured in the same run:
// a music track and eight voices play for 10 s of 44.1 kHz stereo output,
// the music looping and each voice opened again whenever its line ends. The
// streams' work is the decode of every open into playable memory (as the
// open's worker does it) and the mixing of the nine voices; the reference is
// a plain decode of the same files the same number of times into a scratch
// buffer ("streams_vs_decode", goal 1.3 or less).
#include "GameRoot.h"

#include "platform/audio/AudioFileDecoder.h"
#include "platform/audio/AudioMixer.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int kOutputRate = 44100;
constexpr int kSeconds = 10;
constexpr int kChunk = 1024;
constexpr int kVoices = 8;
const char* const kMusic = "Music/Track1.ogg";
const char* const kVoice = "Sounds/Voices/Line.ogg";

// The thread's own processor time in seconds (the machine is shared).
double Now() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

bool DecodeInto(const char* path, DecodedAudio& out) {
  AudioFileRange range;
  if (!range.Open(path, 0, 0)) return false;
  return DecodeAudioFile(range, out) == kStreamOk;
}

// The opens the streams make: the music once, each voice as often as its
// line fits in the ten seconds.
std::vector<const char*> Opens(int voiceOpens) {
  std::vector<const char*> files{kMusic};
  for (int i = 0; i < kVoices * voiceOpens; ++i) files.push_back(kVoice);
  return files;
}

double PlainDecode(const std::vector<const char*>& files) {
  std::vector<char> scratch(1 << 16);
  const double start = Now();
  for (const char* f : files) {
    OggVorbis_File vf;
    if (ov_fopen(f, &vf) != 0) continue;
    int section = 0;
    while (ov_read(&vf, scratch.data(), static_cast<int>(scratch.size()), 0, 2, 1, &section) > 0) {
    }
    ov_clear(&vf);
  }
  return Now() - start;
}

double StreamsPlay(int voiceOpens, int voiceFrames) {
  AudioMixer mixer({2, 16, kOutputRate}, 1 + kVoices, kChunk);
  std::vector<int16_t> out(2 * kChunk);
  const double start = Now();
  DecodedAudio music;
  DecodeInto(kMusic, music);
  const int m = mixer.ClaimVoice();
  mixer.SetFrequency(m, music.format.rate);
  mixer.Start(m, music.pcm.data(), music.Frames(), music.format, true, 0);
  std::vector<DecodedAudio> lines(kVoices);
  int opened = 0, nextOpen = 0;
  for (int done = 0; done < kSeconds * kOutputRate; done += kChunk) {
    // Each voice is opened again when its line has played out.
    if (done >= nextOpen && opened < voiceOpens) {
      for (int v = 0; v < kVoices; ++v) {
        DecodeInto(kVoice, lines[static_cast<size_t>(v)]);
        const DecodedAudio& line = lines[static_cast<size_t>(v)];
        const int voice = 1 + v;
        if (opened == 0) mixer.ClaimVoice();
        mixer.SetGains(voice, 0.5f, 0.5f);
        mixer.SetFrequency(voice, line.format.rate);
        mixer.Start(voice, line.pcm.data(), line.Frames(), line.format, false, 0);
      }
      ++opened;
      nextOpen += voiceFrames;
    }
    mixer.Render(out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
  }
  return Now() - start;
}

void BM_MusicAndEightVoicesFor10Seconds(benchmark::State& state) {
  if (!EnterGameRoot()) {
    state.SkipWithError("no game root");
    return;
  }
  DecodedAudio line;
  if (!DecodeInto(kVoice, line) || line.format.rate <= 0) {
    state.SkipWithError("no voice file");
    return;
  }
  // Output frames one line lasts, and the opens of each voice in 10 s.
  const int voiceFrames = static_cast<int>(static_cast<int64_t>(line.Frames()) * kOutputRate / line.format.rate);
  const int voiceOpens = (kSeconds * kOutputRate + voiceFrames - 1) / voiceFrames;
  const std::vector<const char*> files = Opens(voiceOpens);
  double streams = 0, plain = 0;
  for (auto _ : state) {
    const double s = StreamsPlay(voiceOpens, voiceFrames);
    streams += s;
    plain += PlainDecode(files);
    state.SetIterationTime(s);
  }
  state.counters["streams_vs_decode"] = streams / plain;
  state.counters["opens"] = static_cast<double>(files.size());
}
BENCHMARK(BM_MusicAndEightVoicesFor10Seconds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
