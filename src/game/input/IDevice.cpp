/*
 * Keeps the list of started input devices and, for each entry of a device, the player and action
 * it drives in each action set. Values arrive through SetEntryValue, which raises the bound action
 * of the current set or, while a define is pending, turns the press into a new binding. Bindings
 * come from defaults, from the functions that take names and answer error codes, and from the
 * configuration block that BindingsGVar writes and reads back. Lookups by name or index see only
 * devices that Start has put in the list.
 */
#include "game/input/IDevice.h"

#include "game/global/Check.h"
#include "game/global/Config.h"
#include "game/global/DList.h"
#include "game/global/Log.h"
#include "game/global/Memory.h"
#include "game/global/StrUtil.h"
#include "platform/input/InputDevices.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

CDList<IDevice*>& DeviceList() {
  static CDList<IDevice*> list;
  return list;
}

template <class Fn>
void ForEachDevice(Fn fn) {
  CDList<IDevice*>& list = DeviceList();
  CDList<IDevice*>::Node* node = list.Root;
  if (!node) return;
  // The list is a ring, so the walk ends on coming back to Root. The next node is read before the
  // call, and the current one is not touched after it.
  do {
    CDList<IDevice*>::Node* next = node->next;
    fn(node->value);
    node = next;
  } while (node != list.Root);
}

// The action being defined by the user's next press; all -1 when none.
int ToDefinePlayer = -1;
int ToDefineSet = -1;
int ToDefineAction = -1;
cPy_Function g_defineCallback;
bool g_defineCallbackArmed = false;

bool ValidPlayer(int player) { return player >= 0 && player < NUM_PLAYERS_SETS; }

// Resolves set and action names: 0 found, else the error code for a missing
// set or a missing action.
int FindSetAction(const char* setName, const char* actionName, int setCode, int actionCode, int& set, int& action) {
  set = FindActionSet(setName);
  if (set < 0) return setCode;
  action = GetActionSet(set).FindAction(actionName);
  if (action < 0) return actionCode;
  return 0;
}

void CheckDefineTarget() {
  Check(ToDefineSet<NUM_SETS);
  Check(ToDefineAction<GetActionSet(ToDefineSet).Set.Count());
  Check(ToDefinePlayer<NUM_PLAYERS_SETS);
  Check(ToDefineSet>=0);
  Check(ToDefineAction>=0);
  Check(ToDefinePlayer>=0);
}

// Calls `fn(device, entry)` for every entry bound to the action of the set
// for the player, in device-list and entry order.
template <class Fn>
void ForEachBoundEntry(int player, int set, int action, bool skipReserved, Fn fn) {
  ForEachDevice([&](IDevice* device) {
    for (int e = 0; e < device->nEntries; ++e) {
      EntryBinding b = device->GetBinding(e, set);
      // Unbound entries hold -1 for both, which a validated player never matches.
      if (b.player != player || b.action != action) continue;
      if (skipReserved && device->IsReservedEntry(e)) continue;
      fn(device, e);
    }
  });
}

} // namespace

BindingsGVar::BindingsGVar(IDevice* owner, const char* deviceName)
    : GVarList(deviceName, GVF_READONLY | GVF_SAVE, "User Control definition"), device(owner) {}

// Writes one line per binding, such as "Racer.Fire.0 = " and the entry's name, in the form that
// ReadList takes apart again.
void BindingsGVar::WriteList(FILE* file) {
  for (int s = 0; s < NUM_SETS; ++s) {
    cActionList& set = GetActionSet(s);
    for (int e = 0; e < device->nEntries; ++e) {
      EntryBinding b = device->GetBinding(e, s);
      if (b.player == -1 && b.action == -1) continue;
      char key[256];
      int r = StrFormat(key, sizeof key, "%s.%s.%d", set.name.Str(), set.Set[b.action].name.Str(), b.player);
      // A cut key would report 255 here, so this check catches truncation as well as keys that
      // barely fit.
      Check(r<254);
      std::fprintf(file, "\t\t%-40s = %s\n", key, device->GetEntryName(e));
    }
  }
  // Written even when nothing is bound: ReadList then sees a whole block and clears the device's
  // bindings instead of keeping the defaults.
  std::fprintf(file, "%s = <end>\n\n\n", name);
}

void BindingsGVar::ReadList(FILE* file) {
  // A block replaces the device's bindings only when it is whole; one cut
  // short (the file ends, or the next setting starts, before its "<end>")
  // adds what it holds to the bindings the device has.
  struct Line {
    int entry, set, player, action;
  };
  // Lines wait here until the end of the block is known, because ClearBindings has to run before
  // the first Bind, and only for a whole block.
  std::vector<Line> lines;
  bool ended = false;
  char line[512];
  // start is the offset of the line just read, so that a line belonging to the next setting can be
  // handed back.
  for (long start = std::ftell(file); std::fgets(line, sizeof line, file); start = std::ftell(file)) {
    char* value = nullptr;
    if (!SplitConfigLine(line, &value)) continue;
    if (strcasecmp(line, name) == 0 && std::strcmp(value, "<end>") == 0) {
      ended = true;
      break;
    }
    if (FindGVarInList(line)) {
      // The next setting: the configuration reader takes the line again.
      std::fseek(file, start, SEEK_SET);
      break;
    }
    // "Set.Action.Player"; a line that names nothing known is skipped.
    char* actionName = std::strchr(line, '.');
    if (!actionName) continue;
    *actionName++ = 0;
    char* playerText = std::strchr(actionName, '.');
    if (!playerText) continue;
    *playerText++ = 0;
    int set = -1, action = -1;
    if (FindSetAction(line, actionName, 1, 1, set, action) != 0) continue;
    char* end = nullptr;
    long player = std::strtol(playerText, &end, 10);
    // Rejects a missing number, trailing characters as in "1x", and players outside 0..3.
    if (end == playerText || *end || !ValidPlayer(static_cast<int>(player))) continue;
    // Case is ignored here, while BindEntry wants the exact entry name.
    int entry = device->FindEntry(value, true);
    if (entry < 0) continue;
    lines.push_back({entry, set, static_cast<int>(player), action});
  }
  if (ended)
    device->ClearBindings();
  else
    LogWarning("WARNING : the block of '%s' has no '%s = <end>'; its bindings are added to the defaults\n", name,
               name);
  // If two lines name the same entry in the same set, the later one wins, because Bind overwrites
  // the slot.
  for (const Line& l : lines) device->Bind(l.entry, l.set, l.player, l.action, false);
}

IDevice::IDevice(const char* name, int entryCount, int platformDeviceId)
    : bindingsGVar(this, name), platformDevice(platformDeviceId) {
  SetEntryCount(entryCount);
}

IDevice::~IDevice() { MemFree(entries); }

bool IDevice::IsReservedEntry(int) { return false; }

// An entry has one binding per set, so a new one replaces the old; several entries may drive the
// same action. This version ignores the last argument and accepts every binding, but SetEntryValue
// allows for a refusal.
bool IDevice::Bind(int iEntry, int Set, int player, int action, bool) {
  Check(iEntry<nEntries);
  Check(Set<NUM_SETS);
  entries[iEntry].bindings[Set] = EntryBinding{player, action};
  return true;
}

void IDevice::SetEntryValue(int idx, float value) {
  Check(nEntries>idx);
  DeviceEntry& entry = entries[idx];
  entry.previous = entry.current;
  entry.current = value;
  if (ToDefineAction != -1) {
    // The user is choosing a control: menus must not react meanwhile, and the
    // first press of a bindable entry becomes the binding.
    DelayMenuInput(2);
    CheckDefineTarget();
    // Only a rise through 0.5 binds. A key already down when the define began reports 1 then 1 and
    // is ignored until it has been let go and pressed again.
    if (!(entry.previous <= 0.5f && entry.current >= 0.5f)) return;
    // If Bind refuses, the define stays pending and the value goes on to the normal handling
    // below.
    if (Bind(idx, ToDefineSet, ToDefinePlayer, ToDefineAction, true)) {
      // Cleared before the callback runs, so IsDefinePending already answers false inside it.
      ToDefinePlayer = ToDefineSet = ToDefineAction = -1;
      if (g_defineCallbackArmed) {
        g_defineCallback.Execute(false);
        g_defineCallback.Clear();
        g_defineCallbackArmed = false;
      }
      // The press that made the binding is not passed on, so it does not trigger the action it was
      // just bound to.
      return;
    }
  }
  EntryBinding b = entry.bindings[GetCurrentActionSet()];
  if (b.player < 0 || b.action < 0) return;
  float& current = GetActionSet(GetCurrentActionSet()).Set[b.action].current[b.player];
  // When several entries drive one action, the largest value wins: 1.0 from one and 0.3 from
  // another give 1.0, in either order.
  if (value > current) current = value;
}

// An axis takes two neighbouring entries, the positive half first. A value of -0.7 gives 0 to
// entry and 0.7 to entry + 1; writing both lets the opposite side fall back to 0 when the axis
// crosses the centre.
void IDevice::SetAxisValue(int entry, float value) {
  SetEntryValue(entry, value > 0 ? value : 0.0f);
  SetEntryValue(entry + 1, value < 0 ? -value : 0.0f);
}

// Nothing is copied from the old array, so changing the count loses all bindings. ClearBindings
// then gives the new memory its initial values.
void IDevice::SetEntryCount(int n) {
  MemFree(entries);
  entries = static_cast<DeviceEntry*>(MemAlloc(sizeof(DeviceEntry) * static_cast<size_t>(n)));
  nEntries = n;
  ClearBindings();
}

// Resets whole entries, the last reported values included, so a key that is down at that moment
// looks like a fresh press to a pending define.
void IDevice::ClearBindings() {
  for (int e = 0; e < nEntries; ++e) entries[e] = DeviceEntry{};
}

EntryBinding IDevice::GetBinding(int iEntry, int Set) const {
  Check(iEntry<nEntries);
  Check(Set<NUM_SETS);
  return entries[iEntry].bindings[Set];
}

int IDevice::FindEntry(const char* entryName, bool ignoreCase) {
  if (!entryName) return -1;
  for (int e = 0; e < nEntries; ++e) {
    const char* n = GetEntryName(e);
    if ((ignoreCase ? strcasecmp(n, entryName) : std::strcmp(n, entryName)) == 0) return e;
  }
  return -1;
}

void IDevice::Acquire(bool acquire) { AcquireInputDevice(platformDevice, acquire); }

void IDevice::ResetBindings() {
  // Without this, user bindings on entries that the defaults do not mention would survive the
  // reset.
  ClearBindings();
  SetDefaultMenuBindings();
  SetDefaultPlayBindings();
}

void IDevice::Start() {
  LogPrint("Input device: %s initialized.\n", GetName());
  SetDefaultMenuBindings();
  started = true;
  DeviceList().AddFirst(this);
}

// The device stays in the list, so it can still be found and bound by name after it has stopped.
void IDevice::Stop() {
  Acquire(false);
  started = false;
}

void IDevice::BindDefaults(int set, int player, const DefaultBinding* list, int count) {
  for (int i = 0; i < count; ++i) {
    int entry = FindEntry(list[i].entry, false);
    // Default tables must spell entry names exactly, case included; an unknown name fails here
    // instead of being skipped.
    Check(entry >= 0);
    // The qualified call uses this class's Bind whatever a derived device does in its own.
    IDevice::Bind(entry, set, player, list[i].action, false);
  }
}

int GetDeviceCount() { return DeviceList().Count(); }

IDevice* GetDevice(int index) {
  IDevice* found = nullptr;
  int i = 0;
  // The walk cannot stop early, so it counts through the whole list; an index out of range leaves
  // the result null.
  ForEachDevice([&](IDevice* d) {
    if (i++ == index) found = d;
  });
  return found;
}

IDevice* FindDevice(const char* name) {
  IDevice* found = nullptr;
  if (!name) return nullptr;
  ForEachDevice([&](IDevice* d) {
    if (!found && std::strcmp(d->GetName(), name) == 0) found = d;
  });
  return found;
}

void PollDevices(float step) {
  ForEachDevice([&](IDevice* d) { d->Poll(step); });
}

void ClearDeviceList() {
  CDList<IDevice*>& list = DeviceList();
  while (list.Root) list.RemoveFirst();
}

// Answers 0 when bound, 1 for no such device, 2 for no such entry, 3 for a bad player, 4 for no
// such set and 5 for no such action. With several mistakes the player is reported first, then set,
// action, device and entry.
int BindEntry(const char* device, const char* entryName, int player, const char* setName, const char* actionName) {
  if (!ValidPlayer(player)) return 3;
  int set = -1, action = -1;
  if (int r = FindSetAction(setName, actionName, 4, 5, set, action)) return r;
  IDevice* d = FindDevice(device);
  if (!d) return 1;
  int entry = d->FindEntry(entryName, false);
  if (entry < 0) return 2;
  d->Bind(entry, set, player, action, false);
  return 0;
}

// The codes differ from BindEntry: 3 means a missing set here. The outputs are written only on
// success, and an unbound entry gives player -1 and an empty action name.
int GetEntryBinding(const char* device, const char* entryName, const char* setName, int* player,
                    const char** actionName) {
  int set = FindActionSet(setName);
  if (set < 0) return 3;
  IDevice* d = FindDevice(device);
  if (!d) return 1;
  int entry = d->FindEntry(entryName, false);
  if (entry < 0) return 2;
  EntryBinding b = d->GetBinding(entry, set);
  *player = b.player;
  *actionName = b.action >= 0 ? GetActionSet(set).Set[b.action].name.Str() : "";
  return 0;
}

// Only arms the define; the binding is made later by SetEntryValue. A bad player answers 1, a
// missing set 2 and a missing action 3, each leaving an earlier pending define as it was.
int DefineAction(int player, const char* setName, const char* actionName, const char* LaFunction) {
  if (!ValidPlayer(player)) return 1;
  int set = -1, action = -1;
  if (int r = FindSetAction(setName, actionName, 2, 3, set, action)) return r;
  Check(LaFunction!=NULL);
  if (*LaFunction) {
    g_defineCallback.SetFunc(LaFunction);
    g_defineCallbackArmed = true;
  } else {
    // Also disarms a callback left over from an aborted define.
    g_defineCallbackArmed = false;
  }
  int toDefineSet = set, toDefineAction = action, toDefinePlayer = player;
  Check(toDefineSet<NUM_SETS);
  Check(toDefineAction<GetActionSet(toDefineSet).Set.Count());
  Check(toDefinePlayer<NUM_PLAYERS_SETS);
  Check(toDefineSet>=0);
  Check(toDefineAction>=0);
  Check(toDefinePlayer>=0);
  ToDefineSet = toDefineSet;
  ToDefineAction = toDefineAction;
  ToDefinePlayer = toDefinePlayer;
  return 0;
}

// The callback may stay armed, but it runs only when a define completes, and the next DefineAction
// sets or disarms it first.
void AbortDefine() { ToDefinePlayer = ToDefineSet = ToDefineAction = -1; }

bool IsDefinePending() { return ToDefineAction != -1; }

const char* GetDefinedEntryText(int player, const char* setName, const char* actionName, const char* device,
                                bool skipReserved) {
  int set = -1, action = -1;
  if (!ValidPlayer(player) || FindSetAction(setName, actionName, 1, 1, set, action) != 0) return "";
  const char* first = nullptr;
  const char* last = nullptr;
  // The first match on the named device is preferred; failing that, the last match on any device
  // is used, and with no match the text is empty.
  ForEachBoundEntry(player, set, action, skipReserved, [&](IDevice* d, int e) {
    if (!first && device && std::strcmp(d->GetName(), device) == 0) first = d->GetEntryText(e);
    last = d->GetEntryText(e);
  });
  return first ? first : last ? last : "";
}

int GetDefinedList(int player, const char* setName, const char* actionName, char* text, int textSize,
                   bool skipReserved) {
  int set = -1, action = -1;
  if (int r = FindSetAction(setName, actionName, 2, 3, set, action)) return r;
  if (!ValidPlayer(player)) return 1;
  text[0] = 0;
  int used = 0;
  ForEachBoundEntry(player, set, action, skipReserved, [&](IDevice* d, int e) {
    // Entries that no longer fit are left out rather than cut in half.
    int n = std::snprintf(text + used, static_cast<size_t>(textSize - used), "%s:%s, ", d->GetName(),
                          d->GetEntryText(e));
    // n is the length the piece needs in full. If it does not fit, the terminator goes back to the
    // old end, and a shorter later piece may still be added.
    if (n >= 0 && used + n < textSize)
      used += n;
    else
      text[used] = 0;
  });
  // Drops the separator after the last piece: "A:x, B:y, " becomes "A:x, B:y".
  if (used >= 2) text[used - 2] = 0;
  return 0;
}

int ClearDefinedList(int player, const char* setName, const char* actionName, bool skipReserved) {
  int set = -1, action = -1;
  if (int r = FindSetAction(setName, actionName, 2, 3, set, action)) return r;
  if (!ValidPlayer(player)) return 1;
  // Player and action -1 mark an entry as unbound: SetEntryValue ignores it and WriteList leaves
  // it out. Bindings in other sets are untouched.
  ForEachBoundEntry(player, set, action, skipReserved, [&](IDevice* d, int e) { d->Bind(e, set, -1, -1, false); });
  return 0;
}

void ResetAllBindings() {
  ForEachDevice([](IDevice* d) { d->ResetBindings(); });
}
