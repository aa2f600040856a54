/*
 * Small wrappers through which the kinds' callbacks reach a character's action controller, energy
 * bar and sounds. The action helpers fetch the controller anew on each call and accept a null
 * character, so callers need not hold a pointer across scripts. The class, energy and sound slot
 * helpers dereference the character directly and need a valid one.
 */
#include "game/entities/Char/Type/KindFrame.h"

#include "game/actions/ActClass.h"
#include "game/actions/Action.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/WalkChar.h"
#include "game/input/Rumble.h"
#include "game/sound/EntitySound.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/World.h"

#include <cstring>

namespace char_kinds {

bool IsFirstUser(const Entity* entity) {
  return entity && entity->IsType("WalkChar") && static_cast<const WalkChar*>(entity)->GetUserIndex() == 0;
}

bool ClassIs(WalkChar* character, const char* className) {
  return std::strcmp(character->GetActiveClassName(), className) == 0;
}

// Answering "" rather than null lets callers pass the result straight to `strcmp`.
const char* BodyAction(WalkChar* character) {
  cActCtrl* ctrl = character ? character->GetActCtrl() : nullptr;
  return ctrl ? ctrl->GetChannelAction(0) : "";
}

// Only the start is compared: "Relax" also accepts any longer name that begins with it.
bool BodyActionBegins(WalkChar* character, const char* prefix) {
  return std::strncmp(BodyAction(character), prefix, std::strlen(prefix)) == 0;
}

bool SetAction(WalkChar* character, const char* action, bool force, float blend) {
  cActCtrl* ctrl = character ? character->GetActCtrl() : nullptr;
  return ctrl && ctrl->SetAction(action, force, blend);
}

void SetDefLoop(WalkChar* character, const char* action, bool force) {
  if (cActCtrl* ctrl = character ? character->GetActCtrl() : nullptr) ctrl->SetDefLoop(action, force);
}

bool IsPlaying(WalkChar* character, const char* action) {
  cActCtrl* ctrl = character ? character->GetActCtrl() : nullptr;
  return ctrl && ctrl->IsPlaying(action);
}

bool HasAction(WalkChar* character, const char* action) {
  cActCtrl* ctrl = character ? character->GetActCtrl() : nullptr;
  return ctrl && ctrl->GetClass()->GetAction(action) != nullptr;
}

void RumbleIfViewed(Obj* object, float left, float right, float seconds) {
  if (object && object->followCam) GetRumble(0).Set(left, right, seconds);
}

void PlayKindSound(const char* sound, float gain, const Vector3& at) {
  if (SoundSys && sound && *sound) SoundSys->PlayAt(sound, at, GainToMillibel(gain));
}

// Writing goes through the "Energy" property, while `GetEnergy` derives the bar from the part
// used: 0.25 used reads as 0.75.
void SetEnergy(WalkChar* character, float energy) {
  double value = energy;
  character->GetSetFloat("Energy", &value, true);
}

float GetEnergy(WalkChar* character) { return 1 - character->EnergyUsed; }

// The volume is zeroed both ways, so a starting loop stays silent until something raises it.
// Without a sound in slot 0 nothing happens.
void SilentLoopSlot(WalkChar* character, bool on) {
  EntitySound* slot = character->GetSndInterface().GetSound(0);
  if (!slot) return;
  slot->volume = 0;
  slot->sound.params.loop = on;
  if (!on) slot->SetVolume(character, 0);
}

} // namespace char_kinds
