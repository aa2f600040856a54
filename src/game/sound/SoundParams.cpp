/*
 * Fills in one sound's playing parameters and converts gains and semitones to the units they use.
 * The positional setters leave the computation to the global sound system, which must exist by
 * then.
 */
#include "game/sound/SoundParams.h"

#include "game/global/Check.h"
#include "game/sound/SoundSystem.h"

#include <cmath>

void SoundParams::Init() {
  volume = 0;
  pan = 0;
  frequency = 1.0f;
  loop = false;
  priority = 128;
  doppler = 1.0f;
  attenIni = 0.0f;
  attenEnd = 0.0f;
}

void SoundParams::SetPosition(const Vector3& position) {
  Check(SoundSys);
  SoundSys->ComputePositional(this, position, Vector3{0, 0, 0}, false);
}

void SoundParams::SetPositionDoppler(const Vector3& position, const Vector3& velocity) {
  Check(SoundSys);
  SoundSys->ComputePositional(this, position, velocity, true);
}

void SoundParams::ApplyPitch(float semitones) {
  if (semitones != 0.0f) frequency *= std::exp2(semitones / 12.0f);
}

int32_t GainToMillibel(float gain) {
  // Written as a negated test so that not-a-number also ends up silent.
  if (!(gain >= 1.0f / 65536.0f)) return kSoundSilent;
  if (gain > 1.0f) gain = 1.0f;
  // Each halving takes off 600: 0.5 gives -600, 0.25 gives -1200.
  return TruncToInt(600.0f * std::log2(gain));
}

int32_t TruncToInt(float value) {
  constexpr float kLimit = 1.0e9f;
  if (!(value == value)) return 0;
  if (value > kLimit) return static_cast<int32_t>(kLimit);
  if (value < -kLimit) return -static_cast<int32_t>(kLimit);
  return static_cast<int32_t>(value);
}
