// The block "SCN" of a scene: settings, materials, node records with their
// objects, and the animation data.
#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/NodeFX.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/global/Check.h"

#include <cstring>

namespace {

constexpr char kSceneBlockId[] = "SCN";
constexpr int kSceneBlockVersion = 1;
// Adds up to 47 floats: position, rotation, visibility, two matrices, rest world rotation and
// scale. NodeFloats and SetNodeFloats must fill and take exactly this many, in the same order,
// since the total fixes the size of each record in the file.
constexpr int kNodeFloats = 3 + 4 + 1 + 16 + 16 + 4 + 3;

void WriteColor(CArchIO* f, const ColorIntensity& c) {
  const unsigned char bytes[4] = {c.r, c.g, c.b, c.a};
  f->escr(bytes, 4);
  f->escr(&c.intensity, sizeof c.intensity);
}

bool ReadColor(CArchIO* f, ColorIntensity* c) {
  unsigned char bytes[4];
  if (!blk_bytes(f, bytes, 4) || !blk_floats(f, &c->intensity, 1)) return false;
  c->r = bytes[0];
  c->g = bytes[1];
  c->b = bytes[2];
  c->a = bytes[3];
  return true;
}

// The pointer is taken by reference and moves past the 16 floats, so successive calls line up
// without index arithmetic.
void PutMatrix(float*& out, const Matrix4& m) {
  std::memcpy(out, m.m, sizeof m.m);
  out += 16;
}

void TakeMatrix(const float*& in, Matrix4& m) {
  std::memcpy(m.m, in, sizeof m.m);
  in += 16;
}

// The floats of a node record: rest pose, visibility, matrices, scale.
void NodeFloats(const Nodo3D* n, float* out) {
  const float head[8] = {n->pos.x, n->pos.y, n->pos.z, n->rot.x, n->rot.y, n->rot.z, n->rot.w, n->visibilidad};
  std::memcpy(out, head, sizeof head);
  out += 8;
  PutMatrix(out, n->world);
  PutMatrix(out, n->bindInverse);
  const float tail[7] = {n->restWorldRot.x, n->restWorldRot.y, n->restWorldRot.z, n->restWorldRot.w,
                         n->scale.x,        n->scale.y,        n->scale.z};
  std::memcpy(out, tail, sizeof tail);
}

void SetNodeFloats(Nodo3D* n, const float* in) {
  n->pos.Set(in[0], in[1], in[2]);
  n->rot = {in[3], in[4], in[5], in[6]};
  n->visibilidad = in[7];
  in += 8;
  TakeMatrix(in, n->world);
  TakeMatrix(in, n->bindInverse);
  n->restWorldRot = {in[0], in[1], in[2], in[3]};
  n->scale.Set(in[4], in[5], in[6]);
}

// A string that may be absent: "no string" reads back as null.
bool ReadName(CArchIO* f, CCadena* out, int size) {
  char buffer[MAX_RUTA];
  bool isNull = true;
  // size is the limit passed to the block reader and must not exceed MAX_RUTA, the length of the
  // local buffer.
  if (!blk_string(f, buffer, size, &isNull)) return false;
  out->Set(isNull ? nullptr : buffer);
  return true;
}

} // namespace

// Writes the fields in exactly the order Read takes them, so a change here needs the same change
// there and a new kSceneBlockVersion. An animation file must hold the animation alone, which the
// checks enforce before anything is written. False means a failed write or an object that cannot
// be stored.
bool CEscena::Write(CArchIO* f, bool animFile) {
  if (animFile) {
    Check(animM3D);
    Check(!FileINI);
    Check(!primero);
    Check(!TabMaterial.n);
  }
  Check(!CollideMesh);
  f->escr_ini_bloque(kSceneBlockId);
  f->escr_int(kSceneBlockVersion);
  f->escr_cadena(MainLOD.Get());
  f->escr_cadena(rootNodeName.Get());
  save_ini_block(f, FileINI);
  WriteColor(f, ambient);
  WriteColor(f, background);
  const float box[6] = {bbox.min.x, bbox.min.y, bbox.min.z, bbox.max.x, bbox.max.y, bbox.max.z};
  f->escr(box, sizeof box);
  f->escr(&UmbralUnirVert, sizeof UmbralUnirVert);
  save_ini_block(f, particleINI);
  WriteMaterials(f);
  // A fixed marker ahead of the node list; Read insists on finding 1 here, which catches a reader
  // that has lost its place in the materials.
  f->escr_int(1);
  f->escr_int(CountNodes());
  for (Nodo3D* n = primero; n; n = n->sig) {
    f->escr_int(n->iObjeto);
    f->escr_int(n->iNodeTab);
    f->escr_int(n->iNodeXRef);
    f->escr_int(static_cast<int>(n->flags));
    f->escr_int(static_cast<int>(n->animMask));
    f->escr_cadena(n->Nombre.Get());
    // The parent is stored by name rather than by number, and a root node writes no string.
    f->escr_cadena(n->padre ? n->padre->Nombre.Get() : nullptr);
    float values[kNodeFloats];
    NodeFloats(n, values);
    f->escr(values, sizeof values);
    save_ini_block(f, n->UserProp);
    f->escr_int(n->obj3D ? 1 : 0);
    if (n->obj3D) {
      f->escr_int(static_cast<int>(n->obj3D->obtClase()));
      ObjFileCtx ctx{&TabMaterial, n};
      // Leaves with the block still open and f->error possibly unset, so the caller has to discard
      // the file, as the cache's Save does.
      if (!n->obj3D->SaveObject3D(f, &ctx)) return false;
    }
  }
  f->escr_int(animM3D ? 1 : 0);
  if (animM3D) animM3D->Write(f);
  f->escr_fin_bloque(kSceneBlockId);
  return !f->error;
}

void CEscena::Save(CArchIO* f, bool animFile) {
  if (Write(f, animFile)) return;
  // Write returns one false for two causes, and f->error tells them apart: a failed write ends
  // here, while an object that could not be stored reaches the check below.
  if (f->error) FatalError("CArchIO: cannot write the scene: %s", Name());
  CheckFailed("nodo->obj3D->SaveObject3D( f, &ctx )", __FILE__, __TIMESTAMP__, __LINE__);
}

bool CEscena::ReadNode(CArchIO* f) {
  Nodo3D* n = new Nodo3D;
  // The node joins the scene before any of it is read, so a failure further on leaves it owned by
  // the scene instead of lost.
  AddNode(n);
  int ints[5];
  for (int& v : ints)
    if (!blk_int(f, &v)) return false;
  n->iObjeto = ints[0];
  n->iNodeTab = ints[1];
  n->iNodeXRef = ints[2];
  n->flags = static_cast<unsigned>(ints[3]);
  n->animMask = static_cast<unsigned>(ints[4]);
  CCadena parent;
  if (!ReadName(f, &n->Nombre, 256) || !ReadName(f, &parent, 256)) return false;
  if (parent.Get() && *parent.Get()) n->SetParentByName(parent.Get());
  float values[kNodeFloats];
  if (!blk_floats(f, values, kNodeFloats)) return false;
  SetNodeFloats(n, values);
  if (!blk_ini(f, &n->UserProp)) return false;
  // Flags, cross reference and UserProp must all have been read by now, since together they decide
  // whether the node gets an effect. A node whose iNodeXRef is not -1 gets none.
  if (n->HasFlag(NODO_EFFECT) && n->iNodeXRef == -1 && n->UserProp) {
    char type[64] = "";
    n->nodeFX = NodeFX::Create(n, n->UserProp->ReadString("NodeEffect", "Type", type, sizeof type, nullptr));
  }
  int hasObject = 0, clase = 0;
  if (!blk_int(f, &hasObject)) return false;
  if (!hasObject) return true;
  if (!blk_int(f, &clase)) return false;
  // No object is created for a particle system here; its node only has to carry a Particles
  // section. Load_SM3 calls m3d_particle_systems once the scene is read, unless lee_M3D_MainLOD is
  // set.
  if (static_cast<unsigned>(clase) == CLASE_OBJ3D_SISTPART) {
    BLOCK_CHECK(f, n->UserProp && n->UserProp->FindSection("Particles", 1),
                "nodo->UserProp->FindSection( \"Particles\" )");
    return true;
  }
  Obj3D* obj = obj3D_from_class(static_cast<unsigned>(clase));
  BLOCK_CHECK(f, obj, "0");
  // The object is attached before it loads, so a failed load leaves it with its node. The
  // materials it refers to were read before the nodes.
  n->SetObj3D(obj);
  ObjFileCtx ctx{&TabMaterial, n};
  if (obj->LoadObject3D(f, &ctx)) return true;
  return block_read_fail(f, kBlockFatalCheck, "nodo->obj3D->LoadObject3D( f, &ctx )", __FILE__, __LINE__);
}

bool CEscena::Read(CArchIO* f, bool animFile) {
  // Nodes are appended, so the scene must start out empty. On false it may be partly filled and
  // should be dropped by the caller.
  Check(!primero);
  int end = 0, version = 0, marker = 0, count = 0, hasAnim = 0;
  if (!blk_begin(f, kSceneBlockId, &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kSceneBlockVersion, "f->lee_int() == 1");
  if (!ReadName(f, &MainLOD, MAX_RUTA) || !ReadName(f, &rootNodeName, MAX_RUTA) || !blk_ini(f, &FileINI))
    return false;
  Check(!CollideMesh);
  float box[6];
  if (!ReadColor(f, &ambient) || !ReadColor(f, &background) || !blk_floats(f, box, 6) ||
      !blk_floats(f, &UmbralUnirVert, 1) || !blk_ini(f, &particleINI) || !ReadMaterials(f) || !blk_int(f, &marker))
    return false;
  bbox = {{box[0], box[1], box[2]}, {box[3], box[4], box[5]}};
  BLOCK_CHECK(f, marker == 1, "f->lee_int() == TRUE");
  if (!blk_int(f, &count)) return false;
  for (int i = 0; i < count; ++i)
    if (!ReadNode(f)) return false;
  if (!blk_int(f, &hasAnim)) return false;
  if (hasAnim) {
    // A scene holds one animation at most; an existing one would be overwritten and lost.
    BLOCK_CHECK(f, !animM3D, "!AnimM3D");
    animM3D = new AnimM3D;
    // Named as the reader of the source names it (the file's name without
    // its extension): models find their animations by that name.
    char name[MAX_RUTA];
    animM3D->Nombre.Set(path_extract(name, Name(), PATH_NAME));
    if (!animM3D->Read(f)) return false;
  }
  // An animation file without animation data is refused, while a model may come with or without
  // it.
  BLOCK_CHECK(f, animM3D || !animFile, "AnimM3D || !bAnimfile");
  return blk_end(f, kSceneBlockId, end);
}

void CEscena::Load(CArchIO* f, bool animFile) {
  // Clears the state of an earlier read first, so that block_read_stop reports on this one.
  block_read_clear();
  if (!Read(f, animFile)) block_read_stop();
}
