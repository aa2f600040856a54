#pragma once
#include "game/input/IDevice.h"
#include "platform/input/InputDevices.h"

// A game pad ("Joy1".."Joy4"): 32 buttons and 20 axis halves. Pad p plays
// for player p and steers the on-screen keyboard cursor of input line p.
class PcPad : public IDevice {
public:
  enum Entry {
    BUT1 = 0, XRIGHT = 32, YDOWN = 34, ZPOS = 36, ROTXPOS = 38, ROTYPOS = 40, ROTZPOS = 42, SLY0POS = 44,
    SLY1POS = 46, HATRIGHT = 48, HATUP = 50, ENTRY_COUNT = 52
  };

  explicit PcPad(int index);
  void SetDefaultMenuBindings() override;
  void SetDefaultPlayBindings() override;
  const char* GetName() const override;
  const char* GetEntryText(int entry) override { return GetEntryName(entry); }
  const char* GetEntryName(int entry) override;
  void Poll(float step) override;
  bool Bind(int iEntry, int Set, int player, int action, bool interactive) override;

  int player;

private:
  PadState state_;
  bool hatLeft_ = false, hatRight_ = false, hatUp_ = false, hatDown_ = false;
};

PcPad& GetPad(int index);
// An axis reading -1..1 with the dead zone `PCPadDeadZone` cut out.
float PadDeadZone(float value);

extern GVarFloat gvPCPadDeadZone;
