/*
 * Turns relative mouse motion into speeds and feeds them, with the wheel and the buttons, to the
 * device's entries. Poll adds up scaled counts until enough time has passed, then divides by that
 * time; between two measurements the last speeds stay in force. The same speeds move the on-screen
 * keyboard cursor of player 0 while that cursor is active.
 */
#include "game/input/PcMouse.h"

#include "game/global/Language.h"
#include "game/input/InputString.h"

GVarFloat gvMouseSensitivityH("MouseSensitivityH", GVF_SAVE, 1.0f, "Horizontal Mouse Sensitivity");
GVarFloat gvMouseSensitivityV("MouseSensitivityV", GVF_SAVE, 1.0f, "Vertical Mouse Sensitivity");
GVarInt gvInvertMouse("InvertMouse", GVF_SAVE, 0, "0 = Mouse normal... 1 = Mouse inverted.");

namespace {

struct MouseEntryNames {
  const char* name;
  const char* textKey;
};

// The order must match PcMouse::Entry, which indexes this table. In each motion or wheel pair the
// positive half comes first, as SetAxisValue expects.
constexpr MouseEntryNames kMouseEntries[PcMouse::ENTRY_COUNT] = {
    {"But1", "PC_Mouse_Button1"}, {"But2", "PC_Mouse_Button2"}, {"But3", "PC_Mouse_Button3"},
    {"But4", "PC_Mouse_Button4"}, {"Right", "PC_Mouse_Right"},  {"Left", "PC_Mouse_Left"},
    {"Down", "PC_Mouse_Down"},    {"Up", "PC_Mouse_Up"},        {"WheelUp", "PC_Mouse_WheelUp"},
    {"WheelDown", "PC_Mouse_WheelDown"},
};

constexpr float kCountScale = 0.0025f;
constexpr float kSpeedWindow = 0.033333335f;

PcMouse g_mouse;

} // namespace

PcMouse::PcMouse() : IDevice("Mouse", ENTRY_COUNT, kInputMouse) { SetDefaultPlayBindings(); }

void PcMouse::SetDefaultMenuBindings() {
  static const DefaultBinding kMenu[] = {
      {"Right", MENU_CURSORRIGHT}, {"Left", MENU_CURSORLEFT}, {"Down", MENU_CURSORDOWN},
      {"Up", MENU_CURSORUP},       {"WheelUp", MENU_PGUP},    {"WheelDown", MENU_PGDOWN},
      {"But1", MENU_ACCEPT},       {"But2", MENU_CANCEL},
  };
  static const DefaultBinding kInactive[] = {{"But1", INACTIVE_SELESHIP}};
  BindDefaults(SET_MENU, 0, kMenu);
  BindDefaults(SET_INACTIVE, 0, kInactive);
}

void PcMouse::SetDefaultPlayBindings() {
  static const DefaultBinding kRacer[] = {
      {"Up", RACER_UP},     {"Down", RACER_DOWN},    {"Left", RACER_LEFT},
      {"Right", RACER_RIGHT}, {"But1", RACER_FIRE},  {"But2", RACER_BOOST},
      {"But3", RACER_CM},   {"WheelUp", RACER_NEXTWEAPON}, {"WheelDown", RACER_PREVWEAPON},
  };
  static const DefaultBinding kWalk[] = {
      {"Up", WALK_TURNUP},     {"Down", WALK_TURNDOWN},   {"Left", WALK_TURNLEFT},
      {"Right", WALK_TURNRIGHT}, {"But1", WALK_USE},      {"But2", WALK_POSSESSION},
      {"But3", WALK_ACTION},   {"WheelUp", WALK_NEXTACTION}, {"WheelDown", WALK_PREVACTION},
  };
  BindDefaults(SET_RACER, 0, kRacer);
  BindDefaults(SET_WALK, 0, kWalk);
}

const char* PcMouse::GetEntryText(int entry) {
  if (entry < 0 || entry >= ENTRY_COUNT) return "Unknow";
  const char* text = GetLangStr(kMouseEntries[entry].textKey);
  return text ? text : kMouseEntries[entry].name;
}

const char* PcMouse::GetEntryName(int entry) {
  return entry >= 0 && entry < ENTRY_COUNT ? kMouseEntries[entry].name : "Unknow";
}

void PcMouse::Poll(float step) {
  // A failed read keeps the buttons; motion is relative and is not repeated.
  if (!ReadMouseState(state_)) state_.dx = state_.dy = state_.wheel = 0;
  float mx = static_cast<float>(state_.dx), my = static_cast<float>(state_.dy);
  int set = GetCurrentActionSet();
  // Sensitivity and inversion apply in play only, so a menu cursor moves the same whatever the
  // player has set.
  if (set == SET_RACER || set == SET_WALK) {
    accX_ += mx * gvMouseSensitivityH.value * kCountScale;
    float dy = my * gvMouseSensitivityV.value * kCountScale;
    accY_ += gvInvertMouse.value != 0 ? -dy : dy;
  } else {
    accX_ += mx * kCountScale;
    accY_ += my * kCountScale;
  }
  accTime_ += step;
  // In the menu a single poll is enough; elsewhere, steps of 0.01 s yield a new speed on the
  // fourth poll. The test against zero avoids a division by zero and keeps the motion for a later
  // poll.
  if ((accTime_ > kSpeedWindow || set == SET_MENU) && accTime_ > 0) {
    // For example, 40 counts in 0.05 s at sensitivity 1 add up to 0.1, which is a speed of 2.
    speedX = accX_ / accTime_;
    speedY = accY_ / accTime_;
    accX_ = accY_ = accTime_ = 0;
  }
  InputString& line = GetInputString(0);
  if (line.cursorActive) {
    // Pressed before the cursor moves, so the key typed is the one it rested on.
    if (state_.buttons[0] & 0x80) line.Press(0);
    // Two moves of 4 add up to 8 keys per second at speed 1, and each of them can wrap on its own.
    for (int i = 0; i < 2; ++i) line.MoveCursor(4 * step * speedX, 4 * step * speedY);
  }
  SetAxisValue(RIGHT, speedX);
  SetAxisValue(DOWN, speedY);
  // Only the direction of the wheel is kept, so a fast turn counts no more than a slow one.
  float wheel = state_.wheel > 0 ? 1.0f : state_.wheel < 0 ? -1.0f : 0.0f;
  SetAxisValue(WHEELUP, wheel);
  for (int b = 0; b < kMouseButtonCount; ++b) SetEntryValue(BUT1 + b, (state_.buttons[b] & 0x80) ? 1.0f : 0.0f);
}

// The unfinished measurement is dropped along with the speeds, or its motion would leak into the
// next one.
void PcMouse::ResetMotion() { speedX = speedY = accX_ = accY_ = accTime_ = 0; }

bool PcMouse::IsReservedEntry(int entry) { return entry >= RIGHT && entry <= UP; }

bool PcMouse::Bind(int iEntry, int Set, int player, int action, bool interactive) {
  // While a user is choosing a control, a slight movement of the mouse would otherwise be taken as
  // the choice. Bindings that are not interactive may still use the motion entries.
  if (interactive && IsReservedEntry(iEntry)) return false;
  return IDevice::Bind(iEntry, Set, player, action, interactive);
}

PcMouse& GetMouse() { return g_mouse; }
