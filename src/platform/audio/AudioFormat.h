#pragma once
#include <cstdint>

// The PCM layout of a sound: 8-bit unsigned or 16-bit signed little-endian
// samples, interleaved left and right when stereo.
struct AudioFormat {
  int channels = 2; // 1 or 2
  int bits = 16;    // 8 or 16
  int rate = 44100; // frames per second

  int BlockAlign() const { return channels * (bits / 8); }
  bool IsValidPcm() const { return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate > 0; }
};

// Result codes of the audio device, with the values the game logs.
constexpr uint32_t kAudioOk = 0;
constexpr uint32_t kAudioErrInvalidParam = 0x80070057u;
constexpr uint32_t kAudioErrOutOfMemory = 0x8007000Eu;
constexpr uint32_t kAudioErrAllocated = 0x8878000Au; // no free voice
constexpr uint32_t kAudioErrNoDevice = 0x88780078u;  // the device was not started

// Status bits of a sound buffer.
constexpr uint32_t kAudioStatusPlaying = 0x1;
constexpr uint32_t kAudioStatusLooping = 0x4;

// Ranges of the buffer controls: volume and pan in hundredths of a decibel
// (volume 0 is full level, -10000 silence; a positive pan lowers the left
// side, a negative one the right side), frequency in Hz.
constexpr int32_t kAudioVolumeMin = -10000;
constexpr int32_t kAudioVolumeMax = 0;
constexpr int32_t kAudioPanLeft = -10000;
constexpr int32_t kAudioPanRight = 10000;
constexpr int32_t kAudioFrequencyMin = 100;
constexpr int32_t kAudioFrequencyMax = 100000;
// A buffer holds 4 bytes to 256 MB of samples.
constexpr int kAudioBufferMinBytes = 4;
constexpr int kAudioBufferMaxBytes = 0x0FFFFFFF;
