#pragma once
#include "game/global/GVar.h"
#include "game/world/WorldGVars.h"
#include "game/global/Maths3D.h"
#include "game/menu/ScorerItem.h"

#include <vector>

class CSprite2D;
class Obj;
class WithLife;

extern GVarString gvFileNameMap2D;    // "FileNameMap2D"

// Flags of a radar marker beyond the rim.
enum RadarMarkerFlag {
  RADAR_POINT_OUT = 0x1,  // turned to point out of the circle
  RADAR_KEEP_ANGLE = 0x2, // keeps its own angle
  RADAR_FADE_OUT = 0x4,   // fades with the distance beyond the rim
  RADAR_DOUBLE = 0x8,     // twice the size
  RADAR_HIDE_OUT = 0x10   // not drawn beyond the rim
};

// The circular mini-map of the HUD: the floor map under the player turned
// with the camera and zoomed out with the ship's speed, the sight cones of
// watching characters and the markers of entities, which stay pinned to the
// rim when they lie beyond it.
class RadarScorer : public ScorerItem {
public:
  static constexpr int kIcons = 254;
  static constexpr float kRim = 56.25f;

  RadarScorer();
  ~RadarScorer() override;
  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

  // The radar pixel offset of a world point from the centre (height unused).
  Vector2 WorldToRadar(const Vector3& p) const;
  // -1 below the current floor, 1 above the next one's base, else 0.
  int FloorRelation(float height) const { return Relation(currentFloor_, height); }
  void DrawMarker(const Vector3& w, int inSlot, float angle, int outSlot, int flags, unsigned inColour,
                  unsigned outColour, bool keepAlpha = false);
  // The markers of the entities around the viewer, and the enemy count.
  void DrawMarkers(WithLife* viewer);

  // World units per radar pixel in the last frame.
  float Scale() const { return scale_; }

private:
  int Relation(int floor, float height) const;
  void SetFloor(float height);
  void LoadFloorMaps();
  void DrawMap(Obj* viewer, float camYaw, bool emi);
  void DrawCones(WithLife* viewer);
  void DrawCone(WithLife* e, float heading);
  // Scales an alpha by the floor fade of the height; false when the height
  // is on neither shown floor.
  bool FloorAlpha(float height, unsigned& colour) const;

  CSprite2D* radar_ = nullptr;
  CSprite2D* mask_ = nullptr;
  CSprite2D* icons_ = nullptr;
  CSprite2D* noise_ = nullptr;
  CSprite2D* quad_ = nullptr;
  std::vector<CSprite2D*> floorMaps_;
  int radarIndex_ = 0, maskIndex_ = 0;
  int iconAc_ = 0;
  int iconFrames_[kIcons] = {};
  int currentFloor_ = 0, previousFloor_ = 0;
  float floorFade_ = 0;
  int outAlphaFactor_ = 100;
  float mapScale_ = 512.0f, mapScaleFactor_ = 0.01f;
  float extentX_ = 1, extentZ_ = 1, originX_ = 0, originZ_ = 0;
  // The radar view of this frame.
  float centreX_ = 0, centreZ_ = 0, scale_ = 512.0f, angle_ = 0;
  float cosAngle_ = 1, sinAngle_ = 0;
  bool coneKindLogged_ = false;
};

// The file name of floor i's map from a FileNameMap2D text: at most one "%d"
// ("%%" writes a percent sign); any other conversion is refused (logged) and
// gives "2D/Black.tga".
void RadarMapFileName(const char* format, int floor, char* out, int size);
