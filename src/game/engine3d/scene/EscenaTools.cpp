// Preparation of a scene after loading: conversion to device meshes, merging
// of meshes, removal of empty nodes, scaling, the bounding box and the
// engine's scene commands.
#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Grafico3D.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace {

// Climbs the padre links starting at the parent, so a node is not its own ancestor and a top node
// without a parent gives false.
bool HasAncestor(const Nodo3D* n, const Nodo3D* ancestor) {
  for (const Nodo3D* p = n->padre; p; p = p->padre)
    if (p == ancestor) return true;
  return false;
}

// Copies the bit pattern instead of converting the number: 0x3F800000 comes out as 1.0, and 0 as
// 0.0. memcpy is used because reading an int through a float pointer breaks the aliasing rules.
float IntBitsToFloat(int value) {
  float f;
  std::memcpy(&f, &value, sizeof f);
  return f;
}

} // namespace

// Counts the references that the scene's own list accounts for: one from each neighbour and one
// from primero. A node in the middle gives 2, the last of several gives 1. DeleteEmptyNodes
// compares this with Refs to learn whether anything else still holds the node.
int ListLinks(const CEscena* scene, const Nodo3D* n) {
  return (n->ant ? 1 : 0) + (n->sig ? 1 : 0) + (scene->primero == n ? 1 : 0);
}

// Counts the nodes whose ConvertToD3D reports a conversion and returns that number. Static
// lighting comes after the loop, so it works on the converted nodes, and it runs even when the
// count is 0.
int CEscena::convertir_a_D3D(unsigned meshFlags) {
  int count = 0;
  for (Nodo3D* n = primero; n; n = n->sig)
    if (n->ConvertToD3D(meshFlags)) ++count;
  if (FileINI && FileINI->ReadBool("Model", "StaticLighting", false)) precalc_ilum(true, false);
  if (count)
    eng_debug_printf("\n CEscena::convertir_a_D3D(): %s (%08Xh) (f: %Xh) (n: %d)", path_find_name(Name()),
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), meshFlags, count);
  return count;
}

// Bakes the MallaTri meshes below each root or group node into one mesh owned by that node, then
// deletes the emptied nodes. A flagged target that already has an object ends the whole call,
// before the name filter is looked at and before the final deletion.
void CEscena::MergeNodes(bool intoRoot, const char* nameFilter) {
  const unsigned targetFlag = intoRoot ? NODO_ROOT : NODO_GROUP;
  for (Nodo3D* target = primero; target; target = target->sig) {
    if (!target->HasFlag(targetFlag)) continue;
    if (target->obj3D) return;
    if (nameFilter && !std::strstr(target->Nombre.Str(), nameFilter)) continue;
    target->world.SetIdentity();
    // The target is left out so that its identity matrix is still in place while the other world
    // matrices, used for the baking below, are recomputed.
    for (Nodo3D* n = primero; n; n = n->sig)
      if (n != target) n->UpdateTransform(nullptr);
    MallaTri* merged = nullptr;
    for (Nodo3D* n = primero; n; n = n->sig) {
      if (n->clase_obj3D() != CLASE_OBJ3D_MALLATRI || !HasAncestor(n, target)) continue;
      MallaTri* mesh = static_cast<MallaTri*>(n->obj3D);
      mesh->Transform(n->world);
      // A mesh without triangles adds nothing, but its object is still dropped and its node hidden
      // like the rest.
      if (mesh->nTri > 0) {
        if (!merged) merged = new MallaTri;
        merged->Append(mesh, 0, false);
      }
      // Having no object and being hidden are what the deletion at the end looks for, so both
      // steps are needed for the source node to go.
      n->DeleteObj3D();
      n->flags |= NODO_HIDDEN;
    }
    if (merged) {
      target->SetObj3D(merged);
      target->flags &= ~NODO_NO_RENDER;
    }
  }
  DeleteEmptyNodes(CLASE_OBJ3D_NOVALIDA, false, true);
}

// Repeats whole passes until one deletes nothing, because removing a node can release references
// that kept another one from qualifying in an earlier pass.
void CEscena::DeleteEmptyNodes(unsigned clase, bool refs, bool onlyHidden) {
  if (clase != CLASE_OBJ3D_NOVALIDA) CheckFailed("clase_obj3D == CLASE_OBJ3D_NOVALIDA", __FILE__, __TIMESTAMP__, __LINE__);
  if (refs) CheckFailed("!bRefs", __FILE__, __TIMESTAMP__, __LINE__);
  for (bool deleted = true; deleted;) {
    deleted = false;
    for (Nodo3D* n = primero; n;) {
      // The successor is read first, since n may no longer exist after the release below.
      Nodo3D* next = n->sig;
      // The scene's first node is its root and stays; nodes read without a
      // root node hang at the top without a parent.
      const bool considered = n != primero && !n->obj3D && (!onlyHidden || n->HasFlag(NODO_HIDDEN)) &&
                              n->Refs == ListLinks(this, n);
      if (considered) {
        const char* parent = n->padre ? n->padre->Name() : "";
        // A bone that meets the test is a fatal error and is never deleted here.
        if (n->HasFlag(NODO_BONE)) {
          CEngineLog::Debug1("DEL_NODE: Node NOT deleted [Bone]: %s [parent: %s] [f:%08X]", n->Name(), parent, n->flags);
          FatalError("Hidden bone: %s", n->Name());
        }
        CEngineLog::Debug2("DEL_NODE: Node deleted: %s [parent: %s] [f:%08X]", n->Name(), parent, n->flags);
        // The extra reference keeps the node alive while RemoveNode unlinks it; Release then gives
        // it back.
        ++n->Refs;
        RemoveNode(n);
        Nodo3D::Release(n);
        deleted = true;
      }
      n = next;
    }
  }
}

void CEscena::ApplyScale(const Vector3& s) {
  if (s.x == 1.0f && s.y == 1.0f && s.z == 1.0f) return;
  CEngineLog::Debug1("SCENE SCALE: %s [%s]", vector_to_text(s, 0, 6), Name());
  Matrix4 scale;
  scale.SetIdentity();
  scale.m[0][0] = s.x;
  scale.m[1][1] = s.y;
  scale.m[2][2] = s.z;
  // Sizes and ranges that have no axis take the average of the three factors: a scale of (1, 2, 3)
  // gives 2, so an attenEnd of 10 becomes 20.
  const float mean = (s.x + s.y + s.z) * 0.33333334f;
  for (Nodo3D* n = primero; n; n = n->sig) {
    n->pos.Set(n->pos.x * s.x, n->pos.y * s.y, n->pos.z * s.z);
    switch (n->clase_obj3D()) {
    case CLASE_OBJ3D_MALLATRI: static_cast<MallaTri*>(n->obj3D)->Transform(scale); break;
    case CLASE_OBJ3D_LUZ: {
      Luz* light = static_cast<Luz*>(n->obj3D);
      light->position.Set(light->position.x * s.x, light->position.y * s.y, light->position.z * s.z);
      light->direction.Set(light->direction.x * s.x, light->direction.y * s.y, light->direction.z * s.z);
      light->attenStart *= mean;
      light->attenEnd *= mean;
      break;
    }
    case CLASE_OBJ3D_GRAFICO3D: {
      Grafico3D* sprite = static_cast<Grafico3D*>(n->obj3D);
      sprite->width *= mean;
      sprite->height *= mean;
      break;
    }
    default: break;
    }
  }
  if (animM3D) animM3D->Scale(s);
}

void CEscena::CalcBBox(BoundingBox* box, bool zeroIfEmpty) {
  // The box starts inside out, so the first node's box replaces both corners without a special
  // case.
  bbox.min.Set(FLT_MAX, FLT_MAX, FLT_MAX);
  bbox.max.Set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  TransformAllNodes();
  for (Nodo3D* n = primero; n; n = n->sig) {
    Matrix4 m;
    BoundingBox local, placed;
    if (!n->GetBoundingBox(&m, &local, true)) continue;
    transform_bbox(placed, local, m);
    bbox.min.Min(bbox.min, placed.min);
    bbox.max.Max(bbox.max, placed.max);
  }
  // Still inside out on all three axes means that no node supplied a box. A scene with an
  // animation and no nodes is expected to end here and is not logged.
  if (bbox.min.x > bbox.max.x && bbox.min.y > bbox.max.y && bbox.min.z > bbox.max.z) {
    if (!(animM3D && !primero)) CEngineLog::Debug1("ERROR: CEscena: Invalid BBox: %s", Name());
    if (!zeroIfEmpty) CheckFailed("inic", __FILE__, __TIMESTAMP__, __LINE__);
    bbox = {{0, 0, 0}, {0, 0, 0}};
  }
  if (!box) return;
  // With zeroIfEmpty the caller's box is overwritten. Otherwise it is only enlarged, so the caller
  // must have initialised it, and several scenes can be gathered in one box.
  if (zeroIfEmpty) {
    *box = bbox;
  } else {
    box->min.Min(box->min, bbox.min);
    box->max.Max(box->max, bbox.max);
  }
}

int CEscena::Command(int command, int a, int b, int, int) {
  switch (command) {
  case ESC_MERGE_NODES:
    // A non-zero b merges under root nodes and takes precedence over a; a alone merges under group
    // nodes.
    if (a || b) MergeNodes(b != 0, nullptr);
    return 0;
  case ESC_TO_D3D:
    return convertir_a_D3D(static_cast<unsigned>(a) | MD3D_VERT_ORIG | MD3D_SHADOW |
                           (UmbralUnirVert >= 0.0f ? MD3D_PESOS2 : 0));
  case ESC_BLEND_WEIGHTS:
    calcular_pesos();
    return 0;
  case ESC_CAMERA_CLIP: {
    // The two integers carry the bits of floats. A value of 0.0 leaves that clip distance of the
    // cameras as it is.
    const float nearClip = IntBitsToFloat(a), farClip = IntBitsToFloat(b);
    for (Nodo3D* n = NextNodeOfClass(nullptr, CLASE_OBJ3D_CAMARA); n; n = NextNodeOfClass(n, CLASE_OBJ3D_CAMARA)) {
      Camara* camera = obj3D_cast<Camara>(n->obj3D);
      if (nearClip != 0.0f) camera->nearClip = nearClip;
      if (farClip != 0.0f) camera->farClip = farClip;
    }
    return 0;
  }
  default: return 0;
  }
}
