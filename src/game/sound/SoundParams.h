#pragma once
#include "game/global/Maths3D.h"

#include <cstdint>

// Sound levels are hundredths of a decibel: 0 full level, -100000 a sound
// that must not be heard.
constexpr int32_t kSoundSilent = -100000;

// How one sound is to be played.
struct SoundParams {
  int32_t volume;   // hundredths of a dB, 0 = full level
  int32_t pan;      // hundredths of a dB, negative left, positive right
  float frequency;  // multiplier of the sample's own rate
  bool loop;
  uint8_t priority; // a sound may take a busy channel whose priority is not higher
  float doppler;    // multiplier of the Doppler shift
  float attenIni;   // full level up to this distance; 0 with attenEnd 0 selects the distance law
  float attenEnd;   // silent beyond this distance; 0 = no limit

  void Init();
  // Volume and pan at a world position relative to the nearest listener.
  void SetPosition(const Vector3& position);
  // The same, plus the Doppler shift of a moving sound (replaces the frequency scale).
  void SetPositionDoppler(const Vector3& position, const Vector3& velocity);
  // Raises the frequency scale by a number of semitones.
  void ApplyPitch(float semitones);
};

// A linear gain 0..1 as hundredths of a dB: below 2^-16 silent, else
// 600 x log2(gain) (gains above 1 count as 1).
int32_t GainToMillibel(float gain);

// A float truncated toward zero into an int. Not-a-number gives 0 and values
// beyond a billion stop there, so that sums of a few levels cannot overflow.
int32_t TruncToInt(float value);
