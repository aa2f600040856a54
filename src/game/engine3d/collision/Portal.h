#pragma once
#include "game/engine3d/scene/Obj3D.h"
#include "game/global/Maths3D.h"

// A screen rectangle in normalised device coordinates: x and y in -1 .. 1,
// z the depth range.
struct SectorRect {
  Vector3 Min, Max;
};

// An opening between two sectors of a map: a rectangle of width Ancho
// (local X) and height Alto (local Z) centred on its node, whose two sides
// name the nodes of the sectors it joins. Stored in scene blocks as "PORT",
// where the sides are kept as the side nodes' order indices.
class Portal : public ObjBase3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_PORTAL;
  Portal() : ObjBase3D(kClase) {}
  ~Portal() override;

  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  bool LoadObject3D(CArchIO* f, ObjFileCtx* ctx) override;

  // Side 0 or 1 (the low bit of `side`), a counted reference.
  void SetSideNode(int side, Nodo3D* node);
  // Finds the side nodes from the stored order indices when neither is set.
  void ResolveSides();

  void Render(Direct3DDevice8* device, NodoR* nodoR) override;
  // Outlines the rectangle in world space (debug colour 0xRRGGBB).
  void DrawDebug(unsigned colour);

  // The corners in world space and the plane, computed once (portals do not
  // move). False, with the reason logged once, for a rectangle without area:
  // such a portal joins nothing.
  bool CalcPlane();
  float PlaneDistance(const Vector3& point);
  // Distance from the point to the rectangle.
  float DistanceTo(const Vector3& point);
  // Whether the segment passes through the rectangle; `out` gets the point.
  bool SegmentCrosses(const Vector3& from, const Vector3& to, Vector3* out);
  // The screen rectangle of the portal seen through `viewProj` (view times a
  // projection whose near plane is close to the eye); false when it lies
  // wholly behind the near plane or beyond the far plane.
  bool ProjectToScreen(const Matrix4& viewProj, SectorRect* rect);

  float Ancho = 1.0f;
  float Alto = 1.0f;
  Nodo3D* Lado[2] = {nullptr, nullptr};
  int ladoId[2] = {-1, -1};
  unsigned char planeValid = 0; // 1 computed, 2 the rectangle has no plane
  Vector3 corner[4];
  Plane plane{0, 0, 0, 0};

private:
  bool InsideRectangle(const Vector3& pointOnPlane) const;
};
