#pragma once
#include "game/global/Maths3D.h"

constexpr unsigned kHudWhite = 0xFFFFFFFF;

class Car;
class CSprite2D;
class Entity;
class FCam;
class Obj;

// What a HUD instrument of a player looks at: the player's camera entity
// (named by the world) and, when that is a follow camera, what it follows.
struct HudViewer {
  // Whether the camera name names an entity at all.
  bool hasCamera = false;
  // The follow camera, or null when the camera is another kind.
  FCam* cam = nullptr;
  Obj* target = nullptr;

  // The followed object when it is a ship, else null.
  Car* Ship() const;
};
HudViewer FindHudViewer(int player);
// The named attribute of what the player's follow camera follows (a "WithLife"),
// tried as an int ("%d"), a number ("%.0f") and a text, in at most `size`
// bytes; `text` stays as it was when any step is missing.
void GetPlayerTargetVarText(int player, char* text, const char* attribute, int size);

// What the HUD asks of an entity's kind, answered once per class: the
// instruments walk every entity each frame, and the kind tests compare texts.
enum HudKind : unsigned { kHudObj = 1, kHudItem = 2, kHudLife = 4, kHudCar = 8, kHudWalkChar = 16 };
unsigned HudKinds(const Entity* e);

// A projected y in split screen: halved, and in the lower half for player 1.
float HudSplitY(float y, int player);
// The scorer's clock and step of the player (0 without a scorer).
float HudTime(int player);
float HudStep(int player);
// The world's clock (0 without a world).
float HudWorldTime();
// |(trunc(t x 1024) mod 511) - 255|: 0 to 255 and back about twice a second.
int HudPulse(float t);
// Whether the game runs as a network server or client.
bool HudNetGame();

// Frames a script chose that the sheet lacks draw nothing.
// The frame's texture rectangle (uMin, vMin, uMax, vMax); false (and an
// empty rectangle) when the sheet lacks the frame.
bool HudFrameRect(CSprite2D* sprite, int frame, float rect[4]);
// The rectangle's corners as the texture coordinates of a quad (uMin, vMin),
// (uMax, vMin), (uMax, vMax), (uMin, vMax).
bool HudFrameQuad(CSprite2D* sprite, int frame, float tex[8]);

// Marks drawn as 4-vertex fans of a frame's texture rectangle, at the
// frame's atlas size times the sprite's scale.
// Four copies of a corner frame (showing an upper-right corner) centred on
// the corners of the square of half size r around (x, y), turned so that
// they open outwards.
void DrawHudBrackets(CSprite2D* sprite, int frame, float x, float y, float r);
// The frame centred on (x, y), turned by the angle (radians).
void DrawHudTurnedFrame(CSprite2D* sprite, int frame, float x, float y, float angle);
// The screen angle of an arrow at the view's edge point, pointing outwards.
float HudEdgeArrowAngle(float ex, float ey);
