#pragma once
#include "game/engine3d/engine/Obj3D.h"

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

  float Ancho = 1.0f;
  float Alto = 1.0f;
  Nodo3D* Lado[2] = {nullptr, nullptr};
  int ladoId[2] = {-1, -1};
  unsigned char planeValid = 0;
};
