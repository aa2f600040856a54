/*
 * Holds helpers for scene objects: material lookup, the counted node reference and the stop for a
 * failed cast. In move_node_ref the new count rises before the old one falls, so passing the node
 * already held is harmless.
 */
#include "game/engine3d/scene/Obj3D.h"

#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"

int TablaMaterial::IndexOf(const CMaterial* material) const {
  for (int i = 0; i < n; ++i)
    if (p[i] == material) return i;
  return -1;
}

void move_node_ref(Nodo3D** held, Nodo3D* node, const char* check) {
  if (node) ++node->Refs;
  if (Nodo3D* old = *held) {
    if (old->Refs <= 1) CheckFailed(check, __FILE__, __TIMESTAMP__, __LINE__);
    Nodo3D::Release(old);
  }
  *held = node;
}

void ObjBase3D::SetNode(Nodo3D* node) { move_node_ref(&nodo, node, "!nodo || nodo->Refs > 1"); }

void obj3D_cast_failed() { eng_assert_fail("devNULL", __FILE__, __LINE__); }
