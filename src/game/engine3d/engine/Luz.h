#pragma once
#include "game/engine3d/engine/Obj3D.h"
#include "game/global/Maths3D.h"

// Light kinds.
enum LuzKind { LUZ_OMNI = 5000, LUZ_FOCO = 5001, LUZ_DIREC = 5002 };

// A light on a scene node: an omni light, a spot or a directional light,
// with its colour, intensity, attenuation range and cone. Stored in scene
// blocks as "LUZ". What it does on the device each frame belongs to the
// renderer's light choice.
class Luz : public Obj3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_LUZ;
  Luz() : Obj3D(kClase) {}
  ~Luz() override;

  void Update(NodoR*) override {}
  void Render(Direct3DDevice8*, NodoR*) override {}
  HRESULT CreateDeviceObjects(Direct3DDevice8*) override { return 0; }
  void ReleaseDeviceObjects(Direct3DDevice8*) override {}
  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  bool LoadObject3D(CArchIO* f, ObjFileCtx* ctx) override;

  void SetNode(Nodo3D* node);
  void SetTarget(Nodo3D* node);
  // Answers the previous state.
  bool SetActive(bool on);

  int kind = LUZ_DIREC;
  unsigned char shadow = 0;
  Vector3 position{0, 0, 0};
  Vector3 direction{0, -1, 0};
  unsigned char color[4] = {255, 255, 255, 0};
  float intensity = 1.0f;
  float attenStart = 0.0f;
  float attenEnd = 0.0f; // 0: unlimited range
  float hotspot = 43.0f;
  float falloff = 45.0f;
  float multiplier = 1.0f;
  float radiosityCoef = 1.0f;
  unsigned char ena_D3D = 0;
  unsigned char activa = 1;
  int sector = -1;
  Nodo3D* nodo = nullptr;
  Nodo3D* nodo_objetivo = nullptr;
};
