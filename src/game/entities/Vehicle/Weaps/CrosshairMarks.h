#pragma once

// The three aim marks of a player's gun sight, which the active weapon's
// SetFx callback restyles every frame.
struct CrosshairMarks {
  float rotation = 0; // radians
  float width = 20, height = 20;
  unsigned color = 0x80FFFF00; // ARGB
};

// What a sight callback reaches of a player's HUD: the marks of the named
// sight item (null when the HUD has no sight item of that name), the HUD's
// last frame step (at most 0.1 s) and its clock.
struct CrosshairView {
  CrosshairMarks* marks = nullptr;
  float frameTime = 0;
  float clock = 0;
};

// The HUD, which sits above the weapons, tells them where its sight items
// are; until it does (or after null) no player has aim marks.
using CrosshairViewSource = CrosshairView (*)(int player, const char* item);
void SetCrosshairViewSource(CrosshairViewSource source);
CrosshairView FindCrosshairView(int player, const char* item);

// The HUD's cannon colour GVars as they stand.
struct CannonRgb {
  int red, green, blue;
};
CannonRgb CannonColorGVars();
// The sight's colour from the HUD's cannon colour GVars with an alpha.
unsigned CannonColor(int alpha, int blueBoost = 0);
