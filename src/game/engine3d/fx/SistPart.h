#pragma once
#include "game/engine3d/scene/Obj3D.h"

class CArchINI;

// A particle system on a model node, of a type named in the node's user
// properties (section "Particles") and defined in the particle definitions.
// Stored in scene blocks as nothing: the node's section rebuilds it.
class SistPart : public ObjBase3D {
public:
  static constexpr unsigned kClase = CLASE_OBJ3D_SISTPART;
  SistPart(Nodo3D* node, const char* type, float scale, float alpha, CArchINI* definitions);
  // A model instance's own copy: the same type and settings on the same node.
  SistPart(const SistPart& other) : SistPart(other.nodo, other.type, other.scale, other.alpha, other.definitions) {}

  // Writes nothing: the node's section is the system's record.
  bool SaveObject3D(CArchIO* f, ObjFileCtx* ctx) override;
  // Draws a system taken from the frame's object queue.
  static void RenderQueued(SistPart* system, NodoR* nodoR);

  char type[32] = "";
  float scale = 1.0f;
  float alpha = 1.0f;
  CArchINI* definitions = nullptr; // not owned; null: the engine's definitions
};

// The system the node's "Particles" section describes (Type, Scale, Alpha),
// or null without a Type. `definitions` count only when they hold lines.
SistPart* create_sistpart_from_node(Nodo3D* node, CArchINI* definitions);
