#pragma once
#include "game/global/Maths3D.h"

class Nodo3D;
class NodoR;

// A node effect: secondary motion applied to a node's world matrix after its
// animation, built from the node's user properties (section "NodeEffect").
class NodeFX {
public:
  virtual ~NodeFX() = default;
  virtual int Kind() const { return 0; }
  virtual int Apply(Matrix4& world, Nodo3D* nodo, NodoR* nodoR) = 0;

  // The effect that the node's user properties name, or null.
  static NodeFX* Create(Nodo3D* nodo, const char* type);
  // A new effect with the same settings and fresh state, or null.
  static NodeFX* Clone(const NodeFX* effect);
};
