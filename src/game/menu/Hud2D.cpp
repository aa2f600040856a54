/*
 * Passes the HUD's drawing, projection, line tests and sounds on to the engine, so that HUD items
 * work through one object. They reach it through HudOut, and SetHud2D can put another in its
 * place. Most calls are passed straight through; the rest add the checks and defaults that callers
 * rely on, such as skipping absent frames and fonts, or giving a line that hits nothing its far
 * end.
 */
#include "game/menu/Hud2D.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/screen/Font.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/menu/SpriteDrawing.h"
#include "game/sound/SoundInstance.h"

#include <cstring>

void Hud2D::DrawFrame(CSprite2D* sprite, int frame, float x, float y) {
  // A frame the sheet does not have is skipped without a word.
  if (SpriteHasFrame(sprite, frame)) sprite->DrawFrame(frame, x, y);
}

void Hud2D::DrawFrameEx(CSprite2D* sprite, int frame, float x, float y, int rotate, int mirror) {
  DrawSheetFrame(sprite, frame, x, y, rotate, mirror);
}

void Hud2D::DrawPrimitive(CSprite2D* sprite, const float* positions, const float* texCoords,
                          const D3DCOLOR* colours, int count, int type) {
  sprite->DrawPrimitive(positions, texCoords, colours, count, type);
}

void Hud2D::DrawBox(CSprite2D* sprite, int cell, float x, float y, float w, float h) {
  DrawSpriteBox(sprite, cell, x, y, w, h);
}

void Hud2D::DrawStrip(CSprite2D* sprite, int cell, float x, float y, float width, float heightScale) {
  DrawSpriteStrip(sprite, cell, x, y, width, heightScale);
}

void Hud2D::DrawGauge(CSprite2D* sprite, float x, float y, float fill, int options, float slant, const float full[4],
                      const float empty[4], unsigned fullColour, unsigned emptyColour) {
  DrawSpriteGauge(sprite, x, y, fill, options, slant, full, empty, fullColour, emptyColour);
}

void Hud2D::Print(CFont* font, float x, float y, int align, D3DCOLOR colour, bool shadow, const char* text) {
  if (!font) return;
  if (shadow)
    font->PrintAlignedColorShadow(x, y, align, colour, "%s", text);
  else
    font->PrintAlignedColor(x, y, align, colour, "%s", text);
}

void Hud2D::PrintFx(CFont* font, float x, float y, int align, D3DCOLOR colour, int effects, const char* text) {
  if (!font) return;
  // These settings are written to the font itself and remain there after the call.
  font->Align = align;
  font->Color = colour;
  font->Effects = effects;
  font->PrintEx(x, y, FONT_USE_ALIGN | FONT_USE_COLOR | FONT_USE_EFFECTS, "%s", text);
}

void Hud2D::SetViewport(float x, float y, float w, float h) { SetViewport2D(x, y, w, h); }
void Hud2D::ResetViewport() { ResetViewport2D(); }
void Hud2D::ClearDepth(float x, float y, float w, float h) { ClearRect2D(x, y, w, h, false, 0); }

bool Hud2D::Project(const Vector3& point, float* screen, float* scale) { return WorldToScreen(point, screen, scale); }
void Hud2D::ProjectEdge(const Vector3& point, float* screen) { WorldToScreenEdge(point, screen); }

bool Hud2D::LineClear(const Vector3& from, const Vector3& to) { return !WorldLineTest(&from, &to, nullptr, nullptr); }

// Callers get a usable point in every case: on a miss it is the far end, set again in case the
// test wrote to hit. Nearness in the wind item depends on this to get 0 when nothing is in the
// way.
Vector3 Hud2D::LineHit(const Vector3& from, const Vector3& to) {
  Vector3 hit = to;
  if (!WorldLineTest(&from, &to, &hit, nullptr)) hit = to;
  return hit;
}

void Hud2D::ClearRect(float x, float y, float w, float h) { ClearRect2D(x, y, w, h, true, 0); }

void Hud2D::PlaySound(const char* name, int volume) {
  if (SoundSys && name && *name) SoundSys->PlayVolPan(name, volume, 0);
}

// Made to be called every frame with the current wish: play = false stops the sound, otherwise it
// is kept going with a pan of 0.
void Hud2D::Loop(SoundInstance& sound, const char* name, bool play, int volume, float pitch) {
  if (!play) {
    sound.Stop();
    return;
  }
  LoopPanned(sound, name, volume, 0, pitch);
}

void Hud2D::LoopPanned(SoundInstance& sound, const char* name, int volume, int pan, float pitch) {
  if (!SoundSys) return;
  // The name and loop flag are set only when the sample changes; volume, pan and pitch are
  // refreshed on every call.
  if (strcmp(sound.GetName(), name) != 0) {
    sound.SetName(name, kSoundNameOnly);
    sound.params.loop = true;
  }
  sound.params.volume = volume;
  sound.params.pan = pan;
  // The rate starts from 1 on each call, so a pitch of 0 brings the sound back to its plain rate
  // without ApplyPitch.
  sound.params.frequency = 1.0f;
  if (pitch != 0) sound.params.ApplyPitch(pitch);
  sound.Update();
}

namespace {
Hud2D g_engineHud;
Hud2D* g_hud = &g_engineHud;
} // namespace

Hud2D& HudOut() { return *g_hud; }
// Null brings back the engine's own object, so HudOut has one to return either way. The object
// passed in is not deleted here and has to outlive its use.
void SetHud2D(Hud2D* hud) { g_hud = hud ? hud : &g_engineHud; }
