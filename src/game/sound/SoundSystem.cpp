/*
 * Holds the part of the sound system that is independent of the output device: listeners,
 * positional volume, pan and Doppler shift, and the forwarding of music and voice calls to the
 * streams. StartSoundSystem creates the one global instance, and StopSoundSystem closes and
 * deletes it. Listeners have to be placed before a positional sound is computed, because
 * ComputePositional reads them and writes its result into the caller's SoundParams. PlaySoundAt
 * shows the whole path, from default parameters through the positional step to the play call.
 */
#include "game/sound/SoundSystem.h"

#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/sound/MusicStreams.h"
#include "game/sound/SoundDX8.h"
#include "game/sound/SoundGVars.h"

#include <cmath>
#include <cstring>

SoundSystem* SoundSys = nullptr;

namespace {

SoundGameClock g_gameClock = nullptr;

// Longest file path a sound name is made from.
constexpr int kSoundFileMax = 256;

} // namespace

void SetSoundGameClock(SoundGameClock clock) { g_gameClock = clock; }

uint32_t SoundClockMs() {
  Check(g_gameClock);
  double ms = g_gameClock() * 1000.0;
  // The range is tested before the cast, which is undefined for a double that does not fit;
  // negative, not-a-number and too large times all give 0.
  return ms > 0 && ms < 4294967295.0 ? static_cast<uint32_t>(ms) : 0;
}

void StartSoundSystem() {
  Check(!SoundSys);
  SoundSys = new SoundDX8();
  SoundSys->Init();
  LogPrint("Sound system initialized\n");
}

void StopSoundSystem() {
  Check(SoundSys);
  SoundSys->Close();
  delete SoundSys;
  SoundSys = nullptr;
  LogPrint("Sound system closed\n");
}

SoundSystem::SoundSystem() { std::memset(listeners, 0, sizeof listeners); }

SoundSystem::~SoundSystem() = default;

bool SoundSystem::Init() {
  streamsStarted = fmod_start();
  return streamsStarted;
}

bool SoundSystem::Close() {
  UnloadMusic();
  // Also forgets a failed start, so a sound system started again tries anew.
  fmod_close();
  streamsStarted = false;
  return true;
}

namespace {

// Reads a sample's defaults, changes one field and writes them back.
template <class Change>
void ChangeSampleParams(SoundSystem& sound, const char* name, Change change) {
  SoundParams p;
  // p starts uninitialized, so a failed read must not reach the write below.
  if (!sound.GetSampleParams(name, &p)) return;
  change(p);
  sound.SetSampleParams(name, p);
}

} // namespace

void SoundSystem::SetSampleVolume(const char* name, int32_t volume) {
  ChangeSampleParams(*this, name, [=](SoundParams& p) { p.volume = volume; });
}

void SoundSystem::SetSamplePan(const char* name, int32_t pan) {
  ChangeSampleParams(*this, name, [=](SoundParams& p) { p.pan = pan; });
}

void SoundSystem::SetSampleFrequency(const char* name, float frequency) {
  ChangeSampleParams(*this, name, [=](SoundParams& p) { p.frequency = frequency; });
}

void SoundSystem::SetSampleLoop(const char* name, bool loop) {
  ChangeSampleParams(*this, name, [=](SoundParams& p) { p.loop = loop; });
}

void SoundSystem::SetSamplePriority(const char* name, uint8_t priority) {
  ChangeSampleParams(*this, name, [=](SoundParams& p) { p.priority = priority; });
}

// The old listener entries stay in place, but ComputePositional does not look at them while the
// index is -1.
void SoundSystem::ResetListeners() { lastListener = -1; }

void SoundSystem::SetListener(int id, const Vector3& position, const Vector3& angles, const Vector3& velocity) {
  Check(id >= 0 && id < SOUND_MAX_LISTENERS);
  // This is the last id set, not the highest, and ComputePositional searches 0 up to it. Listeners
  // are therefore set in rising order after a reset: setting 1 and then 0 leaves only listener 0
  // heard.
  lastListener = id;
  SoundListener& l = listeners[id];
  l.position = position;
  l.angles = angles;
  l.velocity = velocity;
  // Taken once per placement, so that ComputePositional can turn each sound into the listener's
  // frame without any trigonometry of its own.
  l.sines.Set(std::sin(-angles.x), std::sin(-angles.y), std::sin(-angles.z));
  l.cosines.Set(std::cos(-angles.x), std::cos(-angles.y), std::cos(-angles.z));
  if (gvSoundShowSetMode.value)
    LogPrint("Listener:  Pos: %f %f %f  Vel: %f %f %f\n", position.x, position.y, position.z, velocity.x, velocity.y,
             velocity.z);
}

void SoundSystem::ComputePositional(SoundParams* params, const Vector3& position, const Vector3& velocity,
                                    bool doppler) {
  Check(params);
  if (lastListener < 0) {
    // Only the volume is written here; pan and frequency keep what the caller had in them.
    params->volume = kSoundSilent;
    return;
  }
  // The nearest listener hears it (the first one on a tie).
  const SoundListener* listener = &listeners[0];
  if (lastListener > 0) {
    float best = 0;
    for (int i = 0; i <= lastListener; ++i) {
      Vector3 d;
      float dist = d.Sub(position, listeners[i].position).LengthSq();
      if (i == 0 || dist < best) {
        best = dist;
        listener = &listeners[i];
      }
    }
  }
  Vector3 r;
  r.Sub(position, listener->position);
  // Compares squares to spare the square root. It uses the world offset, before the rotation, and
  // leaves the pan untouched.
  if (params->attenEnd != 0 && r.LengthSq() > params->attenEnd * params->attenEnd) {
    params->volume = kSoundSilent;
    return;
  }
  RotateEulerCosSin(r, listener->cosines, listener->sines);
  float h = std::sqrt(r.x * r.x + r.z * r.z);
  // The sideways share of the horizontal direction, -1 to 1: x 3 and z 4 give 0.6. A sound
  // straight above or below has h 0 and must not be divided by it.
  float nx = h != 0 ? r.x / h : r.x;
  const int32_t autoplay = TruncToInt(gvSoundAutoplayVolume.value * 100.0f);
  const float panFactor = gvSoundPanningFactor.value;
  const float attenuation = gvSoundDistAttenuation.value;
  if (params->attenIni == 0 && params->attenEnd == 0) {
    // The level falls with the square of the distance: at attenuation 1, a distance of 1000 gives
    // -100 and 2000 gives -400. Anything at or below the autoplay level then becomes fully silent.
    float e = -r.LengthSq() * attenuation * 0.0001f;
    if (e < static_cast<float>(kSoundSilent)) e = static_cast<float>(kSoundSilent);
    params->volume = e > static_cast<float>(autoplay) ? TruncToInt(e) : kSoundSilent;
    // Multiplying nx by its own absolute value squares it but keeps the sign, so 0.5 pans by a
    // quarter of the factor and -0.5 by minus a quarter.
    params->pan = TruncToInt(std::fabs(nx) * panFactor * nx * 100.0f);
  } else {
    const float d = r.Length();
    const float start = params->attenIni;
    float end = params->attenEnd;
    // Without a usable end, the range is the distance at which the distance law would reach the
    // autoplay level. At -40 and attenuation 1 that is sqrt(4000 / 0.0001), about 6325 beyond
    // start.
    if (end <= start)
      end = start + std::sqrt(static_cast<float>(TruncToInt(gvSoundAutoplayVolume.value * -100.0f)) /
                              (attenuation * 0.0001f));
    float s = 1.0f;
    if (d > start) {
      // c runs from 1 at start to 0 at end and s smooths it. Halfway, s is 0.5, so an autoplay
      // level of -4000 gives -1000 and the pan has half its strength; up to start the sound is at
      // full level and centred.
      float c = (end - d) / (end - start);
      c = c < 0 ? 0 : (c > 1 ? 1 : c);
      s = c * c * (3.0f - 2.0f * c);
    }
    params->volume = TruncToInt(static_cast<float>(autoplay) * (1.0f - s) * (1.0f - s));
    params->pan = TruncToInt((1.0f - s) * std::fabs(nx) * panFactor * nx * 100.0f);
    // The early distance test covers only a nonzero attenEnd; an end derived above is enforced
    // here.
    if (d > end) params->volume = kSoundSilent;
  }
  float approach = 0;
  if (doppler) {
    Vector3 u, dv;
    u.Sub(position, listener->position);
    float len = u.Length();
    // A sound exactly at the listener keeps a zero direction and so gets no shift.
    if (len > 0) u.Scale(u, 1.0f / len);
    // Positive while the two close in on each other, which raises the frequency. A closing speed
    // of 3400 gives 34, and with both Doppler factors at 1 the scale becomes 1.1.
    approach = Vector3::Dot(u, dv.Sub(listener->velocity, velocity)) * 0.01f;
    params->frequency = 1.0f + approach * params->doppler * gvSoundDopplerLevel.value / 340.0f;
  }
  if (gvSoundShowSetMode.value && params->volume >= -1799)
    LogPrint("  Object:  Pos: %f %f %f  Vel: %f %f %f  vol: %d  fvel: %f\n", position.x, position.y, position.z,
             velocity.x, velocity.y, velocity.z, params->volume, approach);
}

bool SoundSystem::PlayMusic(const char* file) { return MusicPlayer(file, "play", 0); }

bool SoundSystem::StopMusic() { return MusicPlayer(nullptr, "stop", 0); }

bool SoundSystem::SetMusicVolume(float volume) { return MusicPlayer(nullptr, "volume", volume); }

bool SoundSystem::SoundNameFromFile(const char* file, char* name, int size) {
  Check(file && name);
  // The buffer must hold the longest permitted name, so the final copy never cuts one short. The
  // name is emptied first and stays empty on failure.
  Check(SOUND_NAME_MAX_LEN <= size);
  *name = 0;
  if (std::strlen(file) >= kSoundFileMax) {
    LogError("ERROR: sound file name too long: '%s'\n", file);
    return false;
  }
  char base[kMaxPath];
  SplitPath(file, base, nullptr, nullptr);
  if (std::strlen(base) >= SOUND_NAME_MAX_LEN) {
    LogError("ERROR: sound name longer than %d characters: '%s'\n", SOUND_NAME_MAX_LEN - 1, file);
    return false;
  }
  StrCopy(name, base, size);
  return true;
}

bool SoundSystem::OpenVoice(const char* file, int channel, bool ducksMusic) {
  return voice_open(file, channel, ducksMusic);
}
bool SoundSystem::PlayVoice(int channel) { return voice_play(channel); }
bool SoundSystem::StopVoice(int channel) { return voice_stop(channel); }
bool SoundSystem::GetVoiceRemaining(int channel, float* seconds) { return voice_get_remaining(channel, seconds); }
bool SoundSystem::SetVoiceVolume(int channel, float volume) { return voice_set_volume(channel, volume); }
bool SoundSystem::SetVoicePan(int channel, float pan) { return voice_set_pan(channel, pan); }
bool SoundSystem::SetVoiceUserString(int channel, const char* text) { return voice_set_user_string(channel, text); }
bool SoundSystem::GetVoiceUserString(int channel, char* out, int size) {
  return voice_get_user_string(channel, out, size);
}
bool SoundSystem::IsVoiceBusy(int channel) { return voice_is_busy(channel); }

void PlaySoundAt(const char* name, const Vector3& point, float gain, float attIni, float attEnd) {
  if (!SoundSys || !name || !*name) return;
  SoundParams params;
  params.Init();
  params.doppler = 0;
  params.attenIni = attIni;
  params.attenEnd = attEnd;
  params.SetPosition(point);
  // Levels are logarithmic, so adding them multiplies the gains: 0.5 lowers the sound by 600. Two
  // silent levels add up to -200000, well within the integer.
  params.volume += GainToMillibel(gain);
  SoundSys->PlayParams(name, params, nullptr);
}
