/*
 * Manages a scene light's links to its nodes and stores the light as a versioned block. Both node
 * links go through move_node_ref, and the destructor drops them by setting null. Saving and
 * loading must agree field by field on order and size, since the fields inside the block carry no
 * tags.
 */
#include "game/engine3d/engine/Luz.h"

#include "game/engine3d/engine/Nodo3D.h"
#include "game/engine3d/util/ArchIO.h"
#include "game/engine3d/util/BlockRead.h"
#include "game/global/Check.h"

namespace {

constexpr char kLightBlockId[] = "LUZ";
// Loading accepts this version alone, so a change of the block's layout needs a new number and a
// reader for the old one.
constexpr int kLightBlockVersion = 1;

} // namespace

Luz::~Luz() {
  SetNode(nullptr);
  SetTarget(nullptr);
  SetActive(false);
}

void Luz::SetNode(Nodo3D* node) { move_node_ref(&nodo, node, "!nodo || nodo->Refs > 1"); }

void Luz::SetTarget(Nodo3D* node) {
  move_node_ref(&nodo_objetivo, node, "!nodo_objetivo || nodo_objetivo->Refs > 1");
}

// Answers the previous state, so a caller can switch the light temporarily and put it back.
bool Luz::SetActive(bool on) {
  const bool was = activa != 0;
  activa = on ? 1 : 0;
  return was;
}

// Saving alters the light itself: its target link is cleared and must be found again afterwards.
// The node in the context has to be the one the light hangs from.
bool Luz::SaveObject3D(CArchIO* f, ObjFileCtx* ctx) {
  Check(nodo == ctx->Nodo);
  Check(!ena_D3D);
  SetTarget(nullptr); // targets are found again from the names, never stored
  Check(!nodo_objetivo);
  const float vectors[6] = {position.x, position.y, position.z, direction.x, direction.y, direction.z};
  const float values[7] = {intensity, attenStart, attenEnd, hotspot, falloff, multiplier, radiosityCoef};
  f->escr_ini_bloque(kLightBlockId);
  f->escr_int(kLightBlockVersion);
  f->escr_int(sector);
  f->escr_int(kind);
  f->escr(&shadow, 1);
  f->escr(vectors, sizeof vectors);
  f->escr(color, 4);
  f->escr(values, sizeof values);
  f->escr_int(activa ? 1 : 0);
  f->escr_fin_bloque(kLightBlockId);
  // Write errors are tested once, at the end, through the file's error state.
  return !f->error;
}

bool Luz::LoadObject3D(CArchIO* f, ObjFileCtx* ctx) {
  // The node is linked before anything is read, so a failed load still leaves the light attached
  // to it.
  SetNode(ctx->Nodo);
  int end = 0, version = 0, active = 0;
  float vectors[6], values[7];
  if (!blk_begin(f, kLightBlockId, &end) || !blk_int(f, &version)) return false;
  BLOCK_CHECK(f, version == kLightBlockVersion, "f->lee_int() == 1");
  // Loading expects a fresh light, with no sector assigned and not enabled on the device.
  BLOCK_CHECK(f, sector == -1, "sector == -1");
  BLOCK_CHECK(f, !ena_D3D, "!ena_D3D");
  if (!blk_int(f, &sector) || !blk_int(f, &kind) || !blk_bytes(f, &shadow, 1) || !blk_floats(f, vectors, 6) ||
      !blk_bytes(f, color, 4) || !blk_floats(f, values, 7) || !blk_int(f, &active))
    return false;
  // A kind the device cannot take would stop the light's first update.
  BLOCK_CHECK(f, kind >= LUZ_OMNI && kind <= LUZ_DIREC, "kind >= LUZ_OMNI && kind <= LUZ_DIREC");
  // The vectors and values pass through local arrays, so these members change only after the whole
  // record has been read and the kind checked; sector, kind, shadow and color are read straight
  // into the light.
  position.Set(vectors[0], vectors[1], vectors[2]);
  direction.Set(vectors[3], vectors[4], vectors[5]);
  intensity = values[0];
  attenStart = values[1];
  attenEnd = values[2];
  hotspot = values[3];
  falloff = values[4];
  multiplier = values[5];
  radiosityCoef = values[6];
  SetActive(active != 0);
  return blk_end(f, kLightBlockId, end);
}
