/*
 * Keeps an owner's numbered sound slots and gives scripts access to them by name: a
 * three-character prefix, two digits, an underscore and an attribute. The GetSet functions split
 * such a name through SlotIndex and answer false for names that are not theirs. A slot holds a
 * sound only once its name attribute is set, so that must come before its other attributes. Every
 * object links itself into one global list, which SilenceAllSounds walks to mute the loops.
 */
#include "game/sound/SndInterface.h"

#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"

#include <cstring>

SndInterface* SndInterface::first = nullptr;

Hook<void()> StopLevelSounds;

namespace {

// Two decimal digits address at most this many slots.
constexpr int kMaxAddressableSlots = 100;
// Must match the length of the stored arrays in EntitySound, which are indexed without a further
// check.
constexpr int kStoredValues = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit 0..4 of an attribute that is `base` followed by exactly one such
// digit, else -1.
int StoredIndex(const char* attr, const char* base) {
  const size_t n = std::strlen(base);
  if (std::strncmp(attr, base, n) != 0) return -1;
  const char d = attr[n];
  // The end of the string fails the digit test before the next character is read. For the base
  // "vol", "vol3" gives 3, while "vol", "vol5" and "vol31" give -1.
  return d >= '0' && d < '0' + kStoredValues && attr[n + 1] == 0 ? d - '0' : -1;
}

template <class T>
void Access(T& field, T* value, bool set) {
  if (set) field = *value;
  else *value = field;
}

void AccessFloat(float& field, double* value, bool set) {
  if (set) field = static_cast<float>(*value);
  else *value = field;
}

} // namespace

SndInterface::SndInterface(int n) {
  next = first;
  if (next) next->prevLink = &next;
  // prevLink is the address of whichever pointer leads here, the list head or a neighbour's next,
  // so the destructor unlinks without a walk or a special case. Neighbours point into this object,
  // so it must stay at its address.
  prevLink = &first;
  first = this;
  Check(n > 0);
  nsnd = n;
  // Zeroed memory makes every slot start empty, as the null tests and deletes rely on.
  sounds = static_cast<EntitySound**>(MemAllocZero(sizeof(EntitySound*) * static_cast<size_t>(n)));
}

SndInterface::~SndInterface() {
  *prevLink = next;
  if (next) next->prevLink = prevLink;
  FreeSlots();
}

// Leaves no table and a count of 0; SetCount allocates a new one straight after.
void SndInterface::FreeSlots() {
  for (int i = 0; i < nsnd; ++i) delete sounds[i];
  MemFree(sounds);
  sounds = nullptr;
  nsnd = 0;
  filled = 0;
}

void SndInterface::SetId(const char* id) {
  Check(std::strlen(id) == 3);
  // Four bytes, to take the terminator along with the three characters.
  std::memcpy(prefix, id, 4);
}

void SndInterface::SetCount(int n) {
  // An unchanged count keeps the sounds; any other count discards them all, even when the table
  // grows.
  if (n == nsnd) return;
  Check(n > 0);
  FreeSlots();
  nsnd = n;
  sounds = static_cast<EntitySound**>(MemAllocZero(sizeof(EntitySound*) * static_cast<size_t>(n)));
}

EntitySound* SndInterface::SetSound(int i, const char* name) {
  Check(i >= 0);
  Check(i < nsnd);
  // Replacing a sound also drops its volume, timer and stored values. The count goes down here and
  // up again only once a new sound is in place.
  if (sounds[i]) --filled;
  delete sounds[i];
  sounds[i] = nullptr;
  if (!name || !*name) return nullptr;
  auto* slot = new EntitySound(name);
  // A name that cannot be a sound name was reported and leaves the slot empty.
  if (!*slot->sound.GetName()) {
    delete slot;
    return nullptr;
  }
  sounds[i] = slot;
  ++filled;
  return slot;
}

EntitySound* SndInterface::GetSound(int i) const { return i >= 0 && i < nsnd ? sounds[i] : nullptr; }

void SndInterface::StopAll() {
  // Only loops are stopped below; one-shots run to their end.
  if (!filled) return;
  for (int i = 0; i < nsnd; ++i)
    if (sounds[i] && sounds[i]->sound.params.loop) sounds[i]->sound.Stop();
}

void SndInterface::UpdateSlots(float step) {
  for (int i = 0; i < nsnd; ++i)
    if (sounds[i]) sounds[i]->Update(owner, step);
}

int SndInterface::SlotIndex(const char* name, const char** attr) const {
  // The length test makes indexes 3 to 5 readable. With the prefix "abc", "abc07_vol" gives slot 7
  // and the attribute "vol"; attr is written only on success.
  if (std::strlen(name) < 6 || std::strncmp(name, prefix, 3) != 0) return -1;
  if (!IsDigit(name[3]) || !IsDigit(name[4]) || name[5] != '_') return -1;
  const int i = (name[3] - '0') * 10 + (name[4] - '0');
  if (i >= nsnd) return -1;
  *attr = name + 6;
  return i;
}

bool SndInterface::GetSetInt(const char* name, int* value, bool set) {
  if (!name) return false;
  // The slot count has no digits in its name, so it is matched before SlotIndex, which would
  // refuse it.
  if (std::strncmp(name, prefix, 3) == 0 && std::strcmp(name + 3, "_n") == 0) {
    if (!set) {
      *value = nsnd;
    } else if (*value < 1 || *value > kMaxAddressableSlots) {
      // A bad count is logged and changes nothing, yet the name still counts as handled.
      LogError("ERROR: %s: %d sound slots asked for; 1 to %d can be used.\n", name, *value, kMaxAddressableSlots);
    } else {
      SetCount(*value);
    }
    return true;
  }
  const char* attr;
  const int i = SlotIndex(name, &attr);
  if (i < 0 || !sounds[i]) return false;
  EntitySound& s = *sounds[i];
  if (std::strcmp(attr, "loop") == 0) {
    if (set) s.sound.params.loop = *value != 0;
    else *value = s.sound.params.loop ? 1 : 0;
    return true;
  }
  if (int k = StoredIndex(attr, "int"); k >= 0) {
    Access(s.ints[k], value, set);
    return true;
  }
  return false;
}

bool SndInterface::GetSetFloat(const char* name, double* value, bool set) {
  if (!name) return false;
  const char* attr;
  const int i = SlotIndex(name, &attr);
  if (i < 0 || !sounds[i]) return false;
  EntitySound& s = *sounds[i];
  float* field = nullptr;
  // Whole names are compared, so "time" is the running timer and "time0" a stored value.
  if (std::strcmp(attr, "ini") == 0) field = &s.sound.params.attenIni;
  else if (std::strcmp(attr, "end") == 0) field = &s.sound.params.attenEnd;
  else if (std::strcmp(attr, "dopp") == 0) field = &s.sound.params.doppler;
  else if (std::strcmp(attr, "time") == 0) field = &s.time;
  else if (std::strcmp(attr, "pitch") == 0) field = &s.pitch;
  else if (int k = StoredIndex(attr, "vol"); k >= 0) field = &s.vols[k];
  else if (int k2 = StoredIndex(attr, "pitch"); k2 >= 0) field = &s.pitches[k2];
  else if (int k3 = StoredIndex(attr, "time"); k3 >= 0) field = &s.times[k3];
  if (field) {
    AccessFloat(*field, value, set);
    return true;
  }
  // Kept out of the field list because setting it must go through SetVolume, which starts or stops
  // the sound.
  if (std::strcmp(attr, "vol") == 0) {
    if (set) s.SetVolume(owner, static_cast<float>(*value));
    else *value = s.volume;
    return true;
  }
  return false;
}

bool SndInterface::GetSetString(const char* name, const char** value, bool set) {
  if (!name) return false;
  const char* attr;
  const int i = SlotIndex(name, &attr);
  // Unlike the other attributes, the name works on an empty slot: setting it fills the slot, and
  // reading gives an empty string.
  if (i < 0 || std::strcmp(attr, "name") != 0) return false;
  if (set) SetSound(i, *value);
  else *value = sounds[i] ? sounds[i]->sound.GetName() : "";
  return true;
}

void SilenceAllSounds() {
  for (SndInterface* s = SndInterface::First(); s; s = s->Next()) {
    for (int i = 0; i < s->GetCount(); ++i) {
      EntitySound* slot = s->GetSound(i);
      if (!slot || !slot->sound.params.loop) continue;
      // The slot's own volume and playing flag stay, so the next normal
      // update starts the loop again.
      slot->sound.params.volume = GainToMillibel(0);
      // Updates the sound directly, since EntitySound::Update would place it again and compute the
      // volume afresh.
      slot->sound.Update();
    }
  }
  // Called whether or not a sound system exists; only the voices need one.
  StopLevelSounds();
  if (SoundSys)
    for (int channel = 0; channel < 3; ++channel) SoundSys->StopVoice(channel);
}
