// The last node steps of reading a model: node-table numbers, bone
// references by those numbers, the animation track masks, and the links of
// a lower-detail model to its main model.
#include "game/engine3d/anim/AnimNodo.h"
#include "game/engine3d/model/M3DContext.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/WindowUtils.h"
#include "game/global/GVar.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Bone references are stored in an unsigned char, so a bone's table number has to lie in 0 to 255.
constexpr int kMaxBoneTab = 256;
constexpr unsigned kAllTracks = 0xFFFFFFFFu;
// A skinned mesh node with at least one of these flags keeps its own animation tracks.
constexpr unsigned kAnimNoOptimize = NODO_COLLIDE | NODO_NO_ANIMPOS | NODO_SLERP2 | NODO_EFFECT | NODO_BONE | NODO_BIP;
constexpr float kLodPosTolerance = 0.025f;
constexpr float kLodRotTolerance = 0.1f; // degrees

const char* ClassName(const Nodo3D* n) { return obj3d_type_name(n->clase_obj3D()); }

bool Skinned(const Nodo3D* n) {
  return n->clase_obj3D() == CLASE_OBJ3D_MALLATRI && static_cast<const MallaTri*>(n->obj3D)->pSkin;
}

// The tracks that a later animation may not drive on the node.
unsigned TrackMask(const Nodo3D* n, CArchINI* ini) {
  // The INI entry outranks the rules below: 0 masks every track and a positive value masks none. A
  // missing entry reads as -1 and, like other negative values, leaves the choice to the node's
  // flags and references.
  const int v = ini && n->Nombre.Get() ? ini->ReadInt("AnimNodes", n->Name(), -1) : -1;
  if (v == 0) {
    CEngineLog::Debug2("AniMask: IniValue %d: %s (node animation discarded)", v, NodeLogName(n));
    return kAllTracks;
  }
  if (v > 0) {
    CEngineLog::Debug2("AniMask: IniValue %d: %s (node animation NOT discarded)", v, NodeLogName(n));
    return 0;
  }
  // Biped nodes are settled here, before the skin test: tracks are masked only if the node is also
  // kept out of the node table.
  if (n->HasFlag(NODO_BIP)) {
    if (!n->HasFlag(NODO_NO_TABNODOR)) return 0;
    CEngineLog::Debug1("AniMask: BIPED+NO_TABNODOR node: %s (node animation discarded)", NodeLogName(n));
    return kAllTracks;
  }
  if (!Skinned(n)) return 0;
  if (n->HasFlag(kAnimNoOptimize)) {
    CEngineLog::Warning("AniMask: skinned mesh node: %s [f:%08X] (node animation NOT discarded)\n", NodeLogName(n), n->flags);
    return 0;
  }
  // With no other references to the node, its tracks are masked except visibility, whose bit is
  // cleared so that an animation can still show or hide the mesh.
  if (m3d_other_refs(n) == 0) {
    CEngineLog::Debug2("AniMask: skinned mesh node: %s (node animation discarded)", NodeLogName(n));
    return kAllTracks & ~ANIM_VISIBLE;
  }
  CEngineLog::Debug1("AniMask: skinned mesh node: %s (ref-node animation NOT discarded)", NodeLogName(n));
  return 0;
}

// A cross-reference needs a parent on both sides, and neither the node nor the two parents may
// carry a flag of kNoTable. The caller has already made sure that main is not null.
void CheckXRef(M3DContext& c, const Nodo3D* n, const Nodo3D* main) {
  constexpr unsigned kNoTable = NODO_NO_TABNODOR | NODO_NO_TRANS;
  if (!n->padre || !main->padre || n->HasFlag(kNoTable) || n->padre->HasFlag(kNoTable) || main->padre->HasFlag(kNoTable))
    c.Invalid("LOD XRef no v\xE1lido: '%s'", NodeLogName(n));
  CEngineLog::Debug2("LOD node XRef: %s [f:%08X] [c:%s]", NodeLogName(n), n->flags, ClassName(n));
}

// Angle between two rotations in degrees.
float AngleBetween(const Quaternion& a, const Quaternion& b) {
  // The dot product of two unit quaternions is the cosine of half the angle between them. The
  // absolute value is needed because q and -q are the same rotation. For two rotations 90 degrees
  // apart it is about 0.7071, acos gives 45 degrees, and doubling gives 90.
  float cosine = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  // Rounding can push the value just above 1, where acos would return NaN and the tolerance test
  // would never fire.
  if (cosine > 1.0f) cosine = 1.0f;
  return 2.0f * std::acos(cosine) * 180.0f / kPi;
}

// Differences are only logged here, so a model that does not match still loads. The main model's
// animMask must already be set, as it decides whether position and rotation are compared.
void CompareWithMain(const Nodo3D* n, const Nodo3D* main) {
  const unsigned mainClass = main->clase_obj3D();
  if (mainClass != CLASE_OBJ3D_NOVALIDA && mainClass != CLASE_OBJ3D_MALLAD3D && mainClass != CLASE_OBJ3D_SISTPART)
    CEngineLog::Error("ERROR: LOD main-node class is invalid: %s [c:%s]\n", NodeLogName(main), ClassName(main));
  const char* parent = n->padre ? n->padre->Nombre.Get() : nullptr;
  const char* mainParent = main->padre ? main->padre->Nombre.Get() : nullptr;
  // Two missing parent names count as a match. The text comparison is reached only when both names
  // exist.
  if ((parent == nullptr) != (mainParent == nullptr) || (parent && strcasecmp(parent, mainParent)))
    CEngineLog::Warning("WARN: LOD node parent mismatch [Node: %s]\n", NodeLogName(n));
  if (!(main->animMask & ANIM_POS)) {
    Vector3 d;
    d.Sub(n->pos, main->pos);
    if (std::fabs(d.x) > kLodPosTolerance || std::fabs(d.y) > kLodPosTolerance || std::fabs(d.z) > kLodPosTolerance)
      CEngineLog::Warning("WARN: LOD node Pos mismatch [Node: %s] (%s)\n", NodeLogName(n), vector_to_text(d, 0, 3));
  }
  if (!(main->animMask & ANIM_ROT) && AngleBetween(n->rot, main->rot) > kLodRotTolerance)
    CEngineLog::Warning("WARN: LOD node QRot mismatch [Node: %s]\n", NodeLogName(n));
}

} // namespace

// Nodes that belong in the table get the low numbers without gaps, and the excluded ones follow.
// For A, B, C with B flagged NODO_NO_TABNODOR the numbers are A 0, C 1, B 2. Bones are translated
// afterwards because they need the final numbers.
void m3d_number_nodes(M3DContext& c) {
  CEscena* scene = c.scene;
  int next = 0;
  for (Nodo3D* n = scene->primero; n; n = n->sig)
    if (!n->HasFlag(NODO_NO_TABNODOR)) n->iNodeTab = next++;
  for (Nodo3D* n = scene->primero; n; n = n->sig)
    if (n->HasFlag(NODO_NO_TABNODOR)) n->iNodeTab = next++;

  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->clase_obj3D() == CLASE_OBJ3D_MALLAD3D) c.Invalid("MallaD3D antes de numerar los nodos: %s", NodeLogName(n));
    if (!Skinned(n)) continue;
    MallaTri* mesh = static_cast<MallaTri*>(n->obj3D);
    for (int i = 0; i < mesh->nVert; ++i) {
      SkinEntry& e = mesh->pSkin[i];
      for (int j = 0; j < e.nBones; ++j) {
        // The skin entry holds a node index on entry and a table number on exit, so this step must
        // run once only; a second pass would look up table numbers as indices. The lines below the
        // check use bone directly and rely on Invalid not returning.
        const Nodo3D* bone = scene->FindNodeByIndex(e.bone[j]);
        if (!bone || !bone->HasFlag(NODO_BONE) || bone->iNodeTab >= kMaxBoneTab)
          c.Invalid("Hueso no v\xE1lido en '%s': %d", NodeLogName(n), e.bone[j]);
        e.bone[j] = static_cast<unsigned char>(bone->iNodeTab);
      }
    }
  }

  // Animation files and lower-detail models get their numbers but no track masks from this
  // function.
  if (c.IsAnimFile() || c.IsLod()) return;
  // When this bit of the setting is off, the masks are cleared to 0, so no track is held back.
  const bool masks = (gvOptimizeNodes.value & 4) != 0;
  for (Nodo3D* n = scene->primero; n; n = n->sig) n->animMask = masks ? TrackMask(n, scene->FileINI) : 0;
}

// The main model must have been through m3d_number_nodes first, since its table numbers and
// animation masks are read here. Nodes are paired by name without regard to case, and an unnamed
// node has no partner.
void m3d_lod_setup(M3DContext& c) {
  CEscena* scene = c.scene;
  CEscena* main = c.mainLod;
  CEngineLog::Info("LOD Model setup: %s", c.name);
  scene->MainLOD.Set(main->Name());
  CArchINI* ini = main->FileINI;
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    Nodo3D* m = n->Nombre.Get() ? m3d_find_node_nocase(main, n->Name()) : nullptr;
    // The list of cross-referenced nodes comes from the main model's INI, not from that of the
    // lower-detail model.
    const bool listed = ini && n->Nombre.Get() && ini->ReadInt("XRefNodes", n->Name(), 0) != 0;
    if (listed || n->HasFlag(NODO_EFFECT)) {
      if (!m) c.Invalid("LOD XRef sin nodo en el modelo principal: '%s'", NodeLogName(n));
      n->iNodeXRef = m->iNodeTab;
    }
    // The reference may also have been set before this function, as m3d_particle_systems does for
    // particle nodes, so the check covers more than the branch above.
    if (n->iNodeXRef != -1) {
      if (!m) c.Invalid("LOD XRef sin nodo en el modelo principal: '%s'", NodeLogName(n));
      CheckXRef(c, n, m);
    }
    if (n->obj3D && n->clase_obj3D() != CLASE_OBJ3D_MALLATRI)
      CEngineLog::Error("ERROR: LOD node class is invalid: %s [c:%s]\n", NodeLogName(n), ClassName(n));
    if (n->HasFlag(NODO_COLLIDE | NODO_NO_TABNODOR | NODO_NO_TRANS))
      CEngineLog::Warning("WARN: LOD node is invalid: %s [f:%08X]\n", NodeLogName(n), n->flags);
    // From here on iObjeto is the main model's value, or -1 without a partner, and no longer an
    // index into this file's records.
    n->iObjeto = m ? m->iObjeto : -1;
    if (m) {
      CompareWithMain(n, m);
    } else if (n->Nombre.Get() && match_wildcard("*LOD[1-9]*", n->Name())) {
      // A name containing LOD and a digit from 1 to 9 marks a node that may exist only at lower
      // detail, so the message goes to the debug log instead of being a warning.
      CEngineLog::Debug1("WARN: LOD node not found in MainLOD [Node: %s]", NodeLogName(n));
    } else {
      CEngineLog::Warning("WARN: LOD node not found in MainLOD [Node: %s]\n", NodeLogName(n));
    }
  }
}
