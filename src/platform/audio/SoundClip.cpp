/*
 * Loads short WAV files into device buffers and plays them by number, which is the index in
 * clips_. An entry may be null: a readable file gets a number even without a device, and Play
 * passes over it.
 */
#include "platform/audio/SoundClip.h"

#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <cstring>

SoundClipPlayer::SoundClipPlayer() {
  uint32_t result = 0;
  device_ = AudioDevice::Create(&result);
  if (device_ && device_->Start(AudioFormat{}) != kAudioOk) {
    // Without a started output the player goes on with no device, and Load still hands out
    // numbers.
    delete device_;
    device_ = nullptr;
  }
}

SoundClipPlayer::~SoundClipPlayer() {
  // The buffers came from the device, so they are released before it.
  for (AudioBuffer* clip : clips_)
    if (clip) clip->Release();
  delete device_;
}

int SoundClipPlayer::Load(const char* path) {
  SDL_AudioSpec spec;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path, &spec, &samples, &length)) return -1;
  AudioFormat format;
  format.channels = spec.channels;
  // Any other sample format is marked with 0 bits.
  format.bits = spec.format == AUDIO_U8 ? 8 : spec.format == AUDIO_S16LSB ? 16 : 0;
  format.rate = spec.freq;
  AudioBuffer* clip = nullptr;
  if (format.IsValidPcm() && length > 0 && device_ &&
      device_->CreateBuffer(format, static_cast<int>(length), &clip) == kAudioOk) {
    int bytes = 0;
    std::memcpy(clip->Lock(&bytes), samples, length);
  }
  const bool readable = format.IsValidPcm() && length > 0;
  SDL_FreeWAV(samples);
  if (!readable) return -1;
  clips_.push_back(clip);
  return static_cast<int>(clips_.size()) - 1;
}

void SoundClipPlayer::Play(int clip) {
  if (clip < 0 || clip >= static_cast<int>(clips_.size()) || !clips_[clip]) return;
  clips_[clip]->Stop();
  clips_[clip]->SetCurrentPosition(0);
  clips_[clip]->Play(false);
}
