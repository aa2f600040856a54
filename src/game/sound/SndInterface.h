#pragma once
#include "game/global/Hook.h"
#include "game/sound/EntitySound.h"

// An entity's table of numbered sound slots, known to scripts by a
// three-letter prefix: p + "_n" sizes it, p + two digits + "_" + attribute
// reads and writes one slot (as snd03_vol). Every interface is on one list,
// the newest first, which SilenceAllSounds walks.
class SndInterface {
public:
  explicit SndInterface(int n);
  virtual ~SndInterface();
  SndInterface(const SndInterface&) = delete;
  SndInterface& operator=(const SndInterface&) = delete;

  virtual bool GetSetInt(const char* name, int* value, bool set);
  virtual bool GetSetFloat(const char* name, double* value, bool set);
  virtual bool GetSetString(const char* name, const char** value, bool set);
  virtual bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) { return false; }

  void SetId(const char* prefix);
  void SetOwner(SoundOwner* entity) { owner = entity; }
  // Empties every slot and makes n new empty ones (nothing when n is the count).
  void SetCount(int n);
  int GetCount() const { return nsnd; }
  // A new slot i on a loaded sound, or null (empty slot) for no name.
  EntitySound* SetSound(int i, const char* name);
  EntitySound* GetSound(int i) const;
  // No slot holds a sound.
  bool IsEmpty() const { return filled == 0; }
  // Stops every looping slot (the owner became inactive).
  void StopAll();
  void Update(float step) {
    if (filled) UpdateSlots(step);
  }

  static SndInterface* First() { return first; }
  SndInterface* Next() const { return next; }

private:
  // The slot index of p + two digits + "_", or -1; `attr` gets what follows.
  int SlotIndex(const char* name, const char** attr) const;
  void FreeSlots();
  void UpdateSlots(float step);

  int nsnd = 0;
  // Slots that hold a sound: entities without any skip their slot table.
  int filled = 0;
  EntitySound** sounds = nullptr;
  SndInterface* next = nullptr;
  SndInterface** prevLink = nullptr;
  char prefix[4] = "snd";
  SoundOwner* owner = nullptr;

  static SndInterface* first;
};

// While the world's clock stands still: every looping slot goes quiet (and
// restarts by itself at its next normal update), looping positional sounds
// stop and voice channels 0 to 2 stop. One-shot sounds play out.
void SilenceAllSounds();
// The looping positional sounds of the level, which SilenceAllSounds stops;
// they register it when the program starts.
extern Hook<void()> StopLevelSounds;
