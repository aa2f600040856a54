/*
 * Manages named sounds placed in a level, either looping or replayed at random intervals. Every
 * PosSound sits in both a hash table, for lookup by name, and a linked list, for walking; creation
 * and clearing must keep the two in step. UpdatePositionalSounds drives each sound once per step
 * unless ambient sounds are disabled. Clearing also resets the music switch and the voice line
 * settings.
 */
#include "game/sound/Ambient/PositionalSounds.h"

#include "game/engine3d/DebugUtils.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Fonts.h"
#include "game/global/Check.h"
#include "game/global/HashTable.h"
#include "game/global/Random.h"
#include "game/sound/Ambient/MusicSwitch.h"
#include "game/sound/Ambient/VoiceLines.h"
#include "game/sound/SndInterface.h"

#include <algorithm>
#include <strings.h>

namespace {

constexpr int kBuckets = 457;

CHashTable3<PosSound> g_table{kBuckets, true};
PosSound* g_list = nullptr;
bool g_ambientEnabled = true;

float Random01() { return static_cast<float>(Random15()) / 32767.0f; }

} // namespace

PosSound::PosSound(const char* creationName) : timer(Random01() * 3.0f), name(creationName) {}

// Reads or writes one attribute by case-insensitive name. The result tells which slot was used: 1
// text, 2 number, 3 integer, and 0 for an unknown name or a null slot of the needed kind.
int PosSound::Attribute(const char* attr, bool set, const char** text, double* number, int* integer) {
  if (strcasecmp(attr, "Sound") == 0) {
    if (!text) return 0;
    if (set) sound.SetName(*text, kSoundNameOnly);
    else *text = sound.GetName();
    return 1;
  }
  if (strcasecmp(attr, "Loop") == 0) {
    if (!integer) return 0;
    if (set) loop = *integer != 0;
    else *integer = loop ? 1 : 0;
    return 3;
  }
  // Pointers to the members let one loop serve both reading and writing.
  struct Field {
    const char* name;
    float* value;
  };
  const Field fields[] = {{"X", &position.x},           {"Y", &position.y},
                          {"Z", &position.z},           {"Volume", &volume},
                          {"Pitch", &pitch},            {"MaxInterval", &maxInterval},
                          {"MinInterval", &minInterval}, {"AttenIni", &sound.params.attenIni},
                          {"AttenEnd", &sound.params.attenEnd}, {"Doppler", &sound.params.doppler}};
  for (const Field& f : fields) {
    if (strcasecmp(attr, f.name) != 0) continue;
    if (!number) return 0;
    if (set) *f.value = static_cast<float>(*number);
    else *number = *f.value;
    return 2;
  }
  return 0;
}

void PosSound::Update(float step) {
  if (!loop) {
    timer -= step;
    if (timer <= 0) {
      // With a minimum of 2, a maximum of 6 and a random value of 0.5, the next play comes after 2
      // + 0.5 * 4 = 4.
      timer = minInterval + Random01() * (maxInterval - minInterval);
      sound.Play();
    }
  }
  sound.params.loop = loop;
  sound.params.SetPositionDoppler(position, Vector3{0, 0, 0});
  sound.params.volume += GainToMillibel(volume);
  sound.params.ApplyPitch(pitch);
  sound.Update();
}

// Sounds that do not loop are left to play out.
void PosSound::StopLoop() {
  if (loop) sound.Stop();
}

PosSound* CreatePositionalSound(const char* name) {
  // A null or already used name yields null and leaves the existing sound untouched.
  if (!name || g_table.Find(name)) return nullptr;
  auto* s = new PosSound(name);
  s->next = g_list;
  g_list = s;
  g_table.Add(s->GetName(), s, false);
  return s;
}

PosSound* FindPositionalSound(const char* name) { return name ? g_table.Find(name) : nullptr; }

void StopPositionalSounds() {
  for (PosSound* s = g_list; s; s = s->next) s->StopLoop();
}

// Loops are stopped whichever way the switch goes. While disabled, updates return early, so the
// replay timers stand still.
bool SetAmbientSoundsEnabled(bool enabled) {
  StopPositionalSounds();
  g_ambientEnabled = enabled;
  return true;
}

void ClearPositionalSounds() {
  ResetMusicSwitch();
  ResetVoiceLineSettings();
  g_ambientEnabled = true;
  while (PosSound* s = g_list) {
    g_list = s->next;
    // The table entry goes first, since its key is read from the object about to be deleted.
    CheckText(g_table.Delete(s->GetName()), "PositionalSounds.Delete( item->ident )");
    delete s;
  }
}

void UpdatePositionalSounds(float step) {
  if (!g_ambientEnabled) return;
  for (PosSound* s = g_list; s; s = s->next) s->Update(step);
}

void DrawPositionalSounds() {
  for (PosSound* s = g_list; s; s = s->next) {
    const SoundParams& p = s->sound.params;
    // The Doppler factor shows as magenta, none as green.
    const uint32_t d = static_cast<uint32_t>(std::clamp(static_cast<int>(p.doppler * 255.0f), 0, 255));
    // A factor of 0.5 gives d = 127 and the colour 0x7F807F; the outer sphere halves each channel.
    DebugSphere(s->position, p.attenIni + 20, d << 16 | (255 - d) << 8 | d, 10, 0);
    if (p.attenEnd > 3) DebugSphere(s->position, p.attenEnd + 20, (d / 2) << 16 | ((255 - d) / 2) << 8 | d / 2, 10, 0);
    // Between levels there are no fonts to write with.
    if (!fntTerminal8) continue;
    fntTerminal8->Align = 4;
    fntTerminal8->Print3D(s->position, FONT_USE_ALIGN, "%s (%s)", s->GetName(), s->sound.GetName());
  }
}

namespace {
// The bool exists only so that static initialisation runs Set, which ties StopLevelSounds to
// StopPositionalSounds.
const bool g_levelSoundsHooked = (StopLevelSounds.Set(StopPositionalSounds), true);
} // namespace
