#pragma once
#include "game/engine3d/collision/SectorRef.h"
#include "game/engine3d/scene/Obj3D.h"
#include "game/global/Maths3D.h"

class CFrameCounter;
class GVarInt;

extern GVarInt gvR_SpriteSector;

// A 3D sprite: a textured rectangle at a point of a scene, turned towards
// the camera, drawn with a material shared through the engine's material
// list. Stored in scene blocks as "SPR3".
class Grafico3D : public Obj3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_GRAFICO3D;
  Grafico3D() : Obj3D(kClase) {}
  ~Grafico3D() override;

  void Update(NodoR*) override {}
  void Render(Direct3DDevice8*, NodoR*) override { Render(false); }
  HRESULT CreateDeviceObjects(Direct3DDevice8*) override { return 0; }
  void ReleaseDeviceObjects(Direct3DDevice8*) override {}
  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  bool LoadObject3D(CArchIO* f, ObjFileCtx* ctx) override;

  // Drawn at its node's place unless it fails the sector test (`skipTest`
  // draws it anyway).
  void Render(bool skipTest);
  // With `R_SpriteSector` on, whether the portals let a sphere of half the
  // sprite's larger side be seen at its place (2 and 3 also show its sector
  // and name there); always true with it off.
  bool PassesSectorTest();
  // The camera-facing quad.
  void Draw();

  void SetNode(Nodo3D* node);
  // The sprite's material: the image (slot 0) and opacity image (slot 1),
  // blends and opacity byte, unlit, without depth writes, unfiltered and
  // clamped; an equal material of the list is shared. An animated image
  // animates on the sprite's own clock.
  void SetMaterial(const char* image, const char* opacity, int orig, int dest, unsigned char alpha);

  Vector3 position{0, 0, 0};
  float width = 1.0f;
  float height = 1.0f;
  Nodo3D* nodo = nullptr;
  CMaterial* Mat = nullptr;
  CFrameCounter* frameCounter = nullptr;
  SectorRef sectorRef;
};
