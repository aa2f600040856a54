#pragma once
#include "game/global/Maths3D.h"

class CModelo;
class NodeFX;
class Nodo3D;
class Obj3D;

constexpr unsigned char RNODE_UNIQUE = 0x2;

enum NodoRRotMode { NODOR_ROT_NULO = 0 };

// A rotation given by angles; its quaternion is made on demand.
struct RotSpec {
  Vector3 angles{0, 0, 0};
  Quaternion quat{0, 0, 0, 1};
  int flags = 0x2; // 0x1: quaternion stale; 0x2: identity
  int order = 0;   // 0: quat_from_euler order; else by axes X, Z, Y
  const Quaternion& GetQuat();
};

// A per-instance rotation override of a node (modes 1 to 5 of the node
// transform).
struct NodeRot {
  int mode = NODOR_ROT_NULO;
  RotSpec A, B;
};

// One model instance's view of one scene node: what must differ between
// instances that share the scene.
class NodoR {
public:
  NodoR();
  ~NodoR();
  NodoR(const NodoR&) = delete;
  NodoR& operator=(const NodoR&) = delete;

  // Binds the scene node (a counted reference) and makes the private copies
  // of a camera, a particle system and a node effect (none for LOD models).
  void SetNode(Nodo3D* nodo);
  // The rotation data, made on first use; mode must not be NODOR_ROT_NULO.
  NodeRot* SetNodeRotation(int mode);
  // The private node effect applied to the world matrix: its answer, -1
  // without one.
  int ApplyNodeFX(Matrix4& world);
  // A LOD model's node evaluated through the main model's render node that
  // it stands for: both get the main node's matrices, placed like this one.
  const Matrix4& EvalLODXRef();
  const char* Nombre() const;
  // The rotation angles of the model instance this node belongs to.
  Vector3 ModelAngles() const;

  int Refs = 0;
  unsigned char Flags = 0;
  CModelo* modelo = nullptr;
  NodeRot* nodeRot = nullptr;
  Matrix4 world;
  Matrix4 skin;
  int LastFrame3D = 0;
  const void* EVA = nullptr; // the vertex animation shown this frame
  unsigned short evaCanal = 0, evaFrame = 0;
  Obj3D* obj3D = nullptr;
  NodeFX* nodeFX = nullptr;
  Nodo3D* Nodo = nullptr;
};

// A model's render nodes, one per scene node.
struct TabNodoR {
  int n = 0;
  NodoR* p = nullptr;
};
