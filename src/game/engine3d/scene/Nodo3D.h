#pragma once
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/util/Cadena.h"
#include "game/engine3d/util/EngineMath.h"

class AnimNodo;
class CArchINI;
class CEscena;
class Camara;
class Direct3DDevice8;
class GVarInt;
class NodeFX;
class NodoR;
class Obj3D;
struct CanalRender;

// Node flags.
enum NodoFlags : unsigned {
  NODO_ROOT = 0x1,
  NODO_GROUP = 0x2,
  NODO_SELECTED = 0x4,
  NODO_HIDDEN = 0x8,
  NODO_INHERIT_VISIBLE = 0x10,
  NODO_NO_CASTSHADOWS = 0x20,
  NODO_NO_RCVSHADOWS = 0x40,
  NODO_NO_RENDER = 0x80,
  NODO_BOXMODE = 0x100,
  NODO_COLLIDE = 0x1000,
  NODO_NO_COLLIDE = 0x2000,
  NODO_NO_ANIMPOS = 0x10000,
  NODO_NO_TRANS = 0x20000,
  NODO_SLERP2 = 0x40000,
  NODO_EFFECT = 0x80000,
  NODO_BONE = 0x100000,
  NODO_BIP = 0x200000,
  NODO_NO_TABNODOR = 0x400000,
  NODO_RT_LIGHTING = 0x2000000,
  NODO_RT_SHADOWS = 0x4000000,
  NODO_NO_LIGHTMAP = 0x8000000,
  NODO_NO_SECTOR = 0x10000000,
  NODO_AREA_LIGHT = 0x20000000,
  NODO_DUDV_PASS = 0x40000000,
};

extern GVarInt gvR_Nodo3D_Count;

// One node of a scene: a named frame with a rest pose, a parent, at most one
// object, user properties and its current world matrix. A scene keeps its
// nodes in one flat list in which parents come before their children.
class Nodo3D {
public:
  Nodo3D();
  virtual ~Nodo3D();
  Nodo3D(const Nodo3D&) = delete;
  Nodo3D& operator=(const Nodo3D&) = delete;

  bool HasFlag(unsigned bits) const { return (flags & bits) != 0; }
  const char* Name() const { return Nombre.Str(); }

  // Links of the scene's list; each holds a counted reference.
  void SetSig(Nodo3D* nodo);
  void SetAnt(Nodo3D* nodo);
  // Takes the node out of its list (it must be out of its scene first).
  void Unlink();
  // The parent must be null or a node of the same scene.
  void SetParent(Nodo3D* nodo);
  // The parent is the nearest node of that name before this one.
  void SetParentByName(const char* name);
  // Drops one counted reference, deleting the node at 0.
  static void Release(Nodo3D* nodo);

  Nodo3D* buscar_nodo(const char* name, bool includeThis);
  Nodo3D* FindNodeWildcard(const char* pattern, bool includeThis);
  Nodo3D* FindNodeBackwards(const char* name);
  // The first camera named `name` (any camera for null) from this node on.
  Camara* FindCamera(const char* name);

  unsigned clase_obj3D() const;
  void SetObj3D(Obj3D* obj);
  void DeleteObj3D();
  // Replaces a triangle mesh by its device meshes; false for other classes.
  bool ConvertToD3D(unsigned meshFlags);

  // Animation of the model being drawn (through the scene's render context);
  // null or false without one, or for a node that is not animated.
  const CanalRender* ChannelState(int channel) const;
  const AnimNodo* AnimOfChannel(int channel) const;
  bool AnimatedFOV(float* fov) const;
  bool AnimatedVisibility(unsigned char* visibility) const;

  void UpdateTransform(NodoR* nodoR);
  void Render(Direct3DDevice8* device, NodoR* nodoR);
  // The object's box in its own space and, when asked, the matrix that takes
  // it to the world; false for objects without a box.
  bool GetBoundingBox(Matrix4* matrix, BoundingBox* box, bool recalc);

  CCadena Nombre;
  int Refs = 0;
  Nodo3D* sig = nullptr;
  Nodo3D* ant = nullptr;
  Nodo3D* padre = nullptr;
  unsigned flags = 0;
  Vector3 pos{0, 0, 0};
  Quaternion rot{0, 0, 0, 1};
  float visibilidad = 1.0f;
  Obj3D* obj3D = nullptr;
  CEscena* escena = nullptr;
  int iObjeto = -1;
  int iNodeTab = -1;
  int iNodeXRef = -1;
  unsigned animMask = 0;
  unsigned scratch = 0;
  NodeFX* nodeFX = nullptr;
  Matrix4 world;
  Matrix4 bindInverse;
  Quaternion restWorldRot{0, 0, 0, 1};
  Vector3 scale{1, 1, 1};
  CArchINI* UserProp = nullptr;

private:
  bool AnimatedPose(Vector3& p, Quaternion& q) const;
  void ApplyRotationMode(NodoR* nodoR);
  Obj3D* ObjectFor(NodoR* nodoR);
  bool PassesDebugView() const;
};

// A node's name for log lines, "(null)" for a missing node or name.
inline const char* NodeLogName(const Nodo3D* n) { return n && n->Nombre.Get() ? n->Nombre.Get() : "(null)"; }
