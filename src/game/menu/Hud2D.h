#pragma once
#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

class CFont;
class CSprite2D;
class SoundInstance;

// What the HUD instruments ask of the engine: their drawing on the 640 x 480
// virtual screen, the projection of world points, the map's line test and
// their sounds. The game's own forwards every call to the engine and the
// sound system; a test puts a recorder in its place to read what an
// instrument drew and played.
class Hud2D {
public:
  virtual ~Hud2D() = default;

  virtual void DrawFrame(CSprite2D* sprite, int frame, float x, float y);
  virtual void DrawFrameEx(CSprite2D* sprite, int frame, float x, float y, int rotate, int mirror);
  // Positions and texture coordinates are (x, y) pairs.
  virtual void DrawPrimitive(CSprite2D* sprite, const float* positions, const float* texCoords,
                             const D3DCOLOR* colours, int count, int type);
  virtual void DrawBox(CSprite2D* sprite, int cell, float x, float y, float w, float h);
  virtual void DrawStrip(CSprite2D* sprite, int cell, float x, float y, float width, float heightScale);
  virtual void DrawGauge(CSprite2D* sprite, float x, float y, float fill, int options, float slant,
                         const float full[4], const float empty[4], unsigned fullColour, unsigned emptyColour);
  virtual void Print(CFont* font, float x, float y, int align, D3DCOLOR colour, bool shadow, const char* text);
  // The font takes the alignment, colour and effects (it keeps them) and
  // prints with all three.
  virtual void PrintFx(CFont* font, float x, float y, int align, D3DCOLOR colour, int effects, const char* text);
  virtual void SetViewport(float x, float y, float w, float h);
  virtual void ResetViewport();
  // Clears the depth of a rectangle (a mask drawn next writes it anew).
  virtual void ClearDepth(float x, float y, float w, float h);

  // The point on the virtual screen and 1 / w; false when out of view.
  virtual bool Project(const Vector3& point, float* screen, float* scale);
  // The point's direction on the edge of the view.
  virtual void ProjectEdge(const Vector3& point, float* screen);
  // Whether no map geometry lies between the points.
  virtual bool LineClear(const Vector3& from, const Vector3& to);
  // Where the segment meets the map (its end when nothing is hit).
  virtual Vector3 LineHit(const Vector3& from, const Vector3& to);
  // Clears colour and depth of a rectangle to black.
  virtual void ClearRect(float x, float y, float w, float h);

  // A one-shot sound without position; volume in hundredths of a decibel.
  virtual void PlaySound(const char* name, int volume);
  // Keeps a looping sound of that name playing at the volume and pitch
  // (semitones), or stops it. The instance takes the name at its first play.
  virtual void Loop(SoundInstance& sound, const char* name, bool play, int volume, float pitch);
  // A looping sound that starts and stops itself around the audible level,
  // with a pan from -10000 (left) to 10000 (right).
  virtual void LoopPanned(SoundInstance& sound, const char* name, int volume, int pan, float pitch);
};

// The HUD's engine: the game's own unless a test set another.
Hud2D& HudOut();
// Null restores the game's own.
void SetHud2D(Hud2D* hud);
