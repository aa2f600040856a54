#pragma once
#include "game/input/IDevice.h"
#include "platform/input/InputDevices.h"

// The mouse ("Mouse"): buttons 1-4, motion to each side and the wheel.
class PcMouse : public IDevice {
public:
  enum Entry { BUT1 = 0, RIGHT = 4, LEFT = 5, DOWN = 6, UP = 7, WHEELUP = 8, WHEELDOWN = 9, ENTRY_COUNT = 10 };

  PcMouse();
  void SetDefaultMenuBindings() override;
  void SetDefaultPlayBindings() override;
  const char* GetName() const override { return "Mouse"; }
  const char* GetEntryText(int entry) override;
  const char* GetEntryName(int entry) override;
  void Poll(float step) override;
  bool IsReservedEntry(int entry) override;
  bool Bind(int iEntry, int Set, int player, int action, bool interactive) override;

  // Forgets the motion measured so far.
  void ResetMotion();

  // Motion speeds, measured over windows of at least 1/30 s.
  float speedX = 0, speedY = 0;

private:
  MouseState state_;
  float accX_ = 0, accY_ = 0, accTime_ = 0;
};

PcMouse& GetMouse();

extern GVarFloat gvMouseSensitivityH;
extern GVarFloat gvMouseSensitivityV;
extern GVarInt gvInvertMouse;
