#pragma once
#include "game/engine3d/scene/Obj3D.h"
#include "game/global/Maths3D.h"

// Kinds of camera: the angles follow the target point, or are set directly.
enum CamaraKind { CAMARA_TARGET = 1123, CAMARA_FREE = 1124 };

// A camera: position, angles or a target point, clipping distances, a field
// of view and two aspect factors, from which it builds its view and
// projection matrices. On a scene node it follows the node's animation.
class Camara : public Obj3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_CAMARA;
  Camara() : Obj3D(kClase) {}
  // Shares the nodes of `other` and copies its settings; eye and axes start at zero.
  explicit Camara(const Camara& other);
  ~Camara() override;

  void Update(NodoR* nodoR) override;
  void Render(Direct3DDevice8*, NodoR*) override {}
  HRESULT CreateDeviceObjects(Direct3DDevice8*) override { return 0; }
  void ReleaseDeviceObjects(Direct3DDevice8*) override {}
  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  bool LoadObject3D(CArchIO* f, ObjFileCtx* ctx) override;

  void SetNode(Nodo3D* node);
  void SetTargetNode(Nodo3D* node);
  void UpdateAxes();
  void AimAtTarget();
  void MoveForward(float distance);
  // Moves the position along the right axis by a and along the up axis by b.
  void Strafe(float a, float b);
  void BuildView(Matrix4& out);
  // False (and `out` untouched) for a degenerate clipping range or field of view.
  bool BuildProjection(Matrix4& out) const;
  Matrix4 GetViewMatrix();
  // The projection; identity when the camera cannot make one.
  Matrix4 GetProjMatrix() const;

  Vector3 angles{0, 0, 0};
  Vector3 position{0, 0, 0};
  Vector3 target{0, 0, 0};
  float nearClip = 1.0f;
  float farClip = 1000.0f;
  float nearRange = 0.0f;
  float farRange = 1000.0f;
  float fov = 0.7853982f;
  float aspect1 = 4.0f / 3.0f;
  float aspect2 = 4.0f / 3.0f;
  int kind = CAMARA_TARGET;
  Vector3 eye{0, 0, 0};
  Vector3 forward{0, 0, 0};
  Vector3 up{0, 0, 0};
  Nodo3D* nodo = nullptr;
  Nodo3D* nodo_objetivo = nullptr;

private:
  bool ReadBlock(CArchIO* f);
};
