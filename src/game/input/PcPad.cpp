/*
 * Reads up to four pads, each tied to the player of the same index, and uses every reading twice:
 * to edit that player's text line and to set the pad's entries. Poll applies the dead zone first,
 * then handles typing buttons and cursor movement, then passes on axes and buttons. The hat comes
 * last because a centred hat ends the method early.
 */
#include "game/input/PcPad.h"

#include "game/global/StrUtil.h"
#include "game/input/InputString.h"

#include <cmath>

GVarFloat gvPCPadDeadZone("PCPadDeadZone", GVF_SAVE, 0.2f, "Dead zone for analog controllers.");

namespace {

const char* const kPadNames[kMaxInputPads] = {"Joy1", "Joy2", "Joy3", "Joy4"};

// Positive and negative halves alternate, in the order of the entries from XRIGHT on.
const char* const kAxisEntryNames[] = {
    "XRight",  "XLeft",   "YDown",   "YUp",     "ZPos",    "ZNeg",     "RotXPos",  "RotXNeg",  "RotYPos",  "RotYNeg",
    "RotZPos", "RotZNeg", "Sly0Pos", "Sly0Neg", "Sly1Pos", "Sly1Neg", "HatRight", "HatLeft", "HatUp", "HatDown",
};

struct PadEntryNames {
  char names[PcPad::ENTRY_COUNT][12];
  PadEntryNames() {
    for (int b = 0; b < PcPad::XRIGHT; ++b) StrFormat(names[b], sizeof names[b], "But%d", b + 1);
    for (int a = PcPad::XRIGHT; a < PcPad::ENTRY_COUNT; ++a)
      StrCopy(names[a], kAxisEntryNames[a - PcPad::XRIGHT], sizeof names[a]);
  }
};

// Built on first use, so the names are ready even while the global pads are being constructed.
const PadEntryNames& EntryNames() {
  static const PadEntryNames names;
  return names;
}

constexpr float kHundredthDegreeToRadian = 0.00017453294f;

// Devices cannot be copied, so each element is built in place. The index picks the name, the
// platform device and the player.
PcPad g_pads[kMaxInputPads] = {PcPad(0), PcPad(1), PcPad(2), PcPad(3)};

} // namespace

// The rest of the range is stretched so that values start at 0 at the zone's edge and still reach
// 1. With a zone of 0.2, 0.1 gives 0, 0.6 gives 0.5 and -0.6 gives -0.5. The zone must stay below
// 1, where the divisor becomes zero.
float PadDeadZone(float v) {
  float d = gvPCPadDeadZone.value;
  if (std::fabs(v) < d) return 0;
  return v > 0 ? (v - d) / (1 - d) : (v + d) / (1 - d);
}

PcPad::PcPad(int index) : IDevice(kPadNames[index], ENTRY_COUNT, kInputPad0 + index), player(index) {
  SetDefaultPlayBindings();
}

const char* PcPad::GetName() const { return kPadNames[player]; }

void PcPad::SetDefaultMenuBindings() {
  static const DefaultBinding kMenu[] = {
      {"XRight", MENU_CURSORRIGHT}, {"XLeft", MENU_CURSORLEFT}, {"YDown", MENU_CURSORDOWN},
      {"YUp", MENU_CURSORUP},       {"HatRight", MENU_ITEMRIGHT}, {"HatLeft", MENU_ITEMLEFT},
      {"HatUp", MENU_ITEMUP},       {"HatDown", MENU_ITEMDOWN},  {"But13", MENU_ITEMUP},
      {"But14", MENU_ITEMRIGHT},    {"But15", MENU_ITEMDOWN},    {"But16", MENU_ITEMLEFT},
      {"But1", MENU_ACCEPT},        {"But2", MENU_CANCEL},       {"But9", MENU_PGDOWN},
      {"But10", MENU_PGUP},
  };
  static const DefaultBinding kInactive[] = {
      {"XRight", INACTIVE_NEXTSHIP}, {"HatRight", INACTIVE_NEXTSHIP}, {"XLeft", INACTIVE_PREVSHIP},
      {"HatLeft", INACTIVE_PREVSHIP}, {"But1", INACTIVE_SELESHIP},    {"But2", INACTIVE_EXITSHIP},
      {"But3", INACTIVE_NO},
  };
  BindDefaults(SET_MENU, player, kMenu);
  BindDefaults(SET_INACTIVE, player, kInactive);
}

void PcPad::SetDefaultPlayBindings() {
  static const DefaultBinding kRacer[] = {
      {"YUp", RACER_FORWARD},     {"But13", RACER_FORWARD},      {"YDown", RACER_BACKWARD},
      {"But15", RACER_BACKWARD},  {"XLeft", RACER_STRAFELEFT},   {"But16", RACER_STRAFELEFT},
      {"XRight", RACER_STRAFERIGHT}, {"But14", RACER_STRAFERIGHT}, {"But1", RACER_TARGETNEXT},
      {"But2", RACER_STRAFEDOWN}, {"But3", RACER_STRAFEUP},      {"But4", RACER_TARGETRETICLE},
      {"But5", RACER_BOOST},      {"But6", RACER_CM},            {"But7", RACER_NEXTWEAPON},
      {"But8", RACER_FIRE},
  };
  static const DefaultBinding kWalk[] = {
      {"YUp", WALK_FORWARD},      {"But13", WALK_FORWARD},       {"YDown", WALK_BACKWARD},
      {"But15", WALK_BACKWARD},   {"XLeft", WALK_STRAFELEFT},    {"But16", WALK_STRAFELEFT},
      {"XRight", WALK_STRAFERIGHT}, {"But14", WALK_STRAFERIGHT}, {"But1", WALK_NEXTACTION},
      {"But5", WALK_NEXTACTION},  {"But4", WALK_PREVACTION},     {"But6", WALK_ACTION},
      {"But7", WALK_POSSESSION},  {"But8", WALK_USE},
  };
  BindDefaults(SET_RACER, player, kRacer);
  BindDefaults(SET_WALK, player, kWalk);
}

const char* PcPad::GetEntryName(int entry) {
  return entry >= 0 && entry < ENTRY_COUNT ? EntryNames().names[entry] : "Unknow";
}

void PcPad::Poll(float step) {
  if (!ReadPadState(player, state_)) {
    // The last state stays, but the stick's X and the hat go back to rest.
    state_.axes[kPadX] = 0;
    state_.pov = kPovCentred;
  }
  float axes[kPadAxisCount];
  // Raw axis values are in thousandths: 600 becomes 0.6, then 0.5 after a dead zone of 0.2.
  for (int a = 0; a < kPadAxisCount; ++a) axes[a] = PadDeadZone(static_cast<float>(state_.axes[a]) * 0.001f);
  float x = axes[kPadX], y = axes[kPadY];

  InputString& line = GetInputString(player);
  if (x != 0 || y != 0) line.cursorActive = true;
  if (state_.buttons[0] & 0x80) line.Press(player);
  // Deletes by putting the cursor on the backspace key, pressing it and going back to the
  // character it was on. The cursor returns to the centre of that key. If the first button already
  // pressed in this update, nothing is deleted, as the line accepts one press at a time.
  if (state_.buttons[2] & 0x80) {
    char under = line.GetCursorChar();
    line.SetCursorToChar(kBoardBackspace);
    line.Press(player);
    line.SetCursorToChar(under);
  }
  // Unlike the delete button, this one leaves the cursor on the end-of-line key.
  if (state_.buttons[3] & 0x80) {
    line.SetCursorToChar(kBoardEndOfLine);
    line.Press(player);
  }
  // At full tilt a step of 0.025 s moves the cursor 0.1 twice, or 0.2 of a key.
  for (int i = 0; i < 2; ++i) line.MoveCursor(4 * step * x, 4 * step * y);

  // Lists the positive half of each axis, in the order of the axes array; SetAxisValue reaches the
  // negative half as the next entry.
  static const int kAxisEntries[kPadAxisCount] = {XRIGHT, YDOWN, ZPOS, ROTXPOS, ROTYPOS, ROTZPOS, SLY0POS, SLY1POS};
  for (int a = 0; a < kPadAxisCount; ++a) SetAxisValue(kAxisEntries[a], axes[a]);
  for (int b = 0; b < kPadButtonCount; ++b) SetEntryValue(BUT1 + b, (state_.buttons[b] & 0x80) ? 1.0f : 0.0f);

  if (state_.pov == kPovCentred || (state_.pov & 0xFFFF) == 0xFFFF) {
    SetAxisValue(HATRIGHT, 0);
    SetAxisValue(HATUP, 0);
    // Forgetting the directions lets the next push step the cursor again.
    hatLeft_ = hatRight_ = hatUp_ = hatDown_ = false;
    return;
  }
  float angle = static_cast<float>(state_.pov) * kHundredthDegreeToRadian;
  float s = std::sin(angle), c = std::cos(angle);
  // The angle runs clockwise from up: 9000 gives s = 1 and c = 0, which is right. At 4500 both are
  // about 0.71, so right and up hold together and the cursor moves diagonally.
  bool left = s < -0.5f, right = s > 0.5f, down = c < -0.5f, up = c > 0.5f;
  // The hat steps the cursor one key per push, from the far corner of its key.
  line.cursorActive = true;
  line.cursorX = std::floor(line.cursorX) + 0.99f;
  line.cursorY = std::floor(line.cursorY) + 0.99f;
  // A step is taken only when the direction was not held at the last poll. Going up from the top
  // row of a board 6 rows high gives 0.99 - 1 = -0.01, which wraps to 5.99 in the bottom row.
  if (left && !hatLeft_) line.MoveCursor(-1, 0);
  if (right && !hatRight_) line.MoveCursor(1, 0);
  if (down && !hatDown_) line.MoveCursor(0, 1);
  if (up && !hatUp_) line.MoveCursor(0, -1);
  hatLeft_ = left;
  hatRight_ = right;
  hatDown_ = down;
  hatUp_ = up;
  // The entries get the sine and cosine themselves, so a diagonal gives each about 0.71 instead of
  // 1.
  SetAxisValue(HATRIGHT, s);
  SetAxisValue(HATUP, c);
}

bool PcPad::Bind(int iEntry, int Set, int p, int action, bool interactive) {
  // A pad serves its own player only; -1 is let through because it unbinds.
  if (p != player && p != -1) return false;
  return IDevice::Bind(iEntry, Set, p, action, interactive);
}

PcPad& GetPad(int index) { return g_pads[index]; }
