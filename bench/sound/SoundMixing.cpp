// Sound costs against references measured in the same run:
// - mixing 32 looping channels of mixed formats and pitches for 10 s of
//   44.1 kHz stereo output, as a fraction of real time ("realtime_fraction",
//   goal well under 0.05) and against a plain copy of the same source samples
//   ("mix_vs_copy");
// - loading sample files through the sound system against a plain read of the
//   same files ("load_vs_read");
// - the per-frame update of 32 sounding entity slots against the positional
//   computation alone ("update_vs_positional").
#include "game/global/GVarsCore.h"
#include "game/sound/SoundGVars.h"
#include "game/sound/SndInterface.h"
#include "game/sound/SoundSystem.h"
#include "platform/audio/AudioMixer.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each of the three benchmarks runs a sound path and a cheaper reference in the same iteration,
// sums both times, and reports the quotient of the sums as a counter. The benchmark's own time is
// the sound side alone, handed over through SetIterationTime. MakeSources gives them all the same
// seeded noise: the mix reads it from memory, while the other two write it out with PutWav as
// relative paths. A SoundBench must therefore be constructed before any PutWav call, since it
// makes its temporary folder the current one.
constexpr int kChannels = 32;
constexpr int kOutputRate = 44100;
constexpr int kSeconds = 10;
// Output frames per pass. Ten seconds are 441000 frames, so the mix and copy loops both make 431
// passes and end slightly past the ten seconds.
constexpr int kChunk = 1024;

// The thread's own processor time in seconds: the machine is shared, and
// wall time would count the moments other programs run.
double Now() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double Since(double start) { return Now() - start; }

struct Source {
  AudioFormat format;
  std::vector<uint8_t> bytes;
  // One frame covers all channels of the format, so bytes holds frames * BlockAlign() bytes.
  int frames;
  int frequency; // playback rate: the sample's own, pitched
};

// One second of noise per channel, in the four layouts at three rates.
std::vector<Source> MakeSources() {
  const AudioFormat formats[] = {{1, 16, 22050}, {2, 16, 44100}, {1, 8, 11025}, {2, 8, 22050}};
  // The fixed seed gives the same noise in every run.
  std::mt19937 rng(11);
  std::vector<Source> sources;
  for (int i = 0; i < kChannels; ++i) {
    Source s;
    s.format = formats[i % 4];
    s.frames = s.format.rate;
    s.bytes.resize(static_cast<size_t>(s.frames) * s.format.BlockAlign());
    for (uint8_t& b : s.bytes) b = static_cast<uint8_t>(rng());
    // The pitch factor climbs from 0.75 on channel 0 to 1.234375 on channel 31, so 22050 Hz
    // becomes 16537 and 27217 after truncation.
    s.frequency = static_cast<int>(s.format.rate * (0.75 + 0.5 * i / kChannels));
    sources.push_back(std::move(s));
  }
  return sources;
}

// Times the rendering alone: building the mixer and starting its voices come before the clock is
// read. The out buffer must hold one chunk of stereo frames, 2 * kChunk values, and Render is
// given its size in bytes.
double MixTenSeconds(const std::vector<Source>& sources, std::vector<int16_t>& out) {
  AudioMixer mixer({2, 16, kOutputRate}, kChannels, kChunk);
  for (int i = 0; i < kChannels; ++i) {
    const Source& s = sources[static_cast<size_t>(i)];
    int v = mixer.ClaimVoice();
    // The first gain rises from 0.3 to 0.92 over the channels while the second falls from 0.9 to
    // 0.28.
    mixer.SetGains(v, 0.3f + 0.02f * i, 0.9f - 0.02f * i);
    mixer.SetFrequency(v, s.frequency);
    mixer.Start(v, s.bytes.data(), s.frames, s.format, true, 0);
  }
  double start = Now();
  for (int done = 0; done < kSeconds * kOutputRate; done += kChunk)
    mixer.Render(out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
  benchmark::DoNotOptimize(out.data());
  return Since(start);
}

// The reference: moving the same source samples, chunk by chunk, unmixed.
double CopyTenSeconds(const std::vector<Source>& sources, std::vector<uint8_t>& scratch) {
  // Byte position in each source, carried from chunk to chunk so that the copy walks through the
  // whole sample as playback would.
  std::vector<size_t> at(sources.size(), 0);
  double start = Now();
  for (int done = 0; done < kSeconds * kOutputRate; done += kChunk) {
    for (size_t i = 0; i < sources.size(); ++i) {
      const Source& s = sources[i];
      // Source bytes one output chunk uses up at this pitch. Channel 0 takes 1024 * 16537 / 44100
      // = 383 whole frames, 766 bytes.
      size_t want = static_cast<size_t>(static_cast<int64_t>(kChunk) * s.frequency / kOutputRate) * s.format.BlockAlign();
      while (want > 0) {
        // A copy stops at the end of the source and the rest is taken from its start. At byte
        // 44000 of 44100 with 766 wanted, 100 bytes are copied, the position wraps to 0 and 666
        // follow. The wrap keeps the position below the size, so n is above zero and the loop
        // ends.
        size_t n = std::min(want, s.bytes.size() - at[i]);
        std::memcpy(scratch.data(), s.bytes.data() + at[i], n);
        benchmark::DoNotOptimize(scratch.data());
        at[i] = (at[i] + n) % s.bytes.size();
        want -= n;
      }
    }
  }
  return Since(start);
}

void BM_Mix32ChannelsFor10Seconds(benchmark::State& state) {
  const std::vector<Source> sources = MakeSources();
  std::vector<int16_t> out(2 * kChunk);
  // One second of 16-bit stereo at 44.1 kHz, 176400 bytes: as large as the biggest source, which
  // bounds a single copy.
  std::vector<uint8_t> scratch(4 * kOutputRate);
  double mixSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    copySeconds += CopyTenSeconds(sources, scratch);
    double seconds = MixTenSeconds(sources, out);
    mixSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double iterations = static_cast<double>(state.iterations());
  // Processor seconds per second of output: 2.5 s spent over 5 iterations would give 0.05.
  state.counters["realtime_fraction"] = mixSeconds / (kSeconds * iterations);
  state.counters["mix_vs_copy"] = mixSeconds / copySeconds;
}
BENCHMARK(BM_Mix32ChannelsFor10Seconds)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A working folder with sample files, the sound system started on it.
class SoundBench {
public:
  SoundBench() {
    gvDebug = 0;
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/olvex-soundbench-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(folder_);
    // The game clock stands still at zero, and is set before the sound system starts.
    SetSoundGameClock([] { return 0.0; });
    StartSoundSystem();
  }
  ~SoundBench() {
    StopSoundSystem();
    // Leave the folder before removing it, or the process would be left with a deleted working
    // folder.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }

private:
  std::string folder_, previous_;
};

// Writes a 44-byte PCM header followed by the samples. The integers go out in the host's byte
// order, which matches the format on a little-endian machine.
void PutWav(const std::string& path, const Source& s) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  const uint32_t size = static_cast<uint32_t>(s.bytes.size());
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 44100 bytes of samples give 44136.
  u32(36 + size);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(s.format.channels));
  u32(static_cast<uint32_t>(s.format.rate));
  u32(static_cast<uint32_t>(s.format.rate * s.format.BlockAlign()));
  u16(static_cast<uint16_t>(s.format.BlockAlign()));
  u16(static_cast<uint16_t>(s.format.bits));
  std::fwrite("data", 1, 4, f);
  u32(size);
  std::fwrite(s.bytes.data(), 1, size, f);
  std::fclose(f);
}

void BM_LoadSamples(benchmark::State& state) {
  SoundBench bench;
  const std::vector<Source> sources = MakeSources();
  std::vector<std::string> paths;
  for (size_t i = 0; i < sources.size(); ++i) {
    paths.push_back("Sounds/FX/Sample" + std::to_string(i) + ".wav");
    PutWav(paths.back(), sources[i]);
  }
  // A mebibyte holds the largest file, 176444 bytes with its header, so one fread takes each file
  // whole.
  std::vector<char> buffer(1 << 20);
  double loadSeconds = 0, readSeconds = 0;
  for (auto _ : state) {
    double start = Now();
    for (const std::string& p : paths) {
      FILE* f = std::fopen(p.c_str(), "rb");
      benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
      std::fclose(f);
    }
    readSeconds += Since(start);
    start = Now();
    for (const std::string& p : paths) SoundSys->LoadSample(p.c_str());
    double seconds = Since(start);
    loadSeconds += seconds;
    state.SetIterationTime(seconds);
    // Unloading comes after the time is taken, so it is not charged to the load, and before the
    // next iteration loads the same paths.
    SoundSys->UnloadAll();
  }
  state.counters["load_vs_read"] = loadSeconds / readSeconds;
}
BENCHMARK(BM_LoadSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

struct MovingOwner final : SoundOwner {
  void GetSoundPos(Vector3& out) override { out = position; }
  void GetVel(Vector3& out) override { out = velocity; }
  Vector3 position{0, 0, 0};
  Vector3 velocity{0, 0, 0};
};

void BM_EntitySlotUpdates(benchmark::State& state) {
  gvSoundChannels = kChannels; // one channel per slot: nothing is stolen
  SoundBench bench;
  const std::vector<Source> sources = MakeSources();
  PutWav("Sounds/Loop.wav", sources[0]);
  SoundSys->LoadSample("Sounds/Loop.wav");
  SoundSys->SetListener(0, Vector3{0, 0, 0}, Vector3{0.1f, 0.5f, 0}, Vector3{0, 0, 0});
  // Sized once and not grown afterwards: the slots are given the addresses of these elements.
  std::vector<MovingOwner> owners(kChannels);
  std::vector<std::unique_ptr<SndInterface>> slots;
  for (int i = 0; i < kChannels; ++i) {
    owners[static_cast<size_t>(i)].position.Set(100.0f * i, 50, 2000 - 30.0f * i);
    owners[static_cast<size_t>(i)].velocity.Set(0, 0, -10.0f * i);
    slots.push_back(std::make_unique<SndInterface>(1));
    slots.back()->SetOwner(&owners[static_cast<size_t>(i)]);
    // The file lasts one second while each iteration advances the slots by 1000 * 0.016 = 16 s,
    // hence the loop.
    slots.back()->SetSound(0, "Loop")->sound.params.loop = true;
    slots.back()->GetSound(0)->SetVolume(&owners[static_cast<size_t>(i)], 0.8f);
  }
  constexpr int kFrames = 1000;
  double updateSeconds = 0, positionalSeconds = 0;
  for (auto _ : state) {
    double start = Now();
    for (int frame = 0; frame < kFrames; ++frame) {
      for (int i = 0; i < kChannels; ++i) {
        SoundParams p;
        p.Init();
        p.SetPositionDoppler(owners[static_cast<size_t>(i)].position, owners[static_cast<size_t>(i)].velocity);
        benchmark::DoNotOptimize(p);
      }
    }
    positionalSeconds += Since(start);
    start = Now();
    for (int frame = 0; frame < kFrames; ++frame)
      for (auto& s : slots) s->Update(0.016f);
    double seconds = Since(start);
    updateSeconds += seconds;
    // Reported per frame, which is one update of all 32 slots. The ratio below needs no such
    // division, as both sums cover the same number of frames.
    state.SetIterationTime(seconds / kFrames);
  }
  state.counters["update_vs_positional"] = updateSeconds / positionalSeconds;
  // The slots go while their owners and the sound system still exist, and before the channel count
  // returns to its default.
  slots.clear();
  gvSoundChannels = gvSoundChannels.def;
}
BENCHMARK(BM_EntitySlotUpdates)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace
