#pragma once

// The trail handle: one ribbon trail owned by game code, its points and
// settings forwarded to the engine's trail; and the Bezier helpers effects
// lay trails along.

#include "game/global/Maths3D.h"

#include <cstdint>

class CTrailSys;

class CEngTrails {
 public:
  CEngTrails();
  ~CEngTrails();
  CEngTrails(const CEngTrails&) = delete;
  CEngTrails& operator=(const CEngTrails&) = delete;

  // Capacity 1 to 31, allocated once; the current capacity again only shows
  // all of it and clears the points.
  void SetSegments(int capacity);
  void SetVisibleSegments(int n);
  int GetSegments() const;
  // 0 ribbon, 1 fan, 2 crossed ribbon, 3 separate quads; others draw nothing.
  void SetDrawMode(int mode);
  void SetTransparency(int value);
  int GetTransparency() const;
  void SetFade(bool on);
  void SetPremultAlpha(bool on);
  void SetSmooth(bool on);
  void SetColor(uint32_t color);
  void SetPointWidth(float width);
  void SetWidth(float tail, float head);
  void SetTexture(int slot);
  void SetTexOffset(float u, float v);
  void SetTexScale(float u, float v);
  void SetTexRepeat(float repeat, float second);
  void SetFacing(float x, float y, float z, int mode);
  void AddPoint(const Vector3& p);
  void AddPointColor(const Vector3& p, uint32_t color);
  void AddPointFull(const Vector3& p, float width, uint32_t color);
  void SetHeadPos(const Vector3& p);
  void SetHeadPosColor(const Vector3& p, uint32_t color);
  void SetHeadValues(const Vector3* position, const float* width, const uint32_t* color);
  void SetPoint(int back, const Vector3* position, const float* width, const uint32_t* color);
  // SetPoint of the colour alone: what a trail fading in changes every frame.
  void SetPointColor(int back, uint32_t color);
  // Drops the oldest point; the last one going deactivates the trail.
  void RemoveTail();
  // Inactive, no points.
  void Reset();
  // No points, still active.
  void Clear();
  bool IsActive() const;
  void CopyFrom(const CEngTrails* from);

  // The n control points weighted by the binomial coefficients C(n-1, i).
  static void BezierPrepare(int n, const Vector3* control, Vector3* weighted);
  // The point of the curve at t in [0, 1].
  static void BezierPoint(int n, const Vector3* weighted, Vector3* out, float t);

  CTrailSys* trailsys = nullptr;
};
