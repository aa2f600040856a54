/*
 * Stores a portal's size and its two side nodes in scene blocks. Saving writes each side as its
 * node's index, and loading only keeps those indices in ladoId. ResolveSides turns them into
 * counted references later, so it needs the scene's nodes listed and numbered first.
 */
#include "game/engine3d/engine/Portal.h"

#include "game/engine3d/engine/Escena.h"
#include "game/engine3d/engine/Nodo3D.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/global/Check.h"

namespace {

constexpr char kPortalBlockId[] = "PORT";
constexpr int kPortalBlockVersion = 1;

} // namespace

Portal::~Portal() {
  SetSideNode(0, nullptr);
  SetSideNode(1, nullptr);
}

void Portal::SetSideNode(int side, Nodo3D* node) {
  Nodo3D*& held = Lado[side & 1];
  // The new node is counted before the old one is released, so setting the same node again cannot
  // drop its last reference.
  if (node) ++node->Refs;
  if (held) Nodo3D::Release(held);
  held = node;
}

void Portal::ResolveSides() {
  if (Lado[0] || Lado[1] || !nodo || !nodo->escena) return;
  for (Nodo3D* n = nodo->escena->primero; n; n = n->sig) {
    // Nodes without an index are skipped; otherwise a stored -1, which means no side, would match
    // them.
    if (n->iNodeTab < 0) continue;
    if (n->iNodeTab == ladoId[0]) SetSideNode(0, n);
    if (n->iNodeTab == ladoId[1]) SetSideNode(1, n);
  }
}

bool Portal::SaveObject3D(CArchIO* f, ObjFileCtx* ctx) {
  Check(nodo == ctx->Nodo);
  f->escr_ini_bloque(kPortalBlockId);
  f->escr_int(kPortalBlockVersion);
  for (Nodo3D* side : Lado) f->escr_int(side ? side->iNodeTab : -1);
  f->escr(&Ancho, sizeof Ancho);
  f->escr(&Alto, sizeof Alto);
  f->escr_fin_bloque(kPortalBlockId);
  return !f->error;
}

bool Portal::LoadObject3D(CArchIO* f, ObjFileCtx* ctx) {
  SetNode(ctx->Nodo);
  int end = 0, version = 0;
  if (!blk_begin(f, kPortalBlockId, &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kPortalBlockVersion, "f->lee_int() == 1");
  if (!blk_int(f, &ladoId[0]) || !blk_int(f, &ladoId[1]) || !blk_floats(f, &Ancho, 1) || !blk_floats(f, &Alto, 1))
    return false;
  planeValid = 0;
  return blk_end(f, kPortalBlockId, end);
}
