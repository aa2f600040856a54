#pragma once
#include "game/input/IDevice.h"

// The keyboard ("Kb"): entry i is the key with code i (0..255).
class PcKeyboard : public IDevice {
public:
  PcKeyboard();
  void SetDefaultMenuBindings() override;
  void SetDefaultPlayBindings() override;
  const char* GetName() const override { return "Kb"; }
  const char* GetEntryText(int entry) override;
  const char* GetEntryName(int entry) override;
  void Poll(float step) override;
  bool IsReservedEntry(int entry) override;
  bool Bind(int iEntry, int Set, int player, int action, bool interactive) override;
  // Either Ctrl key was down at the last poll.
  bool IsCtrlDown() const;

private:
  char names_[256][12];
  unsigned char keys_[256] = {};
};

PcKeyboard& GetKeyboard();
bool IsKeyboardStarted();
// Presses or releases the key of that entry name ("DOWN", "RETURN") as the
// player's keyboard would report it, so that a scripted tour drives the game
// through the same bindings as a player; false for an unknown name.
bool PressKeyboardKey(const char* name, bool down);
