#pragma once
#include "game/engine3d/scene/Obj3D.h"
#include "game/engine3d/util/Cadena.h"
#include "game/engine3d/util/ColorIntensity.h"
#include "game/engine3d/util/EngineMath.h"

class AnimM3D;
class CArchINI;
class Direct3DDevice8;
class MallaTri;
struct RenderCtx;

// Engine commands of a scene (CEscena::Command).
enum EscenaCommand { ESC_MERGE_NODES = 0, ESC_TO_D3D = 1, ESC_BLEND_WEIGHTS = 2, ESC_CAMERA_CLIP = 3 };

// One loaded model file: a flat list of nodes (parents first) with their
// objects, the materials its meshes use, its animation data, its INI
// settings and its bounding box. Shared by every model instance that shows
// it through a counted reference; deleted at the last one.
class CEscena {
public:
  CEscena();
  CEscena(const CEscena&) = delete;
  CEscena& operator=(const CEscena&) = delete;

  void AddRef() { ++Refs; }
  // Drops one reference; the scene deletes itself at 0.
  void Release();
  int RefCount() const { return Refs; }
  const char* Name() const { return Nombre.Str(); }

  // Node list.
  void AddNode(Nodo3D* nodo);
  void RemoveNode(Nodo3D* nodo);
  void DeleteAllNodes();
  Nodo3D* FindNode(const char* name);
  Nodo3D* FindNodeByIndex(int iObjeto);
  // The node after `after` (the first node for null) whose object has the
  // class; with class 0 simply the next node.
  Nodo3D* NextNodeOfClass(Nodo3D* after, unsigned clase);
  int CountNodes();
  int CountNodesOfClass(unsigned clase);
  void ResetNodeOrder(unsigned value);

  // Per model instance and frame.
  void TransformNodes(RenderCtx* ctx);
  void RenderNodes(RenderCtx* ctx);
  void TransformAllNodes();
  void CreateDeviceObjects(Direct3DDevice8* device);
  void ReleaseDeviceObjects(Direct3DDevice8* device);

  // Preparation.
  int convertir_a_D3D(unsigned meshFlags);
  // The blend weights of every device mesh, in the rest pose.
  void calcular_pesos();
  // Turns the scene into the map's floor (a node "suelo" holding it); false,
  // with the reason logged, when the floor has no collision.
  bool convertir_a_suelo();
  // Static vertex lighting of every device mesh, from this scene's lights
  // or (withoutScene) from the materials' emissive colours alone.
  void precalc_ilum(bool withoutScene, bool skipRealTime);
  void MergeNodes(bool intoRoot, const char* nameFilter);
  void DeleteEmptyNodes(unsigned clase, bool refs, bool onlyHidden);
  void ApplyScale(const Vector3& s);
  // The scene box in the rest pose, into `box` (replaced with `zeroIfEmpty`,
  // else widened). An empty box is zeroed with `zeroIfEmpty`, else fatal.
  void CalcBBox(BoundingBox* box, bool zeroIfEmpty);
  int Command(int command, int a, int b, int c, int d);

  // The "SCN" block. Save and Load stop the program on a failure, as the
  // engine does for its caches; Write and Read answer false instead (Read
  // keeps the failed check, BlockRead.h) and leave a scene to delete.
  void Save(CArchIO* f, bool animFile);
  void Load(CArchIO* f, bool animFile);
  bool Write(CArchIO* f, bool animFile);
  bool Read(CArchIO* f, bool animFile);

  CCadena Nombre;
  int Refs = 0;
  Nodo3D* primero = nullptr; // first node; the link holds a reference
  RenderCtx* rc = nullptr;
  ColorIntensity ambient{11, 11, 11, 0, 1.0f};
  ColorIntensity background{0, 0, 0, 0, 1.0f};
  BoundingBox bbox{{0, 0, 0}, {0, 0, 0}};
  AnimM3D* animM3D = nullptr;
  CCadena rootNodeName;
  CCadena MainLOD;
  float UmbralUnirVert = -1.0f;
  CArchINI* FileINI = nullptr;
  CArchINI* particleINI = nullptr;
  MallaTri* CollideMesh = nullptr;
  TablaMaterial TabMaterial;
  unsigned char ReadFromSM3 = 0;

private:
  ~CEscena();
  void SetFirst(Nodo3D* nodo);
  void DrawNodes(bool late);
  void ReleaseMaterials();
  void WriteMaterials(CArchIO* f);
  bool ReadMaterials(CArchIO* f);
  bool ReadNode(CArchIO* f);
};

// Links of the scene's list that point at the node: a node whose references
// are all such links is held by nothing else.
int ListLinks(const CEscena* scene, const Nodo3D* n);
