#pragma once
#include "game/global/GVar.h"
#include "game/input/ActionSet.h"

#include <cstdio>

class IDevice;

// One device's bindings in the configuration file: a block named after the
// device with one "Set.Action.Player = EntryName" line per binding.
class BindingsGVar : public GVarList {
public:
  BindingsGVar(IDevice* owner, const char* deviceName);
  void WriteList(FILE* file) override;
  void ReadList(FILE* file) override;

  IDevice* device;
};

struct EntryBinding {
  int player = -1;
  int action = -1;
};

struct DeviceEntry {
  float previous = 0;
  float current = 0;
  EntryBinding bindings[NUM_SETS];
};

// An input device: a flat array of entries (keys, buttons, axis halves) with
// values 0..1, each bound per action set to one action of one player.
class IDevice {
public:
  IDevice(const char* name, int entryCount, int platformDevice);
  virtual ~IDevice();
  IDevice(const IDevice&) = delete;
  IDevice& operator=(const IDevice&) = delete;

  virtual void SetDefaultMenuBindings() = 0;
  virtual void SetDefaultPlayBindings() = 0;
  virtual const char* GetName() const = 0;
  virtual const char* GetEntryText(int entry) = 0;
  virtual const char* GetEntryName(int entry) = 0;
  virtual void Poll(float step) = 0;
  virtual bool IsReservedEntry(int entry);
  // Stores the binding of the entry in the set (player and action -1 unbind).
  // `interactive` is set when the user binds by moving the control.
  virtual bool Bind(int iEntry, int Set, int player, int action, bool interactive);

  void SetEntryValue(int idx, float value);
  // An axis feeds two entries: `entry` its positive half, `entry + 1` the
  // negative half as a positive value.
  void SetAxisValue(int entry, float value);
  void SetEntryCount(int n);
  void ClearBindings();
  EntryBinding GetBinding(int iEntry, int Set) const;
  // The entry stored under the name, or -1.
  int FindEntry(const char* name, bool ignoreCase);
  // Gives the hardware to the game (or takes it back).
  void Acquire(bool acquire);
  // Unbinds everything, then binds the menu and play defaults.
  void ResetBindings();
  // Marks the device started and puts it in front of the device list.
  void Start();
  void Stop();
  bool IsStarted() const { return started; }

  int nEntries = 0;
  DeviceEntry* entries = nullptr;

protected:
  // Defaults are stored as given, past the refusals of the device's own Bind.
  struct DefaultBinding {
    const char* entry;
    int action;
  };
  void BindDefaults(int set, int player, const DefaultBinding* list, int count);
  template <int N>
  void BindDefaults(int set, int player, const DefaultBinding (&list)[N]) {
    BindDefaults(set, player, list, N);
  }

private:
  BindingsGVar bindingsGVar;
  int platformDevice;
  bool started = false;
};

// The started devices, most recently started first.
int GetDeviceCount();
IDevice* GetDevice(int index);
IDevice* FindDevice(const char* name);
// Reads every started device.
void PollDevices(float step);
// Forgets every started device.
void ClearDeviceList();

// Script-facing binding operations (see the result codes of each).
int BindEntry(const char* device, const char* entryName, int player, const char* setName, const char* actionName);
int GetEntryBinding(const char* device, const char* entryName, const char* setName, int* player,
                    const char** actionName);
int DefineAction(int player, const char* setName, const char* actionName, const char* LaFunction);
void AbortDefine();
bool IsDefinePending();
const char* GetDefinedEntryText(int player, const char* setName, const char* actionName, const char* device,
                                bool skipReserved);
int GetDefinedList(int player, const char* setName, const char* actionName, char* text, int textSize,
                   bool skipReserved);
int ClearDefinedList(int player, const char* setName, const char* actionName, bool skipReserved);
void ResetAllBindings();
