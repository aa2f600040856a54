#pragma once

// The three aim marks of a player's gun sight, which the active weapon's
// SetFx callback restyles every frame.
struct CrosshairMarks {
  float rotation = 0; // radians
  float width = 20, height = 20;
  unsigned color = 0x80FFFF00; // ARGB
};

// The marks of the sight item of that name in the player's HUD, or null
// while there is none.
CrosshairMarks* FindCrosshairMarks(int player, const char* item);
// The scorer's last frame step of that player, at most 0.1 s.
float CrosshairFrameTime(int player);
// The scorer clock of that player, seconds.
float CrosshairClock(int player);
// The sight's colour from the HUD's cannon colour GVars with an alpha.
unsigned CannonColor(int alpha, int blueBoost = 0);
