/*
 * Plays the characters' lines on one voice channel and fades the voices by the distance between
 * the speaker and the walking player. PlayVoiceStream opens a file and stores the speaker's name
 * as the channel's user string, which marks the channel as taken and later finds the speaker
 * again. UpdateVoiceLines counts down the shared delay, then starts or drops the line, and
 * afterwards sets the volume of every channel up to the line's own. A line stopped by name during
 * the delay is only marked, and the countdown closes it.
 */
#include "game/sound/Ambient/VoiceLines.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/More/ArrowIndicator.h"
#include "game/entities/WithLife.h"
#include "game/global/Check.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/world/SpeechText.h"
#include "game/sound/SoundGVars.h"
#include "game/sound/SoundSystem.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

GVarFloat gvVoicePlayDelay("VoicePlayDelay", 0, 0.5f, "Delay to play an specific voice.\n");
GVarFloat gvMinVoiceVolumeChat("MinVoiceVolumeChat", 0, 0.2f, "voice minimal volume of thrd person speacher.\n");
GVarFloat gvMaxPoliceWarnDist("MaxPoliceWarnDist", 0, 3000.0f, "Distance of warnning police messages.\n");
GVarFloat gvWarnVoiceVolume("WarnVoiceVolume", 0, 1.0f, "Voice maximal volume of police messages.\n");

namespace {

constexpr int kUserStringSize = 128;

float g_delay = 0;      // a line is pending while positive
bool g_cancel = false;
uint32_t g_counter = 0; // every line started, for the choice of generic files

// The first player's character when it walks (the player is on foot).
WithLife* WalkingPlayer() {
  if (!g_World) return nullptr;
  Entity* p = g_World->GetPlayer(0);
  if (!p) return nullptr;
  CheckText(p->IsType("WithLife"), "UsrEntities[i]->IsType(\"WithLife\")");
  return p->IsType("WalkChar") ? static_cast<WithLife*>(p) : nullptr;
}

WithLife* WalkingEntity(const char* name) {
  Entity* e = g_World && name && *name ? g_World->FindEntity(name) : nullptr;
  return e && e->IsType("WalkChar") ? static_cast<WithLife*>(e) : nullptr;
}

float CentreDistance(WithLife* a, WithLife* b) {
  Vector3 pa, pb, d;
  a->GetCenterPos(pa);
  b->GetCenterPos(pb);
  return d.Sub(pa, pb).Length();
}

const char* ActClassName(WithLife* e) {
  cActCtrl* c = e->GetActCtrl();
  return c && c->GetClass() ? c->GetClass()->GetName() : "";
}

// An empty user string means a free channel. The buffer is not initialised here, so the call has
// to write it in every case.
bool LineChannelFree() {
  char user[kUserStringSize];
  SoundSys->GetVoiceUserString(kVoiceLineChannel, user, sizeof user);
  return user[0] == 0;
}

} // namespace

// The order of the tests matters: Boss is refused before the kind is looked at, and Abort comes
// before the other classes, so they all share its two files.
bool GenericVoiceLineFile(const char* kind, const char* actClass, uint32_t n, char* out, int size) {
  const char* p = gvVoicePath.Str();
  if (std::strcmp(actClass, "Boss") == 0) return false;
  if (std::strcmp(kind, "Abort") == 0) {
    StrFormat(out, size, "%sGenerics_GearWarning_%d.mp3", p, static_cast<int>(7 + n % 2));
  } else if (std::strcmp(actClass, "Gear") == 0 && std::strcmp(kind, "Fire") == 0) {
    StrFormat(out, size, "%sGenerics_GearShooting_%d.mp3", p, static_cast<int>(n % 5 + 1));
  } else if (std::strcmp(actClass, "Gear") == 0) {
    const int m = static_cast<int>(n % 9);
    // Remainders 0 to 5 give files 1 to 6 and 6 to 8 give 9 to 11, skipping 7 and 8, which Abort
    // uses. For n = 15, m is 6 and the file is 9.
    StrFormat(out, size, "%sGenerics_GearWarning_%d.mp3", p, m <= 5 ? m + 1 : m + 3);
  } else if (std::strcmp(actClass, "Police") == 0 || std::strcmp(actClass, "PoliceBoss") == 0) {
    // Of three successive lines, remainders 0 and 1 give PoliceWarning 12 and 13, and remainder 2
    // borrows a gear file.
    if (n % 3 == 2) StrFormat(out, size, "%sGenerics_GearWarning_9.mp3", p);
    else StrFormat(out, size, "%sGenerics_PoliceWarning_%d.mp3", p, static_cast<int>(n % 3 + 12));
  } else {
    StrFormat(out, size, "%sGenerics_%s_Warning_%d.mp3", p, actClass, static_cast<int>(n % 3 + 1));
  }
  return true;
}

bool PlayVoiceStream(const char* speakerName, const char* kind, const char* file, bool voicePath) {
  if (!SoundSys || !g_World || !kind) return false;
  // Nothing is queued: a request made during talk or while another line waits is dropped.
  if (gvRemainTalkTime.value > 0 || g_delay > 0) return false;
  if (g_World->GetTimeSpeed() < 0.8f) return false;
  const bool scripted = std::strcmp(kind, "AnmStr") == 0;
  // Without an alarm only scripted and Abort lines are spoken.
  if (!scripted && std::strcmp(kind, "Abort") != 0 && !g_World->Alarm().IsOn()) return false;
  if (!LineChannelFree()) return false;
  WithLife* player = WalkingPlayer();
  if (!player || !speakerName || !*speakerName) return false;
  Entity* speakerEntity = g_World->FindEntity(speakerName);
  // The player may be the speaker of scripted lines only.
  if (!speakerEntity || (!scripted && speakerEntity == player)) return false;
  WithLife* speaker = WalkingEntity(speakerName);
  if (!speaker) return false;
  // The number is drawn for every kind, so moving the draw into the Acuse test would change the
  // sequence for other users of the generator.
  const float r = static_cast<float>(Random15()) / 32767.0f;
  if (r < 0.75f && std::strcmp(kind, "Acuse") == 0) return false;
  // Written as a negated "less than" so that a distance that is not a number is refused too.
  if (!(CentreDistance(speaker, player) < gvMaxPoliceWarnDist.value)) return false;
  // Lines with a file of their own advance the counter too, so the next generic choice moves on.
  ++g_counter;
  char path[256];
  if (file) StrFormat(path, sizeof path, "%s%s.mp3", voicePath ? gvVoicePath.Str() : gvStreamPath.Str(), file);
  else if (!GenericVoiceLineFile(kind, ActClassName(speaker), g_counter, path, sizeof path)) return false;
  SoundSys->OpenVoice(path, kVoiceLineChannel, voicePath || !file);
  // Without this string LineChannelFree would report the channel free and the countdown would
  // cancel the line.
  SoundSys->SetVoiceUserString(kVoiceLineChannel, speaker->GetName());
  g_delay = gvVoicePlayDelay.value;
  g_cancel = false;
  return true;
}

void StopVoiceStream() {
  if (SoundSys) SoundSys->StopVoice(kVoiceLineChannel);
  gvMaxPoliceWarnDist.value = gvMaxPoliceWarnDist.def;
  gvWarnVoiceVolume.value = gvWarnVoiceVolume.def;
}

void StopVoiceStreamOf(const char* speaker) {
  if (!SoundSys || !speaker) return;
  char user[kUserStringSize];
  SoundSys->GetVoiceUserString(kVoiceLineChannel, user, sizeof user);
  if (std::strcmp(user, speaker) != 0) return;
  // A waiting line keeps its channel and delay until the countdown ends, so no other line can
  // start before then.
  if (g_delay > 0) g_cancel = true;
  else StopVoiceStream();
}

void UpdateVoiceChannel(int channel) {
  char user[kUserStringSize];
  SoundSys->GetVoiceUserString(channel, user, sizeof user);
  if (!user[0]) return;
  WithLife* player = WalkingPlayer();
  if (!player) return;
  WithLife* speaker = WalkingEntity(user);
  const bool line = channel == kVoiceLineChannel;
  if (!speaker || speaker->Life == 0) {
    // A waiting line is left to the countdown. If that starts it for a dead speaker, this test
    // stops it in the same step, because the delay has run out by then.
    if (!(line && g_delay > 0)) SoundSys->StopVoice(channel);
    return;
  }
  float v;
  if (line) {
    if (g_delay > 0) return;
    // The reach is a setting events and scripts write: one that is no
    // positive distance reaches nobody (and divides nothing).
    const float reach = gvMaxPoliceWarnDist.value;
    const float r = reach > 0 ? CentreDistance(speaker, player) / reach : 2.0f;
    // Linear fall-off: at 750 of a reach of 3000, r is 0.25 and f is 0.75. A ratio above 1 or not
    // a number gives 0.
    const float f = !(r <= 1) ? 0.0f : (r < 0 ? 1.0f : 1.0f - r);
    v = gvWarnVoiceVolume.value * f;
    float remaining = 0;
    SoundSys->GetVoiceRemaining(channel, &remaining);
    // Leaving the reach ends the line for good instead of muting it; coming back does not resume
    // it.
    if (remaining <= 0.001f || v == 0) {
      SoundSys->StopVoice(channel);
      return;
    }
    Vector3 ps, pp, offset, angles;
    speaker->GetCenterPos(ps);
    player->GetCenterPos(pp);
    offset.Sub(ps, pp);
    player->GetAng(angles);
    // Turns the offset into the player's own frame, so the pan follows the way the player faces.
    InverseRotateEuler(offset, angles);
    const float len = std::sqrt(offset.x * offset.x + offset.z * offset.z);
    // Height is left out of the length. With no horizontal offset the division is skipped and x,
    // already 0, centres the voice.
    const float nx = len > 0 ? offset.x / len : offset.x;
    SoundSys->SetVoicePan(channel, -0.5f * nx);
  } else {
    // The gap between the two bodies, not between their centres.
    const float d = CentreDistance(speaker, player) - speaker->GetRadius() - player->GetRadius();
    const float on = gvArrowActiveRadius.value, off = gvArrowDeactivationRadius.value;
    // The middle case is reached only when on < d <= off, so the divisor is positive. With radii
    // 100 and 300, a gap of 150 gives 0.75.
    v = d <= on ? 1.0f : (d <= off ? 1.0f - (d - on) / (off - on) : 0.0f);
  }
  // Maps v from 0..1 to minimum..1: with a minimum of 0.2, v = 0.5 gives 0.6. A conversation out
  // of range therefore stays at the minimum.
  SoundSys->SetVoiceVolume(channel, gvMinVoiceVolumeChat.value + (1.0f - gvMinVoiceVolumeChat.value) * v);
}

void UpdateVoiceLines(float step) {
  if (!SoundSys) return;
  if (g_delay > 0) {
    g_delay -= step;
    // A channel emptied during the wait has nothing left to start. The delay still runs out and
    // refuses new lines until it does.
    if (LineChannelFree()) g_cancel = true;
    else if (g_delay <= 0) {
      if (g_cancel) StopVoiceStream();
      else SoundSys->PlayVoice(kVoiceLineChannel);
    }
  }
  // Runs after the countdown, so a line started in this step gets its volume and pan at once.
  for (int c = 0; c <= kVoiceLineChannel; ++c) UpdateVoiceChannel(c);
}

void ResetVoiceLineSettings() {
  gvWarnVoiceVolume.value = gvWarnVoiceVolume.def;
  gvMaxPoliceWarnDist.value = gvMaxPoliceWarnDist.def;
}
