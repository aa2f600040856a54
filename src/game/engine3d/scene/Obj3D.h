#pragma once
#include "platform/device/D3DTypes.h"

class CArchIO;
class CMaterial;
class Direct3DDevice8;
class Nodo3D;
class NodoR;

// Class ids of scene objects: the high byte is the family, the low 24 bits
// one bit per class, so that sets of classes test with one mask. Their
// display names are obj3d_type_name's.
enum ClaseObj3D : unsigned {
  CLASE_OBJ3D_NOVALIDA = 0x00000000u,
  CLASE_OBJ3D_MALLATRI = 0xA1000001u,
  CLASE_OBJ3D_MALLAD3D = 0xA1000002u,
  CLASE_OBJ3D_CAMARA = 0xA2000004u,
  CLASE_OBJ3D_LUZ = 0xA3000008u,
  CLASE_OBJ3D_SUELO = 0xA4000010u,
  CLASE_OBJ3D_SISTPART = 0xA5000020u,
  CLASE_OBJ3D_GRAFICO3D = 0xA6000040u,
  CLASE_OBJ3D_FLARE = 0xA6000080u,
  CLASE_OBJ3D_PORTAL = 0xA7000100u,
};
// Particle systems, 3D sprites and flares: drawn after every other node.
constexpr unsigned CLASE_OBJ3D_LATE_BITS = 0xE0;
constexpr unsigned CLASE_OBJ3D_BITS = 0x00FFFFFF;

// A scene's materials; meshes store their material as an index into it.
struct TablaMaterial {
  int n = 0;
  CMaterial** p = nullptr;
  // The first index of the material, or -1.
  int IndexOf(const CMaterial* material) const;
};

// What an object's block reader and writer get from the scene.
struct ObjFileCtx {
  TablaMaterial* TabMaterial = nullptr;
  Nodo3D* Nodo = nullptr;
};

// What hangs off a scene node: a mesh, camera, light, floor, particle
// system, sprite, flare or portal. The class id stands in for run-time type
// information: code checks it before treating an object as its class.
class Obj3D {
public:
  virtual ~Obj3D() = default;
  Obj3D(const Obj3D&) = delete;
  Obj3D& operator=(const Obj3D&) = delete;

  virtual void Update(NodoR* nodoR) = 0;
  virtual void Render(Direct3DDevice8* device, NodoR* nodoR) = 0;
  virtual HRESULT CreateDeviceObjects(Direct3DDevice8* device) = 0;
  virtual void ReleaseDeviceObjects(Direct3DDevice8* device) = 0;
  // An object's own block; false for classes that cannot be stored.
  virtual bool SaveObject3D(CArchIO*, ObjFileCtx*) { return false; }
  // Reads the block (BlockRead.h: the first failed check is kept) and
  // answers whether it was whole.
  virtual bool LoadObject3D(CArchIO*, ObjFileCtx*) { return false; }

  unsigned obtClase() const { return clase_; }

protected:
  explicit Obj3D(unsigned clase) : clase_(clase) {}

private:
  unsigned clase_;
};

// An object that keeps its own counted reference to its node; its device and
// per-frame operations do nothing unless the class gives them.
class ObjBase3D : public Obj3D {
public:
  ~ObjBase3D() override { SetNode(nullptr); }
  void Update(NodoR*) override {}
  void Render(Direct3DDevice8*, NodoR*) override {}
  HRESULT CreateDeviceObjects(Direct3DDevice8*) override { return 0; }
  void ReleaseDeviceObjects(Direct3DDevice8*) override {}

  // Takes a reference on `node` and drops the one on the node held, which
  // someone else must still hold.
  void SetNode(Nodo3D* node);
  Nodo3D* nodo = nullptr;

protected:
  explicit ObjBase3D(unsigned clase) : Obj3D(clase) {}
};

// Moves a counted node reference from `*held` to `node`: the new node's count
// rises first, the old one must be held elsewhere too ("check" names the
// fatal check), falls, and the old node is deleted at 0.
void move_node_ref(Nodo3D** held, Nodo3D* node, const char* check);

// A new empty object of a class that a scene block can hold, or null for
// every other id (particle systems have no object of their own there).
Obj3D* obj3D_from_class(unsigned clase);

// The object as `T` after the test of its class id (engine check "devNULL").
[[noreturn]] void obj3D_cast_failed();
template <class T>
T* obj3D_cast(Obj3D* obj) {
  if (!obj || obj->obtClase() != T::kClase) obj3D_cast_failed();
  return static_cast<T*>(obj);
}
