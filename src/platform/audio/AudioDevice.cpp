/*
 * Plays sound buffers through one software mixer and one SDL output. The device owns the mixer and
 * a list of its buffers; a buffer keeps its own volume, pan and frequency, claims a mixer voice at
 * its first Play and holds it until its last Release. SDL's audio thread calls Pull to render a
 * chunk, or under a fixed clock the clock's listener does so through MixUpToClock. Start has to
 * succeed before Play can work, while buffers may be created and set up earlier.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/Clock.h"
#include "platform/Headless.h"
#include "platform/audio/AudioMixer.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

// Sample storage shared by a buffer and its duplicates. The count starts at 1 for the first buffer
// and is a plain int, so buffers that share samples must be duplicated and released on one thread.
// The ring exists only for buffers made by CreateRingBuffer.
struct AudioDevice::Pcm {
  std::unique_ptr<uint8_t[]> bytes;
  int size = 0;
  int refs = 1;
  std::unique_ptr<AudioRing> ring;
};

namespace {

// Frames the audio thread asks for at a time: about 23 ms of sound.
int ChunkFrames(int rate) { return rate >= 32000 ? 1024 : (rate >= 16000 ? 512 : 256); }

// The linear gain of a level in hundredths of a decibel; the bottom of the
// range is silence.
float LevelGain(int32_t hundredthsDb) {
  // Dividing by 2000 turns hundredths of a decibel into a power of ten: -2000 (-20 dB) gives 0.1
  // and 0 gives 1.
  return hundredthsDb <= kAudioVolumeMin ? 0.0f : std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

} // namespace

AudioDevice* AudioDevice::Create(uint32_t* result) {
  // Neither kind of run needs real sound hardware; a driver already named in the environment is
  // kept.
  if (IsHeadless() || FixedClockRate() > 0) setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (result) *result = kAudioErrNoDevice;
    return nullptr;
  }
  if (result) *result = kAudioOk;
  return new AudioDevice();
}

AudioDevice::~AudioDevice() {
  // The order matters: first the clock, then SDL's thread are kept from calling Pull, and only
  // then do the buffers and the mixer go. Closing the output waits for a running callback to
  // finish.
  if (mixesOnClock_) SetFixedClockListener(nullptr, nullptr);
  if (output_) SDL_CloseAudioDevice(output_);
  output_ = 0;
  while (buffers_) {
    AudioBuffer* b = buffers_;
    b->voice_ = -1; // the mixer goes with the device
    // Forces the Release below to destroy the buffer whatever its count was, so no buffer outlives
    // its device. Release also unlinks it, which moves the loop on.
    b->refs_ = 1;
    b->Release();
  }
  mixer_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::EnumerateOutputs(void (*visit)(const char*, void*), void* context) const {
  const char* driver = SDL_GetCurrentAudioDriver();
  visit(driver ? driver : "default", context);
  int n = SDL_GetNumAudioDevices(0);
  for (int i = 0; i < n; ++i)
    if (const char* name = SDL_GetAudioDeviceName(i, 0)) visit(name, context);
}

void AudioDevice::GetCaps(AudioDeviceCaps& caps) const {
  // Zero because mixing is done by AudioMixer in software.
  caps.maxHwMixingStaticBuffers = 0;
  caps.maxHwMixingStreamingBuffers = 0;
  caps.flags = 0x0F0F;
}

uint32_t AudioDevice::Start(const AudioFormat& format) {
  if (output_) return kAudioErrAllocated;
  if (!format.IsValidPcm() || format.rate < kAudioFrequencyMin || format.rate > kAudioFrequencyMax)
    return kAudioErrInvalidParam;
  format_ = format;
  // Made before the output opens, since Pull uses the mixer without checking for null.
  mixer_ = std::make_unique<AudioMixer>(format, kVoices, ChunkFrames(format.rate));
  SDL_AudioSpec want{};
  want.freq = format.rate;
  want.format = format.bits == 16 ? AUDIO_S16LSB : AUDIO_U8;
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = static_cast<Uint16>(ChunkFrames(format.rate));
  want.callback = [](void* device, Uint8* stream, int bytes) { Pull(device, stream, bytes); };
  want.userdata = this;
  SDL_AudioSpec have{};
  // With 0 as the allowed changes SDL converts to the hardware's format itself, so Pull works in
  // the requested one.
  output_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!output_) {
    // Without a mixer Play keeps answering kAudioErrNoDevice, and Start can be tried again.
    mixer_.reset();
    return kAudioErrNoDevice;
  }
  // Under a fixed clock the game's thread mixes the time the clock moves on
  // by; the system's thread, which keeps the machine's pace, stays paused.
  if (FixedClockRate() > 0) {
    mixesOnClock_ = true;
    // Room for one chunk, the most that MixUpToClock renders per pass. The sound in it reaches
    // only the tap.
    clockScratch_.reset(new uint8_t[static_cast<size_t>(ChunkFrames(format.rate)) * format.BlockAlign()]);
    clockMixedFrames_ = 0;
    clockStart_ = QueryPerfCounter();
    SetFixedClockListener([](void* device) { static_cast<AudioDevice*>(device)->MixUpToClock(); }, this);
    return kAudioOk;
  }
  // SDL opens the device paused; 0 sets the callback running.
  SDL_PauseAudioDevice(output_, 0);
  return kAudioOk;
}

void AudioDevice::MixUpToClock() {
  int64_t ticksPerSecond = 1;
  QueryPerfFrequency(ticksPerSecond);
  // Counted from the start of play, not from the last call, so rounding does not add up. A tenth
  // of a second at 44100 Hz makes 4410 frames due: four passes of 1024 and one of 314.
  const int64_t due = (QueryPerfCounter() - clockStart_) * format_.rate / ticksPerSecond;
  const int chunk = ChunkFrames(format_.rate);
  while (clockMixedFrames_ < due) {
    const int frames = static_cast<int>(std::min<int64_t>(chunk, due - clockMixedFrames_));
    Pull(this, clockScratch_.get(), frames * format_.BlockAlign());
    clockMixedFrames_ += frames;
  }
}

void AudioDevice::Pull(void* device, uint8_t* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(device);
  int64_t ticksPerSecond = 1;
  QueryPerfFrequency(ticksPerSecond);
  const int64_t start = QueryPerfCounter();
  d->mixer_->Render(stream, bytes);
  // The pass's time against the time its sound lasts, averaged.
  const double took = static_cast<double>(QueryPerfCounter() - start) / static_cast<double>(ticksPerSecond);
  const double lasts = static_cast<double>(bytes / d->format_.BlockAlign()) / d->format_.rate;
  // 1024 frames at 44100 Hz last 23.2 ms, so a pass of 1.16 ms is a load of 5 percent. A pass
  // moves the average by a twentieth of the difference: from 0 to 0.25 here.
  const float load = static_cast<float>(100.0 * took / lasts);
  const float was = d->mixLoad_.load(std::memory_order_relaxed);
  d->mixLoad_.store(was + (load - was) * 0.05f, std::memory_order_relaxed);
  if (AudioTap* tap = d->tap_.load(std::memory_order_acquire)) tap->OnAudio(stream, bytes);
}

void AudioDevice::SetTap(AudioTap* tap) {
  // SDL holds this lock during its callback, so once SetTap returns that thread is no longer
  // inside the old tap and its owner may destroy it.
  if (output_) SDL_LockAudioDevice(output_);
  tap_.store(tap, std::memory_order_release);
  if (output_) SDL_UnlockAudioDevice(output_);
}

uint32_t AudioDevice::CreateBuffer(const AudioFormat& format, int bytes, AudioBuffer** out) {
  return MakeBuffer(format, bytes, false, out);
}

uint32_t AudioDevice::CreateRingBuffer(const AudioFormat& format, int bytes, AudioBuffer** out) {
  return MakeBuffer(format, bytes, true, out);
}

uint32_t AudioDevice::MakeBuffer(const AudioFormat& format, int bytes, bool ring, AudioBuffer** out) {
  *out = nullptr;
  // The size must be a whole number of frames, because later code divides it by BlockAlign.
  if (!format.IsValidPcm() || format.rate < kAudioFrequencyMin || format.rate > kAudioFrequencyMax ||
      bytes < kAudioBufferMinBytes || bytes > kAudioBufferMaxBytes || bytes % format.BlockAlign() != 0)
    return kAudioErrInvalidParam;
  auto* pcm = new (std::nothrow) Pcm;
  // The samples are not initialised; the caller fills them through Lock. Failing to get this
  // memory is reported as a result, not thrown.
  if (pcm) pcm->bytes.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
  if (!pcm || !pcm->bytes) {
    delete pcm;
    return kAudioErrOutOfMemory;
  }
  pcm->size = bytes;
  if (ring) pcm->ring = std::make_unique<AudioRing>();
  *out = new AudioBuffer(this, pcm, format);
  return kAudioOk;
}

void AudioDevice::Link(AudioBuffer* b) {
  std::lock_guard<std::mutex> hold(buffersLock_);
  // New buffers go to the head of the list; duplicates are linked too, as the constructor does it.
  b->next_ = buffers_;
  if (buffers_) buffers_->prev_ = b;
  buffers_ = b;
}

void AudioDevice::Unlink(AudioBuffer* b) {
  std::lock_guard<std::mutex> hold(buffersLock_);
  if (b->prev_) b->prev_->next_ = b->next_;
  else buffers_ = b->next_;
  if (b->next_) b->next_->prev_ = b->prev_;
  b->prev_ = b->next_ = nullptr;
}

void AudioDevice::DropPcm(Pcm* pcm) {
  if (--pcm->refs > 0) return;
  // Every voice on these samples has been stopped; the audio thread may still
  // be inside the pass that saw them last, so wait for that pass to end.
  if (output_) SDL_LockAudioDevice(output_);
  delete pcm;
  if (output_) SDL_UnlockAudioDevice(output_);
}

// No voice is claimed here, so creating buffers uses up none of the mixer's kVoices.
AudioBuffer::AudioBuffer(AudioDevice* device, AudioDevice::Pcm* pcm, const AudioFormat& format)
    : device_(device), pcm_(pcm), format_(format), frequency_(format.rate) {
  device_->Link(this);
}

AudioBuffer::~AudioBuffer() = default;

AudioRing* AudioBuffer::Ring() const { return pcm_->ring.get(); }

uint32_t AudioBuffer::Duplicate(AudioBuffer** out) {
  *out = nullptr;
  if (pcm_->ring) return kAudioErrInvalidParam;
  ++pcm_->refs;
  auto* copy = new AudioBuffer(device_, pcm_, format_);
  // The settings are copied straight into the fields, as the copy has no voice to update yet. Its
  // voice, loop flag and start position are not taken over.
  copy->volume_ = volume_;
  copy->pan_ = pan_;
  copy->levelGain_ = levelGain_;
  copy->leftGain_ = leftGain_;
  copy->rightGain_ = rightGain_;
  copy->frequency_ = frequency_;
  *out = copy;
  return kAudioOk;
}

// Hands out the live samples, not a copy, and takes no lock: a playing voice reads the same
// memory.
uint8_t* AudioBuffer::Lock(int* bytes) {
  if (bytes) *bytes = pcm_->size;
  return pcm_->bytes.get();
}

uint32_t AudioBuffer::SetCurrentPosition(int byteOffset) {
  if (byteOffset < 0 || byteOffset >= pcm_->size || pcm_->ring) return kAudioErrInvalidParam;
  // Rounds down to a whole frame: with 4-byte frames, offset 10 is frame 2.
  startFrame_ = byteOffset / format_.BlockAlign();
  // A playing buffer jumps by restarting there; otherwise the position waits for the next Play.
  if (GetStatus() & kAudioStatusPlaying) return Play(loop_);
  return kAudioOk;
}

void AudioBuffer::ApplyGains() {
  // Without a voice the gains just stay in the fields until Play applies them.
  if (voice_ >= 0) device_->mixer_->SetGains(voice_, levelGain_ * leftGain_, levelGain_ * rightGain_);
}

uint32_t AudioBuffer::SetVolume(int32_t v) {
  if (v < kAudioVolumeMin || v > kAudioVolumeMax) return kAudioErrInvalidParam;
  if (v == volume_) return kAudioOk;
  volume_ = v;
  levelGain_ = LevelGain(v);
  ApplyGains();
  return kAudioOk;
}

uint32_t AudioBuffer::SetPan(int32_t p) {
  if (p < kAudioPanLeft || p > kAudioPanRight) return kAudioErrInvalidParam;
  if (p == pan_) return kAudioOk;
  pan_ = p;
  // Pan only weakens the far side: 600 leaves the right at 1 and brings the left to about 0.5,
  // while -600 does the reverse.
  leftGain_ = p > 0 ? LevelGain(-p) : 1.0f;
  rightGain_ = p < 0 ? LevelGain(p) : 1.0f;
  ApplyGains();
  return kAudioOk;
}

uint32_t AudioBuffer::SetFrequency(int32_t hz) {
  // Zero stands for the rate the samples were made at.
  if (hz == 0) hz = format_.rate;
  if (hz < kAudioFrequencyMin || hz > kAudioFrequencyMax) return kAudioErrInvalidParam;
  if (hz == frequency_) return kAudioOk;
  frequency_ = hz;
  if (voice_ >= 0) device_->mixer_->SetFrequency(voice_, hz);
  return kAudioOk;
}

uint32_t AudioBuffer::Play(bool loop) {
  if (!device_->mixer_) return kAudioErrNoDevice;
  // A buffer that has a voice restarts on it, so playing again can not fail for want of a free
  // one.
  if (voice_ < 0) {
    voice_ = device_->mixer_->ClaimVoice();
    if (voice_ < 0) return kAudioErrAllocated;
  }
  loop_ = loop;
  AudioMixer& m = *device_->mixer_;
  // Frequency and gains go to the voice before it starts, so changes made while there was none
  // take effect from the first frame.
  m.SetFrequency(voice_, frequency_);
  ApplyGains();
  // A ring takes neither the loop flag nor a start frame, though loop_ still shows in GetStatus.
  if (pcm_->ring) m.StartRing(voice_, pcm_->bytes.get(), pcm_->size / format_.BlockAlign(), format_, pcm_->ring.get());
  else m.Start(voice_, pcm_->bytes.get(), pcm_->size / format_.BlockAlign(), format_, loop, startFrame_);
  // A start position serves one Play; the next begins at frame 0 unless it is set again.
  startFrame_ = 0;
  return kAudioOk;
}

int AudioBuffer::GetPlayFrame() const {
  return voice_ >= 0 && device_->mixer_ ? device_->mixer_->PlayedFrame(voice_) : startFrame_;
}

uint32_t AudioBuffer::Stop() {
  // The voice stays claimed for a later Play. Holding one also implies that the mixer exists,
  // since it came from there.
  if (voice_ >= 0) device_->mixer_->Stop(voice_);
  return kAudioOk;
}

uint32_t AudioBuffer::GetStatus() const {
  if (voice_ < 0 || !device_->mixer_->IsPlaying(voice_)) return 0;
  return kAudioStatusPlaying | (loop_ ? kAudioStatusLooping : 0);
}

int AudioBuffer::Release() {
  if (--refs_ > 0) return refs_;
  // The voice must be given up before DropPcm, which may free the samples it reads.
  if (voice_ >= 0) device_->mixer_->FreeVoice(voice_);
  device_->Unlink(this);
  device_->DropPcm(pcm_);
  delete this;
  return 0;
}
