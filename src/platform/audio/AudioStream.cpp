#include "platform/audio/AudioStream.h"

#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A linear level 0..1 in hundredths of a decibel.
int32_t LevelToHundredthsDb(float level) {
  if (level <= 0.0001f) return kAudioVolumeMin;
  return std::clamp(static_cast<int32_t>(std::lround(2000.0f * std::log10(level))), kAudioVolumeMin, kAudioVolumeMax);
}

} // namespace

AudioStream* AudioStream::Open(AudioDevice* device, const char* path, int64_t offset, int64_t size, bool loop,
                               int* error) {
  auto* s = new AudioStream(device, loop);
  int code = kStreamOk;
  if (!s->range_.Open(path, offset, size)) code = kStreamFileNotFound;
  else if (SniffAudioFile(s->range_) == AudioFileKind::Unknown) code = kStreamUnknownFormat;
  if (error) *error = code;
  if (code != kStreamOk) {
    delete s;
    return nullptr;
  }
  s->worker_ = std::thread([s] { s->Decode(); });
  return s;
}

void AudioStream::Decode() {
  error_ = DecodeAudioFile(range_, audio_, &cancel_);
  range_.Close();
  state_.store(error_ == kStreamOk ? kStreamReady : kStreamFailed, std::memory_order_release);
}

AudioStream::~AudioStream() {
  cancel_.store(true, std::memory_order_relaxed);
  if (worker_.joinable()) worker_.join();
  if (buffer_) buffer_->Release();
}

bool AudioStream::Start(bool paused) {
  if (buffer_) return true;
  if (OpenState() != kStreamReady || !device_) return false;
  AudioBuffer* b = nullptr;
  if (device_->CreateBuffer(audio_.format, static_cast<int>(audio_.pcm.size()), &b) != kAudioOk) return false;
  int bytes = 0;
  std::memcpy(b->Lock(&bytes), audio_.pcm.data(), audio_.pcm.size());
  b->Unlock();
  // The samples now live in the device's buffer.
  audio_.pcm = {};
  buffer_ = b;
  SetVolume(volume_);
  SetPan(pan_);
  paused_ = true;
  pausedFrame_ = 0;
  SetPaused(paused);
  return true;
}

void AudioStream::SetPaused(bool paused) {
  if (!buffer_ || paused == paused_) {
    paused_ = paused;
    return;
  }
  paused_ = paused;
  if (paused) {
    pausedFrame_ = buffer_->GetPlayFrame();
    buffer_->Stop();
    return;
  }
  int bytes = 0;
  buffer_->Lock(&bytes);
  const int align = buffer_->Format().BlockAlign();
  const int frames = bytes / align;
  if (pausedFrame_ >= frames) pausedFrame_ = loop_ ? 0 : frames;
  if (pausedFrame_ >= frames) return; // a line that had ended stays ended
  buffer_->SetCurrentPosition(pausedFrame_ * align);
  buffer_->Play(loop_);
}

void AudioStream::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 255);
  if (buffer_) buffer_->SetVolume(LevelToHundredthsDb(static_cast<float>(volume_) / 255.0f));
}

void AudioStream::SetPan(int pan) {
  pan_ = pan < 0 ? -1 : std::min(pan, 255);
  if (!buffer_) return;
  if (pan_ < 0) {
    buffer_->SetPan(0);
  } else if (pan_ < 128) {
    buffer_->SetPan(LevelToHundredthsDb(static_cast<float>(pan_) / 128.0f));
  } else {
    buffer_->SetPan(-LevelToHundredthsDb(static_cast<float>(255 - pan_) / 127.0f));
  }
}

void AudioStream::SetFrequency(int hz) {
  if (buffer_) buffer_->SetFrequency(std::clamp(hz, kAudioFrequencyMin, kAudioFrequencyMax));
}

int AudioStream::GetFrequency() const { return buffer_ ? buffer_->GetFrequency() : audio_.format.rate; }

bool AudioStream::IsPlaying() const { return buffer_ && (buffer_->GetStatus() & kAudioStatusPlaying); }

uint32_t AudioStream::LengthMs() const {
  if (OpenState() != kStreamReady) return 0;
  int bytes = static_cast<int>(audio_.pcm.size());
  if (buffer_) buffer_->Lock(&bytes);
  const int64_t frames = bytes / std::max(audio_.format.BlockAlign(), 1);
  return static_cast<uint32_t>(frames * 1000 / std::max(audio_.format.rate, 1));
}

uint32_t AudioStream::TimeMs() const {
  if (!buffer_) return 0;
  const int64_t frame = paused_ ? pausedFrame_ : buffer_->GetPlayFrame();
  return static_cast<uint32_t>(frame * 1000 / std::max(audio_.format.rate, 1));
}
