/*
 * Plays a long sound from a ring buffer that is decoded ahead of the play position. Open checks
 * the file on the caller's thread, then leaves the rest to Run on a worker or, under a fixed
 * clock, to OpenAtOnce. Both go through Opened, which publishes state_ once decoder, buffer and
 * filler are in place, so the owner must see kStreamReady before using them. From then on the
 * threads meet in the ring's atomic counters, the filler's pass length and cancel_.
 */
#include "platform/audio/AudioStream.h"

#include "platform/Clock.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

std::atomic<int64_t> g_bufferBytes{0};
std::atomic<int64_t> g_bufferBytesMost{0};

// Closing a stream passes a negative count, which leaves the peak alone. A failed exchange reloads
// `most`, so the loop ends once another thread has stored a higher peak.
void CountBufferBytes(int64_t bytes) {
  const int64_t now = g_bufferBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
  int64_t most = g_bufferBytesMost.load(std::memory_order_relaxed);
  while (now > most && !g_bufferBytesMost.compare_exchange_weak(most, now, std::memory_order_relaxed)) {
  }
}

// A linear level 0..1 in hundredths of a decibel.
int32_t LevelToHundredthsDb(float level) {
  // Keeps zero away from the logarithm. Above the cutoff, half level gives 2000 * log10(0.5), or
  // -602.
  if (level <= 0.0001f) return kAudioVolumeMin;
  return std::clamp(static_cast<int32_t>(std::lround(2000.0f * std::log10(level))), kAudioVolumeMin, kAudioVolumeMax);
}

} // namespace

void AudioStream::MemoryUse(int64_t* now, int64_t* most) {
  *now = g_bufferBytes.load(std::memory_order_relaxed);
  *most = g_bufferBytesMost.load(std::memory_order_relaxed);
}

AudioStream* AudioStream::Open(AudioDevice* device, const char* path, int64_t offset, int64_t size, bool loop,
                               int bufferMs, int* error) {
  auto* s = new AudioStream(device, loop, std::max(bufferMs, kMinBufferMs));
  int code = kStreamOk;
  if (!s->range_.Open(path, offset, size)) code = kStreamFileNotFound;
  else if (SniffAudioFile(s->range_) == AudioFileKind::Unknown) code = kStreamUnknownFormat;
  if (error) *error = code;
  if (code != kStreamOk) {
    delete s;
    return nullptr;
  }
  if (FixedClockRate() > 0) {
    s->OpenAtOnce();
    return s;
  }
  s->worker_ = std::thread([s] { s->Run(); });
  return s;
}

// Under a fixed clock the sound is mixed on the game's thread as the clock
// moves: the stream opens at once and the mixer tops its buffer up itself
// before each pass, so no other thread's pace shows in what is heard.
void AudioStream::OpenAtOnce() {
  if (!Opened()) return;
  AudioRing* ring = buffer_->Ring();
  ring->writer = filler_.get();
  ring->writeAhead = [](void* filler) { static_cast<AudioRingFiller*>(filler)->Fill(); };
}

// The decoder, the buffer and its first filling.
int AudioStream::OpenBuffer() {
  int error = kStreamOk;
  decoder_ = AudioDecoder::Open(range_, &error);
  if (!decoder_) return error;
  format_ = decoder_->Format();
  statedFrames_ = decoder_->StatedFrames();
  const int align = format_.BlockAlign();
  // At 44100 Hz, 300 ms make 13230 frames; the cap keeps whole frames within the byte limit.
  const int64_t frames = std::clamp<int64_t>(int64_t{format_.rate} * bufferMs_ / 1000, 2, kAudioBufferMaxBytes / align);
  if (!device_ || device_->CreateRingBuffer(format_, static_cast<int>(frames * align), &buffer_) != kAudioOk)
    return kStreamNoMemory;
  bufferBytes_ = frames * align;
  CountBufferBytes(bufferBytes_);
  int bytes = 0;
  // The filler writes through this pointer for the stream's whole life, so the buffer must outlast
  // the worker.
  uint8_t* data = buffer_->Lock(&bytes);
  filler_ = std::make_unique<AudioRingFiller>(*decoder_, data, static_cast<int>(frames), *buffer_->Ring(), loop_);
  filler_->Fill();
  return buffer_->Ring()->written.load(std::memory_order_relaxed) > 0 ? kStreamOk : kStreamLoadError;
}

bool AudioStream::Opened() {
  error_ = OpenBuffer();
  // The release store comes last: whoever reads kStreamReady through OpenState also sees error_,
  // format_, buffer_ and filler_.
  state_.store(error_ == kStreamOk ? kStreamReady : kStreamFailed, std::memory_order_release);
  return error_ == kStreamOk;
}

// Opens, then tops the buffer up a few times per buffer length until the end
// is written or the stream is closed.
void AudioStream::Run() {
  if (!Opened()) return;
  // A 50 ms buffer is topped up every 6 ms, one of 200 ms or more every 25.
  const auto slice = std::chrono::milliseconds(std::clamp(bufferMs_ / 8, 2, 25));
  std::unique_lock<std::mutex> hold(wakeLock_);
  while (!cancel_) {
    hold.unlock();
    const bool more = filler_->Fill();
    hold.lock();
    if (!more) break;
    // The predicate is tested before sleeping, so a close that came during Fill is not missed.
    wake_.wait_for(hold, slice, [this] { return cancel_; });
  }
}

AudioStream::~AudioStream() {
  {
    std::lock_guard<std::mutex> hold(wakeLock_);
    cancel_ = true;
  }
  wake_.notify_all();
  // The worker decodes into the buffer's memory, so it must have ended before anything below is
  // released.
  if (worker_.joinable()) worker_.join();
  if (buffer_) {
    buffer_->Ring()->writeAhead = nullptr;
    buffer_->Release();
    CountBufferBytes(-bufferBytes_);
  }
  filler_.reset();
  decoder_.reset();
  range_.Close();
}

bool AudioStream::Start(bool paused) {
  if (started_) return true;
  if (OpenState() != kStreamReady) return false;
  started_ = true;
  SetVolume(volume_);
  SetPan(pan_);
  // Makes SetPaused(false) see a change and call Play; SetPaused(true) then returns without
  // touching the buffer.
  paused_ = true;
  SetPaused(paused);
  return true;
}

void AudioStream::SetPaused(bool paused) {
  if (!started_ || paused == paused_) {
    paused_ = paused;
    return;
  }
  paused_ = paused;
  if (paused) {
    buffer_->Stop();
    return;
  }
  // While the end is unknown it is kNoEnd, which no played count reaches.
  const AudioRing& ring = *buffer_->Ring();
  // A line that had ended stays ended.
  if (ring.played.load(std::memory_order_acquire) >= ring.end.load(std::memory_order_acquire)) return;
  buffer_->Play(false);
}

void AudioStream::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 255);
  if (started_) buffer_->SetVolume(LevelToHundredthsDb(static_cast<float>(volume_) / 255.0f));
}

// Only the far side is turned down: 64 gives -602 (left), 128 gives 0 and 192 gives 609 (right).
// Before Start the value is just kept.
void AudioStream::SetPan(int pan) {
  pan_ = pan < 0 ? -1 : std::min(pan, 255);
  if (!started_) return;
  if (pan_ < 0) {
    buffer_->SetPan(0);
  } else if (pan_ < 128) {
    buffer_->SetPan(LevelToHundredthsDb(static_cast<float>(pan_) / 128.0f));
  } else {
    buffer_->SetPan(-LevelToHundredthsDb(static_cast<float>(255 - pan_) / 127.0f));
  }
}

void AudioStream::SetFrequency(int hz) {
  if (started_) buffer_->SetFrequency(std::clamp(hz, kAudioFrequencyMin, kAudioFrequencyMax));
}

int AudioStream::GetFrequency() const { return started_ ? buffer_->GetFrequency() : format_.rate; }

bool AudioStream::IsPlaying() const { return started_ && (buffer_->GetStatus() & kAudioStatusPlaying); }

// Needs a ready stream. During the first pass a stated 1000 frames with 1500 written gives 1500.
int64_t AudioStream::LengthFrames() const {
  const int64_t pass = filler_->PassFrames();
  if (pass >= 0) return pass;
  return std::max(statedFrames_, buffer_->Ring()->written.load(std::memory_order_acquire));
}

uint32_t AudioStream::LengthMs() const {
  if (OpenState() != kStreamReady) return 0;
  return static_cast<uint32_t>(LengthFrames() * 1000 / std::max(format_.rate, 1));
}

uint32_t AudioStream::TimeMs() const {
  if (!started_) return 0;
  const int64_t played = buffer_->Ring()->played.load(std::memory_order_acquire);
  const int64_t pass = filler_->PassFrames();
  // The played count runs on across passes: with a pass of 1000 frames, 2500 played is frame 500.
  const int64_t at = loop_ && pass > 0 ? played % pass : std::min(played, LengthFrames());
  return static_cast<uint32_t>(at * 1000 / std::max(format_.rate, 1));
}
