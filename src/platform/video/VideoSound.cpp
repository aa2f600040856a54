/*
 * Plays interleaved 16-bit stereo samples through an SDL audio device: Open starts it, Queue hands
 * samples over, and the destructor drops what is still waiting.
 */
#include "platform/video/VideoSound.h"

#include <SDL.h>

VideoSound::~VideoSound() {
  if (!device_) return;
  SDL_ClearQueuedAudio(device_);
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool VideoSound::Open(int rate) {
  // A second call keeps the open device with its old rate and answers true; a failed SDL start
  // answers false.
  if (device_ || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return device_ != 0;
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void VideoSound::Queue(std::vector<int16_t>& samples) {
  if (device_ && !samples.empty()) SDL_QueueAudio(device_, samples.data(), Uint32(samples.size() * sizeof(int16_t)));
  samples.clear();
}

uint32_t VideoSound::Queued() const { return device_ ? SDL_GetQueuedAudioSize(device_) : 0; }
