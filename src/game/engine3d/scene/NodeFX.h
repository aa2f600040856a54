#pragma once
#include "game/global/Maths3D.h"

class GVarFloat;
class GVarInt;
class Nodo3D;
class NodoR;

// A node effect: secondary motion applied to a node's world matrix after its
// animation, built from the node's user properties (section "NodeEffect").
// Every model instance applies its own copy, which keeps its own state.
class NodeFX {
public:
  enum Kind { kBase = 0, kWheel = 1, kSpring = 2 };
  virtual ~NodeFX() = default;
  virtual int Kind() const { return kBase; }
  virtual int Apply(Matrix4& world, Nodo3D* nodo, NodoR* nodoR) = 0;

  // The effect `type` names (null: the node's [NodeEffect] Type), or null.
  static NodeFX* Create(Nodo3D* nodo, const char* type);
  // A new effect with the same settings and fresh state, or null.
  static NodeFX* Clone(const NodeFX* effect);
};

// A wheel turned by the distance its node travels ("Wheel") or spinning
// steadily ("Roll"), with an optional wobble of its position.
class CNodeFX_Wheel : public NodeFX {
public:
  enum Type { kTypeWheel = 1, kTypeRoll = 2 };
  CNodeFX_Wheel(Nodo3D* nodo, int type);
  CNodeFX_Wheel(const CNodeFX_Wheel& other);
  int Kind() const override { return kWheel; }
  int Apply(Matrix4& world, Nodo3D* nodo, NodoR* nodoR) override;
  void Reset();

  float radius = 1.0f;
  Vector3 rotationAxes{1, 1, 1};
  Vector3 translationAxes{1, 1, 1};
  Vector3 roll{0, 0, 0};
  Vector3 noiseVel{0, 0, 0};
  Vector3 noiseAmt{0, 0, 0};
  unsigned noiseBase = 0;
};

// A point that lags behind its animated place, overshoots and swings around
// the parent, stepped at a fixed period: "Spring", "Cloth" and "Hair".
class CNodeFX_Spring : public NodeFX {
public:
  CNodeFX_Spring(Nodo3D* nodo, int type);
  CNodeFX_Spring(const CNodeFX_Spring& other);
  int Kind() const override { return kSpring; }
  int Apply(Matrix4& world, Nodo3D* nodo, NodoR* nodoR) override;

  Vector3 prevPoint{0, 0, 0};
  Vector3 nextPoint{0, 0, 0};
  unsigned PrevMSec = 0;
  unsigned NextMSec = 0;
  Vector3 velocity{0, 0, 0};
  float damping = 0, spring = 0, torsion = 0;
};

extern GVarFloat gvNodeFXWheelRadius, gvNodeFXWheelSlide, gvNodeFXSpringCoef1, gvNodeFXSpringCoef2,
    gvNodeFXSpringRot, gvNodeFXSpringRotX, gvNodeFXSpringMidP;
extern GVarInt gvNodeFXSpringMSec, gvNodeFXSpringDebug;
