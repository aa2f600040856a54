/*
 * Gathers what HUD instruments need each frame: the player's camera and its target, entity kinds,
 * clocks, and helpers that draw sprite frames as quads. FindHudViewer is the entry to the viewer
 * data, and GetPlayerTargetVarText builds on it. The bracket and turned-frame drawings first get
 * their texture rectangle from HudFrameRect, then send fans to HudOut.
 */
#include "game/menu/HudView.h"

#include "game/engine3d/screen/Sprite2D.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/AppState.h"
#include "game/menu/Hud2D.h"
#include "game/menu/Scorer.h"
#include "game/menu/SpriteDrawing.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <typeinfo>
#include <utility>

Car* HudViewer::Ship() const { return target && target->IsType("Car") ? static_cast<Car*>(target) : nullptr; }

HudViewer FindHudViewer(int player) {
  HudViewer v;
  if (!g_World) return v;
  const char* name = g_World->GetCamName(player);
  Entity* camera = *name ? g_World->FindEntity(name) : nullptr;
  if (!camera) return v;
  // Set before the kind test, so a camera of another kind still reports hasCamera while cam and
  // target stay null.
  v.hasCamera = true;
  if (!camera->IsType("FCam")) return v;
  v.cam = static_cast<FCam*>(camera);
  v.target = v.cam->GetTarget();
  return v;
}

void GetPlayerTargetVarText(int player, char* text, const char* attribute, int size) {
  const HudViewer v = FindHudViewer(player);
  if (!v.target || !v.target->IsType("WithLife") || size <= 0) return;
  int i = 0;
  double d = 0;
  const char* t = nullptr;
  // The order of the tries decides the format: an attribute readable as an int never reaches the
  // float branch, where 99.6 would print as "100".
  if (v.target->GetSetInt(attribute, &i, false))
    snprintf(text, static_cast<size_t>(size), "%d", i);
  else if (v.target->GetSetFloat(attribute, &d, false))
    snprintf(text, static_cast<size_t>(size), "%.0f", d);
  else if (v.target->GetSetString(attribute, &t, false) && t)
    snprintf(text, static_cast<size_t>(size), "%s", t);
}

unsigned HudKinds(const Entity* e) {
  // The kind tests of a class never change: a few classes walk the world,
  // so a short table keyed by the dynamic type remembers their answers.
  struct Known {
    const std::type_info* type;
    unsigned kinds;
  };
  static Known known[16];
  static int count = 0, last = 0;
  // The entity must not be null, since it is dereferenced here to get its dynamic type.
  const std::type_info* type = &typeid(*e);
  // Walks meet runs of one class: the last answer is tried first.
  if (count > 0 && known[last].type == type) return known[last].kinds;
  for (int i = 0; i < count; ++i)
    if (known[i].type == type) return known[last = i].kinds;
  unsigned kinds = 0;
  const std::pair<const char*, HudKind> tests[] = {
      {"Obj", kHudObj}, {"item", kHudItem}, {"WithLife", kHudLife}, {"Car", kHudCar}, {"WalkChar", kHudWalkChar}};
  for (const auto& [name, bit] : tests)
    if (e->IsType(name)) kinds |= bit;
  // Once 16 classes are stored, further ones are not remembered and run the name tests on each
  // call. `last` takes the index before count grows, so it points at the new row.
  if (count < 16) last = count, known[count++] = {type, kinds};
  return kinds;
}

float HudSplitY(float y, int player) {
  if (!gvSplitScreen.value) return y;
  // A y of 100 becomes 50 for player 0 and 290 for player 1.
  return player == 1 ? y * 0.5f + 240 : y * 0.5f;
}

float HudTime(int player) {
  Scorer* scorer = GetScorer(player);
  return scorer ? scorer->time : 0;
}

float HudStep(int player) {
  Scorer* scorer = GetScorer(player);
  return scorer ? scorer->dt : 0;
}

float HudWorldTime() { return g_World ? g_World->Clock().GetTime() : 0; }

int HudPulse(float t) { return std::abs(static_cast<int>(t * 1024) % 511 - 255); }

bool HudNetGame() { return (AppNetFlags() & (kNetClient | kNetServer)) != 0; }

bool HudFrameRect(CSprite2D* sprite, int frame, float rect[4]) {
  if (!SpriteHasFrame(sprite, frame)) {
    rect[0] = rect[1] = rect[2] = rect[3] = 0;
    return false;
  }
  float texMin[2], texMax[2];
  sprite->GetFrameTexCoords(frame, texMin, texMax);
  rect[0] = texMin[0], rect[1] = texMin[1], rect[2] = texMax[0], rect[3] = texMax[1];
  return true;
}

bool HudFrameQuad(CSprite2D* sprite, int frame, float tex[8]) {
  float r[4];
  const bool found = HudFrameRect(sprite, frame, r);
  // When the frame is missing the rectangle is all zeros, so tex is still filled and the caller
  // has to heed the result.
  const float quad[8] = {r[0], r[1], r[2], r[1], r[2], r[3], r[0], r[3]};
  std::copy(quad, quad + 8, tex);
  return found;
}


void DrawHudBrackets(CSprite2D* sprite, int frame, float x, float y, float r) {
  float rect[4];
  if (!HudFrameRect(sprite, frame, rect)) return;
  const float u0 = rect[0], v0 = rect[1], u1 = rect[2], v1 = rect[3];
  const float w = u1 - u0, h = v1 - v0;
  const float quad[8] = {0, 0, w, 0, w, h, 0, h};
  sprite->ScaleX = sprite->ScaleY = 1;
  // The quad starts at (0, 0), so a pivot of half its size centres each copy on its corner point.
  sprite->PivotX = w / 2, sprite->PivotY = h / 2;
  // Upper-left, lower-left, lower-right and upper-right corners, each turned
  // from the upper-right picture.
  const float corners[4][2] = {{x - r, y - r}, {x - r, y + r}, {x + r, y + r}, {x + r, y - r}};
  // Each row lists the texture corners for the quad's upper-left, upper-right, lower-right and
  // lower-left vertices. The last row is the picture unturned; in the others the picture's
  // upper-right corner (u1, v0) moves to the vertex that points away from the centre.
  const float tex[4][8] = {{u1, v0, u1, v1, u0, v1, u0, v0},
                           {u1, v1, u0, v1, u0, v0, u1, v0},
                           {u0, v1, u0, v0, u1, v0, u1, v1},
                           {u0, v0, u1, v0, u1, v1, u0, v1}};
  for (int i = 0; i < 4; ++i) {
    sprite->PosX = corners[i][0], sprite->PosY = corners[i][1];
    HudOut().DrawPrimitive(sprite, quad, tex[i], nullptr, 4, 6);
  }
  // The pivot is cleared for later draws of this sprite, but its scale stays at 1.
  sprite->PivotX = sprite->PivotY = 0;
}

void DrawHudTurnedFrame(CSprite2D* sprite, int frame, float x, float y, float angle) {
  float rect[4];
  if (!HudFrameRect(sprite, frame, rect)) return;
  const float u0 = rect[0], v0 = rect[1], u1 = rect[2], v1 = rect[3];
  const float hw = (u1 - u0) / 2, hh = (v1 - v0) / 2;
  // The corners lie around the origin, so the rotation turns the frame about its own centre and
  // the pivot can stay zero.
  const Vector2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  float quad[8];
  for (int i = 0; i < 4; ++i) {
    const Vector2 p = Rotate2D(corners[i], angle);
    quad[2 * i] = p.x, quad[2 * i + 1] = p.y;
  }
  const float tex[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  sprite->PivotX = sprite->PivotY = 0;
  sprite->PosX = x, sprite->PosY = y;
  HudOut().DrawPrimitive(sprite, quad, tex, nullptr, 4, 6);
}

float HudEdgeArrowAngle(float ex, float ey) {
  // The factor 0.75 brings the half width of 320 to the half height of 240. The top centre (320,
  // 0) gives -2 pi, an unturned arrow; the right edge (640, 240) gives -3/2 pi, the same as a
  // quarter turn.
  return -(std::atan2(0.75f * (ex - 320), ey - 240) + static_cast<float>(M_PI));
}
