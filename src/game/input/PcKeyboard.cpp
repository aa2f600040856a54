/*
 * Presents the keyboard as an array of entries numbered by key code, each with the value 0 or 1.
 * Poll reads one state byte per key and hands its top bit on as the entry's value, while the names
 * built in the constructor link keys to default bindings and to scripted key presses. Escape,
 * grave and F1 are fixed: Bind refuses them, so their bindings come from the default tables, which
 * are stored without going through that refusal.
 */
#include "game/input/PcKeyboard.h"

#include "game/global/StrUtil.h"
#include "platform/input/InputDevices.h"
#include "platform/input/KeyCodes.h"

namespace {

constexpr int kKeyEscape = 0x01;
constexpr int kKeyGrave = 0x29;
constexpr int kKeyF1 = 0x3B;
constexpr int kKeyApps = 0xDD;

// Menus, the console and the mission information are always one key away.
bool IsFixedKey(int entry) { return entry == kKeyEscape || entry == kKeyGrave || entry == kKeyF1; }

PcKeyboard g_keyboard;

} // namespace

// The names must be filled in before the defaults are bound, because the default tables refer to
// keys by name. Only the play defaults are set here; the menu ones, which include the fixed keys,
// need SetDefaultMenuBindings.
PcKeyboard::PcKeyboard() : IDevice("Kb", kKeyCodeCount, kInputKeyboard) {
  for (int code = 0; code < kKeyCodeCount; ++code) {
    // A code with no key constant is stored by its number: 84 is "54Code".
    if (const char* n = KeyCodeName(code))
      StrCopy(names_[code], n, sizeof names_[code]);
    else
      StrFormat(names_[code], sizeof names_[code], "%xCode", code);
  }
  SetDefaultPlayBindings();
}

void PcKeyboard::SetDefaultMenuBindings() {
  static const DefaultBinding kMenu[] = {
      {"ESCAPE", MENU_CANCEL},    {"GRAVE", MENU_OPENCONSOLE},   {"NUMPAD8", MENU_CURSORUP},
      {"NUMPAD2", MENU_CURSORDOWN}, {"NUMPAD4", MENU_CURSORLEFT}, {"NUMPAD6", MENU_CURSORRIGHT},
      {"UP", MENU_ITEMUP},        {"DOWN", MENU_ITEMDOWN},       {"LEFT", MENU_ITEMLEFT},
      {"RIGHT", MENU_ITEMRIGHT},  {"RETURN", MENU_ACCEPT},       {"NUMPADENTER", MENU_ACCEPT},
      {"SPACE", MENU_ACCEPT},     {"PRIOR", MENU_PGUP},          {"NUMPAD9", MENU_PGUP},
      {"ADD", MENU_PGUP},         {"NEXT", MENU_PGDOWN},         {"NUMPAD3", MENU_PGDOWN},
      {"SUBTRACT", MENU_PGDOWN},  {"DELETE", MENU_DELETE},       {"BACK", MENU_DELETE},
  };
  static const DefaultBinding kInactive[] = {
      {"ESCAPE", INACTIVE_ABORT},     {"GRAVE", INACTIVE_OPENCONSOLE}, {"UP", INACTIVE_NEXTCONSOLE},
      {"DOWN", INACTIVE_PREVCONSOLE}, {"SPACE", INACTIVE_SELESHIP},
  };
  static const DefaultBinding kFixedRacer[] = {
      {"ESCAPE", RACER_MAINMENU}, {"GRAVE", RACER_OPENCONSOLE}, {"F1", RACER_MISSIONINFO}};
  static const DefaultBinding kFixedWalk[] = {
      {"ESCAPE", WALK_MAINMENU}, {"GRAVE", WALK_OPENCONSOLE}, {"F1", WALK_MISSIONINFO}};
  // An entry has one binding per set, so ESCAPE can stand in all four tables with a different
  // action in each. Several keys may share an action, as RETURN, NUMPADENTER and SPACE do for
  // MENU_ACCEPT.
  BindDefaults(SET_MENU, 0, kMenu);
  BindDefaults(SET_INACTIVE, 0, kInactive);
  // The keys that no configuration can take away belong to the menu defaults.
  BindDefaults(SET_RACER, 0, kFixedRacer);
  BindDefaults(SET_WALK, 0, kFixedWalk);
}

// These tables leave out ESCAPE, GRAVE and F1. ResetBindings applies them after the menu defaults,
// and a second binding of the same key in the same set would replace the fixed one.
void PcKeyboard::SetDefaultPlayBindings() {
  static const DefaultBinding kRacer[] = {
      {"UP", RACER_UP},           {"DOWN", RACER_DOWN},           {"LEFT", RACER_LEFT},
      {"RIGHT", RACER_RIGHT},     {"W", RACER_FORWARD},           {"S", RACER_BACKWARD},
      {"M", RACER_TRUSTUP},       {"INSERT", RACER_BOOST},        {"A", RACER_STRAFELEFT},
      {"D", RACER_STRAFERIGHT},   {"SUBTRACT", RACER_STRAFEUP},   {"ADD", RACER_STRAFEDOWN},
      {"NUMPAD7", RACER_NEXTWEAPON}, {"NUMPAD9", RACER_PREVWEAPON}, {"LCONTROL", RACER_FIRE},
      {"SPACE", RACER_CM},        {"LSHIFT", RACER_BOCKSTRAFE},   {"E", RACER_TARGETNEXT},
      {"Q", RACER_TARGETRETICLE}, {"TAB", RACER_SCORER},          {"1", RACER_LASER},
      {"2", RACER_VULCAN},        {"3", RACER_DEVASTATOR},        {"4", RACER_TESLA},
      {"5", RACER_ATPC},          {"6", RACER_SWARM},             {"7", RACER_INFERNO},
      {"P", RACER_SWITCHVIEW},    {"T", RACER_CHAT},              {"F2", RACER_QMSG1},
      {"F3", RACER_QMSG2},        {"F4", RACER_QMSG3},            {"F5", RACER_QMSG4},
      {"F6", RACER_QMSG5},        {"F7", RACER_QMSG6},
  };
  static const DefaultBinding kWalk[] = {
      {"UP", WALK_TURNUP},          {"DOWN", WALK_TURNDOWN},        {"LEFT", WALK_TURNLEFT},
      {"RIGHT", WALK_TURNRIGHT},    {"W", WALK_FORWARD},            {"S", WALK_BACKWARD},
      {"A", WALK_STRAFELEFT},       {"D", WALK_STRAFERIGHT},        {"LSHIFT", WALK_BLOCKSTRAFE},
      {"NUMPAD0", WALK_SWITCHRUNWALK}, {"E", WALK_NEXTACTION},      {"Q", WALK_PREVACTION},
      {"SPACE", WALK_ACTION},
  };
  BindDefaults(SET_RACER, 0, kRacer);
  BindDefaults(SET_WALK, 0, kWalk);
}

const char* PcKeyboard::GetEntryText(int entry) {
  const char* text = KeyCodeDisplayText(entry);
  return text ? text : GetEntryName(entry);
}

// The entry is used as an index without a range check, so callers must pass a valid key code.
const char* PcKeyboard::GetEntryName(int entry) { return names_[entry]; }

void PcKeyboard::Poll(float) {
  // A read that fails keeps the last state for this update.
  ReadKeyboardState(keys_);
  // Only the top bit counts: 0x80 gives 1 and 0x01 gives 0. Keys that are up are written too,
  // which is how a release reaches the bindings.
  for (int code = 0; code < kKeyCodeCount; ++code) SetEntryValue(code, (keys_[code] & 0x80) ? 1.0f : 0.0f);
}

bool PcKeyboard::IsCtrlDown() const {
  constexpr int kLeftCtrl = 29, kRightCtrl = 157;
  // Joining the two bytes first lets the top bit of either key through, so 0x80 and 0x00 give
  // true.
  return ((keys_[kLeftCtrl] | keys_[kRightCtrl]) & 0x80) != 0;
}

// The Apps key is reserved but not fixed: a user cannot pick it by pressing it, yet a
// configuration may still bind it.
bool PcKeyboard::IsReservedEntry(int entry) { return IsFixedKey(entry) || entry == kKeyApps; }

bool PcKeyboard::Bind(int iEntry, int Set, int player, int action, bool interactive) {
  // Fixed keys are refused for unbinding as well, since the action is not looked at.
  if (IsFixedKey(iEntry) || (interactive && IsReservedEntry(iEntry))) return false;
  return IDevice::Bind(iEntry, Set, player, action, interactive);
}

PcKeyboard& GetKeyboard() { return g_keyboard; }
bool IsKeyboardStarted() { return g_keyboard.IsStarted(); }

bool PressKeyboardKey(const char* name, bool down) {
  const int entry = g_keyboard.FindEntry(name, true);
  // Entry 0 is turned down together with the -1 of an unknown name.
  if (entry <= 0) return false;
  // The key goes to the input layer and keys_ is left alone, so bindings are not driven from here
  // directly.
  InjectKey(entry, down);
  return true;
}
