// Node clean-up after an M3D file is read: name tags, the model INI's node
// lists, re-parenting past hidden nodes, ordering parents first, parent-
// relative transforms, bind pose and skins, the passes that drop or hide
// nodes without transform, the biped collapse and the root node.
#include "game/engine3d/model/M3DContext.h"
#include "game/engine3d/model/M3DReader.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/NodeFX.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/WindowUtils.h"
#include "game/global/GVar.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

// Edits the node list of the scene being read in place, with node flags as the shared state: tags,
// INI lists and skins set them, and later passes decide by them what to drop, hide or merge.
// Parents must be final before m3d_relative_transforms, because it turns the world poses from the
// file into parent-relative ones. m3d_bind_pose then stores the inverses that m3d_collapse_bipeds
// needs, and m3d_bind_skins marks the bones that m3d_transformless_passes must spare. Input that
// breaks a rule ends the reading through M3DContext::Invalid.
constexpr float kUnitTolerance = 0.00001f;
// A skin entry stores a bone's object index in one byte, so 255 is the last index that fits; 256
// would wrap to 0.
constexpr int kMaxBoneObject = 256;

// `on` is tested before `off`, so a name with both sets the flag; with neither, the node takes the
// flag from its parent.
struct FlagTag {
  const char* on;
  const char* off;
  unsigned flag;
};

const FlagTag kFlagTags[] = {
    {"(+collide)", "(-collide)", NODO_COLLIDE},
    {"(+no_collide)", "(-no_collide)", NODO_NO_COLLIDE},
    {"(+rt_lighting)", "(-rt_lighting)", NODO_RT_LIGHTING},
    {"(+rt_shadows)", "(-rt_shadows)", NODO_RT_SHADOWS},
    {"(+no_lightmap)", "(-no_lightmap)", NODO_NO_LIGHTMAP},
    {"(+no_sector)", "(-no_sector)", NODO_NO_SECTOR},
    {"(+area_light)", "(-area_light)", NODO_AREA_LIGHT},
    {"(+dudv_pass)", "(-dudv_pass)", NODO_DUDV_PASS},
};


// Case-sensitive search anywhere in the name; a node without a name contains no tag.
bool Contains(const Nodo3D* n, const char* tag) { return n->Nombre.Get() && std::strstr(n->Nombre.Get(), tag); }

// The translation sits in the fourth row, so vectors multiply from the left and a chain is written
// child first: world = local * parent.
Matrix4 PoseMatrix(const Nodo3D* n) {
  Matrix4 m;
  quat_to_matrix_conj(m, n->rot);
  m.m[3][0] = n->pos.x;
  m.m[3][1] = n->pos.y;
  m.m[3][2] = n->pos.z;
  return m;
}

// The parts of a node transform, which must be free of stretch.
AffineParts RigidParts(M3DContext& c, const Matrix4& m, const Nodo3D* n) {
  AffineParts parts;
  decompose_affine(m, parts);
  const Vector3& k = parts.k;
  // Each stretch factor may differ from 1 by the tolerance (1.000005 passes, 1.00002 does not),
  // while parts.f must be exactly 1. Invalid does not return, so callers get only rigid parts and
  // may keep just t and q.
  if (std::fabs(k.x - 1) > kUnitTolerance || std::fabs(k.y - 1) > kUnitTolerance || std::fabs(k.z - 1) > kUnitTolerance ||
      parts.f != 1.0f)
    c.Invalid("Transformaci\xF3n con escala: '%s' (%f %f %f, %f)", NodeLogName(n), k.x, k.y, k.z, parts.f);
  return parts;
}

// A singular matrix ends the reading, so callers need not test the result.
Matrix4 Inverse(M3DContext& c, const Matrix4& m) {
  Matrix4 inverse;
  if (MatrixInvert(inverse, m) != kMatrixInverted) c.Invalid("Matriz no invertible");
  return inverse;
}

// Rescans the whole list for the direct children of `n`; null starts at the nodes without parent.
// Nodes in a parent loop are not reached from there, so the recursion ends. The indent is the
// width given to an empty string: depth 3 prints six blanks.
void PrintTree(const Nodo3D* n, const CEscena* scene, int depth) {
  for (const Nodo3D* child = scene->primero; child; child = child->sig) {
    if (child->padre != n) continue;
    const bool skin = child->clase_obj3D() == CLASE_OBJ3D_MALLATRI && static_cast<const MallaTri*>(child->obj3D)->pSkin;
    CEngineLog::Info("%*s%s [%d] [%s] [f:%08X]%s", depth * 2, "", NodeLogName(child), child->Refs,
                     obj3d_type_name(child->clase_obj3D()), child->flags, skin ? " [skin]" : "");
    PrintTree(child, scene, depth + 1);
  }
}

// The nodes of the scene whose parent chain runs into a loop.
void CheckAcyclic(M3DContext& c) {
  const int count = c.scene->CountNodes();
  // A chain without loop cannot have more steps than the scene has nodes: among 3 nodes, a fourth
  // step proves a loop.
  for (Nodo3D* n = c.scene->primero; n; n = n->sig) {
    int steps = 0;
    for (const Nodo3D* p = n->padre; p; p = p->padre)
      if (++steps > count) c.Invalid("Jerarqu\xED" "a circular en el nodo '%s'", NodeLogName(n));
  }
}

// Orders the scene's list so that every parent comes before its children,
// by exchanging a node with a parent that follows it until none does.
void OrderParentsFirst(M3DContext& c) {
  CEscena* scene = c.scene;
  int index = 0;
  // With list positions in `scratch`, the order test needs one comparison per node, and a list
  // already in order is left untouched.
  for (Nodo3D* n = scene->primero; n; n = n->sig) n->scratch = static_cast<unsigned>(index++);
  bool ordered = true;
  for (Nodo3D* n = scene->primero; n && ordered; n = n->sig) ordered = !n->padre || n->padre->scratch < n->scratch;
  if (ordered) return;
  // Must precede the exchanges: two nodes that are each other's parent would be swapped without
  // end.
  CheckAcyclic(c);
  std::vector<Nodo3D*> table;
  for (Nodo3D* n = scene->primero; n; n = n->sig) table.push_back(n);
  // The search starts behind the node, at index 1 or later, so 0 can stand for "no parent further
  // on".
  auto position = [&](const Nodo3D* node, size_t from) {
    for (size_t i = from; i < table.size(); ++i)
      if (table[i] == node) return i;
    return size_t{0};
  };
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (size_t k = 0; k < table.size(); ++k) {
      // Repeats for the node just swapped in, as its own parent may follow too. With A parent of B
      // and B of C, the list C B A becomes B C A, then A C B, and at the next index A B C.
      for (;;) {
        const Nodo3D* parent = table[k]->padre;
        const size_t p = parent ? position(parent, k + 1) : 0;
        if (p == 0) break;
        std::swap(table[k], table[p]);
        exchanged = true;
      }
    }
  }
  // The extra reference keeps a node's count above zero while it is in no list. The list is
  // emptied before the first node returns, so that adding the nodes one by one rebuilds it in
  // table order.
  for (Nodo3D* n : table) {
    ++n->Refs;
    scene->RemoveNode(n);
  }
  for (Nodo3D* n : table) {
    scene->AddNode(n);
    --n->Refs;
  }
}

// Decides which objectless nodes stay unhidden in m3d_transformless_passes. Prefixes match without
// case, so "dr_door" is kept; the full name at the end must match exactly.
bool IsKeptDummyName(const char* name) {
  static const char* const kPrefixes[] = {"DR_", "DM_", "DC_", "DF_", "D_Cam-", "Actor_", "Traffic_"};
  if (!name) return false;
  for (const char* prefix : kPrefixes)
    if (!strncasecmp(name, prefix, std::strlen(prefix))) return true;
  return !std::strcmp(name, "NAVEBERTO");
}

// Counts direct children only, so that the result can be compared with the references a node gets
// from its children.
int ChildrenWith(const CEscena* scene, const Nodo3D* n, unsigned flag) {
  int count = 0;
  for (const Nodo3D* child = scene->primero; child; child = child->sig)
    if (child->padre == n && child->HasFlag(flag)) ++count;
  return count;
}

// Flags that keep a child's mesh on its own node, for example because it serves collision, has an
// effect or belongs to the skeleton itself.
constexpr unsigned kCollapseBarrier = NODO_HIDDEN | NODO_NO_RENDER | NODO_COLLIDE | NODO_NO_ANIMPOS | NODO_SLERP2 |
                                      NODO_EFFECT | NODO_BONE | NODO_BIP;
// Flags that may be present on a collapsed child without a warning. Only the two shadow flags pass
// to the biped node, so a flag outside this set is logged because its effect does not move with
// the mesh.
constexpr unsigned kCollapseQuiet =
    NODO_SELECTED | NODO_INHERIT_VISIBLE | NODO_NO_CASTSHADOWS | NODO_NO_RCVSHADOWS | NODO_BOXMODE;

// The child must be expendable as a node: a direct child with a triangle mesh, nothing else
// referring to it and no user properties. A nonzero entry under "SuperNodes" in the INI keeps it
// separate.
bool CollapseCandidate(M3DContext& c, const Nodo3D* bip, const Nodo3D* child) {
  if (child->padre != bip || child->clase_obj3D() != CLASE_OBJ3D_MALLATRI || child->HasFlag(kCollapseBarrier) ||
      m3d_other_refs(child) != 0 || child->UserProp)
    return false;
  CArchINI* ini = c.NodeListIni();
  return !(ini && child->Nombre.Get() && ini->ReadInt("SuperNodes", child->Name(), 0) != 0);
}

void Collapse(M3DContext& c, Nodo3D* bip, Nodo3D* child) {
  CEngineLog::Debug1("BIP: Colapsed node: %s -> %s [f:%08X]", NodeLogName(bip), NodeLogName(child), child->flags);
  constexpr unsigned kNoTransform = NODO_NO_ANIMPOS | NODO_NO_TRANS | NODO_NO_TABNODOR;
  if (bip->HasFlag(kNoTransform) || child->HasFlag(kNoTransform)) c.Invalid("BIP: nodo sin transformaci\xF3n");
  if (child->flags & ~kCollapseQuiet) CEngineLog::Error("WARN: Colapsed node: %s [f:%08X]", NodeLogName(child), child->flags);
  MallaTri* mesh = static_cast<MallaTri*>(child->obj3D);
  // An unskinned mesh is in the child's space and goes through world space into the biped's: with
  // the child at x=5 and the biped at x=3, unrotated, a vertex at 1 becomes 6, then 3. A skinned
  // mesh is already in world space from m3d_bind_skins and must not be moved again.
  if (!mesh->pSkin) {
    Matrix4 m;
    matrix_multiply(m, child->world, bip->bindInverse);
    mesh->Transform(m);
  }
  // The mesh changes owner without a copy, so the child lets go of it before the biped node takes
  // it.
  child->obj3D = nullptr;
  bip->SetObj3D(mesh);
  bip->flags &= ~(NODO_HIDDEN | NODO_NO_TRANS | NODO_NO_RENDER);
  bip->flags |= child->flags & (NODO_NO_CASTSHADOWS | NODO_NO_RCVSHADOWS);
  // The emptied child stays in the list, but hidden and without transform or table entry.
  child->flags |= NODO_HIDDEN | NODO_NO_TRANS | NODO_NO_RENDER | NODO_NO_TABNODOR;
}

} // namespace

// Works in place, byte for byte, so the length stays the same. The cast matters where char is
// signed: byte 0xF3 would be negative and pass the comparison. A trailing blank is reported but
// kept.
void m3d_check_name(char* name) {
  for (char* p = name; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) *p = '_';
  const size_t n = std::strlen(name);
  if (n && name[n - 1] == ' ') CEngineLog::Warning("WARN: Space at end of node name: '%s'\n", name);
}

// Looks only backwards, so calling it for each node as it is read reports a pair once. Case is
// ignored, as in the name searches, which give back a single node. The second warning is for pairs
// where an object or a group is involved.
void m3d_report_duplicates(M3DContext& c, Nodo3D* n) {
  if (!n->Nombre.Get()) return;
  for (Nodo3D* before = n->ant; before; before = before->ant) {
    if (!before->Nombre.Get() || strcasecmp(before->Nombre.Get(), n->Nombre.Get())) continue;
    CEngineLog::Warning("Duplicated node: '%s' [%s] (%d,%d) [%s] [%s]", n->Name(), c.path, n->iObjeto, before->iObjeto,
                        NodeLogName(n->padre), NodeLogName(before->padre));
    if (n->obj3D || before->obj3D || n->HasFlag(NODO_GROUP) || before->HasFlag(NODO_GROUP))
      CEngineLog::Warning("Duplicated node: %s\n", n->Name());
  }
}

void m3d_node_read_tests(M3DContext& c, Nodo3D* n) {
  m3d_report_duplicates(c, n);
  static const char* const kBiped[] = {"Bip ", "Bip_", "BipB", "Bone"};
  // Exactly four characters are compared, with case: "Bip 01" is marked, "Bip01" and "bip 01" are
  // not.
  for (const char* prefix : kBiped)
    if (!std::strncmp(n->Name(), prefix, 4)) n->flags |= NODO_BIP;
}

// A node inherits its parent's flag as it stands at that moment, so tags reach a whole branch only
// where parents precede children in the list. An "(-...)" tag stops the inheritance for its node
// and, through it, for those below.
void m3d_apply_tags(M3DContext& c) {
  for (Nodo3D* n = c.scene->primero; n; n = n->sig) {
    for (const FlagTag& t : kFlagTags) {
      if (Contains(n, t.on))
        n->flags |= t.flag;
      else if (Contains(n, t.off))
        n->flags &= ~t.flag;
      else if (n->padre && n->padre->HasFlag(t.flag))
        n->flags |= t.flag;
    }
    // Comes after the table, so it wins over "(-rt_lighting)" in the same name.
    if (Contains(n, "(+ilum_dinam)")) n->flags |= NODO_RT_LIGHTING;
    if (!n->UserProp) continue;
    if (n->UserProp->ReadInt("Animation", "slerp", 1) == 2) n->flags |= NODO_SLERP2;
    char type[32];
    if (!n->UserProp->ReadString("NodeEffect", "Type", type, sizeof type, nullptr)) continue;
    // Set for a LOD too, although no NodeFX is created there, so the later passes treat the node
    // as they do in the main model.
    n->flags |= NODO_EFFECT;
    if (c.IsLod())
      CEngineLog::Info("INFO: LOD Node effect skipped in node: %s", n->Name());
    else
      n->nodeFX = NodeFX::Create(n, type);
  }
}

// The INI lists need version 13 and an INI, but the bone check below runs for every file.
void m3d_apply_ini_lists(M3DContext& c) {
  CArchINI* ini = c.NodeListIni();
  if (c.version >= 13 && ini) {
    for (Nodo3D* n = c.scene->primero; n; n = n->sig) {
      if (!n->Nombre.Get()) continue;
      if (ini->ReadInt("SlerpNodes", n->Name(), 0) == 2) {
        n->flags |= NODO_SLERP2;
        CEngineLog::Debug1("INFO: slerp2 node: %s", n->Name());
      }
      if (ini->ReadInt("HideNodes", n->Name(), 0)) {
        n->flags |= NODO_HIDDEN;
        CEngineLog::Debug1("INFO: hidding node: %s", n->Name());
      }
      // Tested after "HideNodes", so a node in both lists ends up visible.
      if (ini->ReadInt("UnhideNodes", n->Name(), 0)) {
        n->flags &= ~NODO_HIDDEN;
        CEngineLog::Debug1("INFO: unhidding node: %s", n->Name());
      }
    }
  }
  // Runs after the lists so that a bone hidden by them is shown again; a hidden bone would be
  // refused by later cleaning.
  for (const M3DNodeRecord& r : c.records) {
    for (const std::string& bone : r.bones) {
      Nodo3D* b = m3d_find_node_nocase(c.scene, bone.c_str());
      if (!b || b->iObjeto < 0 || b->iObjeto >= kMaxBoneObject) c.Invalid("Hueso no v\xE1lido: '%s'", bone.c_str());
      if (!b->HasFlag(NODO_HIDDEN)) continue;
      b->flags &= ~NODO_HIDDEN;
      CEngineLog::Warning("WARN: Hidden bone: %s [unhidden]\n", b->Name());
    }
  }
}

void m3d_cleaning_pass(M3DContext& c, const char* pass) {
  CEscena* scene = c.scene;
  CEngineLog::Debug2("cleaning nodes (pass %s):", pass);
  // The scene's deletion stops the program on a hidden bone or a node
  // without parent that nothing refers to: from a file that is damage.
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    // Picks just the nodes the deletion would take: hidden, without object and with no other
    // reference.
    if (n->obj3D || !n->HasFlag(NODO_HIDDEN) || m3d_other_refs(n) != 0) continue;
    if (n->HasFlag(NODO_BONE)) c.Invalid("Hidden bone: %s", NodeLogName(n));
    if (!n->padre) c.Invalid("Nodo sin padre: %s", NodeLogName(n));
  }
  scene->DeleteEmptyNodes(CLASE_OBJ3D_NOVALIDA, false, true);
  if (gvShowNodesTree.value && !c.IsAnimFile()) {
    CEngineLog::Info("%s", c.path);
    PrintTree(nullptr, scene, 0);
  }
}

// Moves visible nodes past hidden parents so that pass 2 can delete those. No pose is adjusted, so
// it must run before m3d_relative_transforms; afterwards pos and rot would still refer to the
// former parent.
void m3d_hierarchy_pass(M3DContext& c) {
  if (!gvOptimizeNodes.value) return;
  m3d_cleaning_pass(c, "1");
  CEscena* scene = c.scene;
  // Moves are collected first because changing a parent would alter the reference counts that the
  // climb tests.
  std::vector<std::pair<Nodo3D*, Nodo3D*>> moves;
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->HasFlag(NODO_HIDDEN) || !n->padre) continue;
    // The climb passes a hidden parent only if this child is its one other reference and it has a
    // parent itself. For Root > H1 > H2 > N with both H hidden, N goes to Root; if H2 had a second
    // child, N would stay.
    Nodo3D* p = n->padre;
    while (p->HasFlag(NODO_HIDDEN) && m3d_other_refs(p) == 1 && p->padre) p = p->padre;
    if (p != n->padre) {
      CEngineLog::Debug1("HIERARCHY__: New parent for node: %s [new: %s] [prev: %s] [f:%08X]", NodeLogName(n), NodeLogName(p),
                         NodeLogName(n->padre), n->flags);
      moves.emplace_back(n, p);
    } else if (p->HasFlag(NODO_HIDDEN)) {
      Nodo3D* visible = p->padre;
      while (visible && visible->HasFlag(NODO_HIDDEN)) visible = visible->padre;
      if (visible)
        CEngineLog::Debug1("HIERARCHY: (disabled): new parent for node: %s [new: %s] [prev: %s] [f:%08X]", NodeLogName(n),
                           NodeLogName(visible), NodeLogName(p), n->flags);
    }
  }
  for (auto& [node, parent] : moves) node->SetParent(parent);
  OrderParentsFirst(c);
  m3d_cleaning_pass(c, "2");
}

// Matches nodes by name with the static scene and copies its hierarchy. A node unknown there, or
// without parent there, keeps its parent. The `parent != n` test prevents a node from becoming its
// own parent when names differ only in case.
void m3d_parents_from_static(M3DContext& c) {
  for (Nodo3D* n = c.scene->primero; n; n = n->sig) {
    if (!n->Nombre.Get()) continue;
    Nodo3D* s = m3d_find_node_nocase(c.estatica, n->Name());
    if (!s || !s->padre) continue;
    Nodo3D* parent = s->padre->Nombre.Get() ? m3d_find_node_nocase(c.scene, s->padre->Name()) : nullptr;
    if (parent && parent != n)
      n->SetParent(parent);
    else
      CEngineLog::Error("  Parent not found: '%s'  Node: '%s'  Parent: '%s'", NodeLogName(s->padre), n->Name(), NodeLogName(n->padre));
  }
  OrderParentsFirst(c);
}

// A given name that is not found yields null, without falling back to the "MakeRootNode" property;
// that is searched only when no name is given, and the first node enabling it wins.
Nodo3D* m3d_choose_root(M3DContext& c, const char* rootNode) {
  CEscena* scene = c.scene;
  Nodo3D* root = nullptr;
  if (rootNode && *rootNode) {
    root = m3d_find_node_nocase(scene, rootNode);
  } else {
    for (Nodo3D* n = scene->primero; n && !root; n = n->sig)
      if (n->UserProp && n->UserProp->ReadBool("MakeRootNode", "Enable", false)) root = n;
  }
  if (!root) return nullptr;
  if (std::strcmp(root->Name(), "DC_Root") != 0) CEngineLog::Warning("WARN: RootNode: %s\n", root->Name());
  CEngineLog::Info("RootNode: %s", root->Name());
  scene->rootNodeName.Set(root->Name());
  // Only nodes before the root are searched. If none is "_raiz_escena", the chosen root is left
  // without parent.
  Nodo3D* sceneRoot = nullptr;
  for (Nodo3D* n = root->ant; n && !sceneRoot; n = n->ant)
    if (n->Nombre.Get() && !std::strcmp(n->Name(), "_raiz_escena")) sceneRoot = n;
  root->SetParent(sceneRoot);
  // The root now hangs from that node itself and must be skipped, or it would become its own
  // parent.
  for (Nodo3D* n = scene->primero; n; n = n->sig)
    if (n != root && n->padre && n->padre->Nombre.Get() && !std::strcmp(n->padre->Name(), "_raiz_escena"))
      n->SetParent(root);
  return root;
}

// Takes pos and rot as world poses and overwrites them, so it may run only once. `world` keeps the
// original pose for the children, hence parents first. With a parent at x=10 and a child at x=12,
// unrotated, the child gets 2.
void m3d_relative_transforms(M3DContext& c) {
  OrderParentsFirst(c);
  for (Nodo3D* n = c.scene->primero; n; n = n->sig) {
    n->world = PoseMatrix(n);
    if (!n->padre) continue;
    Matrix4 relative;
    matrix_multiply(relative, n->world, Inverse(c, n->padre->world));
    const AffineParts parts = RigidParts(c, relative, n);
    n->pos = parts.t;
    n->rot = parts.q;
  }
}

// Needs the parent-relative poses to be final, since bindInverse must undo the world matrix that
// TransformAllNodes builds from them.
void m3d_bind_pose(M3DContext& c) {
  c.scene->TransformAllNodes();
  for (Nodo3D* n = c.scene->primero; n; n = n->sig) {
    n->restWorldRot = RigidParts(c, n->world, n).q;
    n->bindInverse = Inverse(c, n->world);
  }
}

void m3d_bind_skins(M3DContext& c) {
  CEscena* scene = c.scene;
  scene->TransformAllNodes();
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->iObjeto < 0) continue;
    // iObjeto is the index of the node's record; a negative one has no record in the file.
    const M3DNodeRecord& r = c.records[static_cast<size_t>(n->iObjeto)];
    if (r.skin.empty()) continue;
    if (n->clase_obj3D() != CLASE_OBJ3D_MALLATRI) c.Invalid("Physique sin malla: '%s'", NodeLogName(n));
    // Kept in the order of the record's names, because the vertices refer to bones by index into
    // that list.
    std::vector<Nodo3D*> bones;
    for (const std::string& name : r.bones) {
      Nodo3D* b = m3d_find_node_nocase(scene, name.c_str());
      if (!b || b->iObjeto < 0 || b->iObjeto >= kMaxBoneObject) c.Invalid("Hueso no v\xE1lido: '%s'", name.c_str());
      bones.push_back(b);
    }
    MallaTri* mesh = static_cast<MallaTri*>(n->obj3D);
    mesh->AllocSkin();
    // The record must hold one skin entry for each vertex of the mesh, in the same order.
    for (int i = 0; i < mesh->nVert; ++i) {
      const M3DSkinVertex& v = r.skin[static_cast<size_t>(i)];
      SkinEntry& e = mesh->pSkin[i];
      e = {static_cast<unsigned char>(v.count), {0, 0, 0}, {0, 0, 0}};
      for (int j = 0; j < v.count; ++j) {
        Nodo3D* b = bones[static_cast<size_t>(v.bone[j])];
        e.bone[j] = static_cast<unsigned char>(b->iObjeto);
        e.weight[j] = v.weight[j];
        // Only bones that a vertex really uses are marked; a name merely listed in the record does
        // not protect its node.
        b->flags |= NODO_BONE;
      }
    }
    // Skinned vertices are kept in world space, which is why Collapse does not transform them.
    mesh->Transform(n->world);
  }
}

void m3d_transformless_passes(M3DContext& c) {
  CEscena* scene = c.scene;
  for (Nodo3D* n = scene->primero; n; n = n->sig) {
    if (n->HasFlag(NODO_BONE) && n->HasFlag(NODO_NO_TRANS | NODO_NO_TABNODOR)) c.Invalid("Hueso sin transformaci\xF3n");
    if (n->iObjeto < 0) continue;
    // A biped node's own mesh is dropped when it is not rendered, which frees the node for
    // m3d_collapse_bipeds. Other objects stay and spare their node the steps below.
    if (n->obj3D) {
      if (n->HasFlag(NODO_BIP) && !n->HasFlag(NODO_NO_RENDER)) {
        CEngineLog::Error("WARN: BIP node with NO_RENDER not set: %s", NodeLogName(n));
      } else if (n->HasFlag(NODO_BIP)) {
        n->DeleteObj3D();
      } else if (n->HasFlag(NODO_NO_RENDER)) {
        CEngineLog::Debug1("NOT deleted object from node: %s", NodeLogName(n));
      }
      if (n->obj3D) continue;
    }
    n->flags |= NODO_NO_RENDER;
    // A bone, or a node that something still refers to, needs its transform; the loop below looks
    // at the latter again.
    if (n->HasFlag(NODO_BONE) || m3d_other_refs(n) > 0) continue;
    if (n->HasFlag(NODO_EFFECT)) CEngineLog::Warning("WARN: NODO_NO_TRANS+NODO_EFFECT: %s\n", NodeLogName(n));
    n->flags |= NODO_NO_TRANS | NODO_NO_TABNODOR;
    if (IsKeptDummyName(n->Nombre.Get())) {
      CEngineLog::Debug2("NODO_NO_TRANS: %s", NodeLogName(n));
    } else {
      n->flags |= NODO_HIDDEN;
      CEngineLog::Debug1("NODO_NO_TRANS -> hidden: %s", NodeLogName(n));
    }
  }
  // Hides a node once all its references come from children without table entry. For A > B > C
  // with C already out, pass 1 takes B, pass 2 takes A and pass 3 finds nothing. A changed node is
  // skipped from then on, so the loop ends.
  for (int pass = 1;; ++pass) {
    bool changed = false;
    for (Nodo3D* n = scene->primero; n; n = n->sig) {
      if (n->iObjeto < 0 || n->obj3D || n->HasFlag(NODO_BONE | NODO_NO_TABNODOR)) continue;
      const int refs = m3d_other_refs(n);
      if (refs == 0 || refs != ChildrenWith(scene, n, NODO_NO_TABNODOR)) continue;
      if (!n->HasFlag(NODO_NO_RENDER)) c.Invalid("Nodo sin NO_RENDER: %s", NodeLogName(n));
      n->flags |= NODO_NO_TRANS | NODO_NO_TABNODOR | NODO_HIDDEN;
      CEngineLog::Debug1("NODO_NO_TRANS__%d -> hidden: %s", pass, NodeLogName(n));
      changed = true;
    }
    if (!changed) break;
  }
}

// Refreshes the world matrices first because Collapse reads them; the biped's bindInverse must
// already be there from m3d_bind_pose.
void m3d_collapse_bipeds(M3DContext& c) {
  CEscena* scene = c.scene;
  scene->TransformAllNodes();
  for (Nodo3D* bip = scene->primero; bip; bip = bip->sig) {
    if (!bip->HasFlag(NODO_BIP) || bip->iObjeto < 0 || bip->obj3D) continue;
    Nodo3D* chosen = nullptr;
    Nodo3D* shared = nullptr; // while a LOD is read: the last child the main model also has
    // The first child that is not shared ends the search. In a LOD with children a and b known to
    // the main model and c not, c is chosen; without c it is b, the last shared one.
    for (Nodo3D* n = scene->primero; n && !chosen; n = n->sig) {
      if (!CollapseCandidate(c, bip, n)) continue;
      if (c.IsLod() && m3d_find_node_nocase(c.mainLod, n->Name()))
        shared = n;
      else
        chosen = n;
    }
    if (!chosen) chosen = shared;
    if (chosen) Collapse(c, bip, chosen);
  }
}
