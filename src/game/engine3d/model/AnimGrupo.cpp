/*
 * Builds the animation entries a model plays, joins an animation scene to a model scene, and keeps
 * the entries in a fixed table of slots. Joining runs in three steps that depend on each other:
 * packing renumbers the node animations, aligning shifts the root track, and binding stores the
 * final numbers in a table indexed by the model's object number. An entry is then created over the
 * joined scene, holding a reference to it, with playback settings taken from its AnimM3D and, for
 * a morph animation, ten records that the model's INI may override. The slot table owns the
 * entries it is given and deletes them when cleared.
 */
#include "game/engine3d/model/AnimGrupo.h"

#include "game/engine3d/anim/AnimM3D.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/FieldParser.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The first node from `from` on named `name`, without case.
Nodo3D* FindNoCase(Nodo3D* from, const char* name) {
  if (!name) return nullptr;
  for (Nodo3D* n = from; n; n = n->sig)
    if (n->Nombre.Get() && !strcasecmp(n->Nombre.Get(), name)) return n;
  return nullptr;
}

// Morph record j from the model INI; false (defaults kept) when its data key
// is missing or its values are out of range, which is logged.
bool ReadMorphRecord(CArchINI* ini, const char* section, int j, int targets, MorphData& d) {
  char key[16], value[256];
  std::snprintf(key, sizeof key, "%02d_Data", j);
  if (ini->GetString(section, key, value, sizeof value) != 0) return false;
  // Parsing works on a copy, so a record rejected halfway leaves the caller's defaults in d
  // untouched.
  MorphData r = d;
  if (procesa_formato(value, "&b&b&b&b&b&b", &r.Target, &r.Hold, &r.Interp, &r.NextMin, &r.NextMax, &r.Chance) < 6) {
    CEngineLog::Error("Invalid parameter: [%s] %s = %s", section, key, value);
    return false;
  }
  // NextMin and NextMax are record numbers, so they must stay below ten and in order; Target is a
  // frame number, checked against the animation's frame count.
  if (r.NextMin >= MAX_MORPHDATA || r.NextMax >= MAX_MORPHDATA || r.NextMin > r.NextMax || r.Target >= targets ||
      r.Interp == 0) {
    CEngineLog::Error("Invalid parameter: [%s] %s = %s", section, key, value);
    return false;
  }
  r.Tag[0] = r.Tag[1] = 0;
  std::snprintf(key, sizeof key, "%02d_Tag", j);
  if (ini->GetString(section, key, value, sizeof value) == 0) {
    // A tag needs at least two characters and the rest are ignored: "ABC" is stored as AB. A
    // shorter one is logged and leaves the tag empty, while the record itself is still accepted.
    if (std::strlen(value) >= sizeof r.Tag) {
      r.Tag[0] = value[0];
      r.Tag[1] = value[1];
    } else {
      CEngineLog::Error("Invalid parameter: [%s] %s = %s", section, key, value);
    }
  }
  d = r;
  return true;
}

void CreateMorphData(AnimGrupoEntry* e, CEscena* model, int frames) {
  e->morphData = new MorphData[MAX_MORPHDATA];
  // Past ten frames the default wandering wraps within the ten records.
  const int wrap = frames < MAX_MORPHDATA ? frames : MAX_MORPHDATA;
  for (int i = 0; i < MAX_MORPHDATA; ++i) {
    // With 3 frames, record 4 shows frame 1 and goes on to record 2; with 20 frames, record 9
    // shows frame 9 and goes back to record 0. The caller guarantees frames > 0, without which
    // both remainders would divide by zero.
    const unsigned char next = static_cast<unsigned char>((i + 1) % wrap);
    e->morphData[i] = {{0, 0}, static_cast<unsigned char>(i % frames), 0, 25, next, next, 100};
  }
  e->iMorphData = 0;
  e->hold = 0;
  CArchINI* ini = model->FileINI;
  if (!ini) return;
  char section[300];
  std::snprintf(section, sizeof section, "Morphing:%s", e->Name());
  // A missing section is only logged; records that cannot be read keep the default cycle set
  // above.
  if (ini->FindSection(section, 0) < 0) CEngineLog::Error("Morphing sequence data not found: [%s]", section);
  for (int j = 0; j < MAX_MORPHDATA; ++j) {
    MorphData& d = e->morphData[j];
    // An accepted record without a tag takes over the one before it, and since j rises the tag
    // carries along: AB on record 0 reaches 1 and 2 if both are untagged. A rejected record stays
    // untagged and breaks the chain.
    if (ReadMorphRecord(ini, section, j, frames, d) && j > 0 && d.Tag[0] == 0 && d.Tag[1] == 0) {
      d.Tag[0] = e->morphData[j - 1].Tag[0];
      d.Tag[1] = e->morphData[j - 1].Tag[1];
    }
  }
}

} // namespace

AnimGrupoEntry::~AnimGrupoEntry() {
  CheckText(anim, "Anim");
  CheckText(anim->RefCount() > 0, "Anim->Refs > 0");
  anim->Release();
  delete[] morphData;
  evento_lista_free(&eventos);
}

AnimGrupoEntry* anim_entry_create(CEscena* model, CEscena* anim, const char* name) {
  if (!model || !anim) eng_assert_fail("Escena && Anim", __FILE__, __LINE__);
  if (!model->primero) eng_assert_fail("Escena->Nodo3D", __FILE__, __LINE__);
  if (!anim->animM3D) eng_assert_fail("Anim->AnimM3D", __FILE__, __LINE__);
  // An animation from its own file has lost its nodes by now, as m3d_join_animation deletes them
  // after binding. Only an animation embedded in the model shares a scene that still has nodes.
  CheckText(!anim->primero || model == anim, "!Anim->Nodo3D || (Escena == Anim)");
  const AnimM3D* set = anim->animM3D;
  AnimGrupoEntry* e = new AnimGrupoEntry;
  e->anim = anim;
  // This reference belongs to the entry and is given back in its destructor; the caller's own
  // reference is not consumed.
  anim->AddRef();
  e->Nombre.Set(name && *name ? name : set->Nombre.Get());
  ControlAnim& c = e->control;
  c.fps = set->fps;
  const Nodo3D* root = FindNoCase(model->primero, model->rootNodeName.Get());
  // The root's iObjeto is a number of the model, not of the animation; anim_bind_scene builds the
  // table between the two. Without a matching root node there is no root track.
  c.rootAnim = root ? set->GetNodeForObject(root->iObjeto) : nullptr;
  c.firstFrame = set->primerFrame;
  c.numFrames = set->numFrames;
  c.frame = static_cast<float>(c.firstFrame);
  // The playback points at the entry's own list head, so events inserted later are seen too, and
  // the entry has to stay at one address.
  c.eventos = &e->eventos;
  (new EventoAnim(static_cast<float>(set->primerFrame + set->numFrames - 1), EVENTO_FIN, nullptr))->Insert(&e->eventos);
  if (set->AnimMorph && set->numFrames > 0) CreateMorphData(e, model, set->numFrames);
  return e;
}

int find_morph_tag(const MorphData* data, const char* tag) {
  CheckText(data && tag && tag[0], "MorphData && Tag && Tag[0]");
  for (int i = 0; i < MAX_MORPHDATA; ++i)
    if (data[i].Tag[0] == tag[0] && data[i].Tag[1] == tag[1]) return i;
  return -1;
}

// Moves node animations with tracks to the front by swapping each empty one with the next used
// one, then trims the tail. With slots empty, A, empty, B the swaps give A, empty, empty, B and
// then A, B, empty, empty. Nodes are renumbered along with their slots, so this has to run before
// anything stores those numbers.
void anim_compact_scene(CEscena* anim) {
  AnimM3D* set = anim->animM3D;
  for (Nodo3D* n = anim->primero; n; n = n->sig) CheckText(!n->obj3D, "nodo3d->obj3D == NULL");
  for (int i = 0; i < set->numNodos(); ++i) {
    if (set->obtAnimNodo(i)->obtFlags()) continue;
    int j = i + 1;
    while (j < set->numNodos() && !set->obtAnimNodo(j)->obtFlags()) ++j;
    if (j >= set->numNodos()) break;
    set->SwapNodes(i, j);
    Nodo3D* ni = anim->FindNodeByIndex(i);
    Nodo3D* nj = anim->FindNodeByIndex(j);
    // Slot j holds tracks, so a node must own it; the empty slot i may have no node.
    CheckText(nj, "nodo3d_j");
    nj->iObjeto = i;
    if (ni) ni->iObjeto = j;
  }
  set->TrimEmpty();
}

bool anim_align_root(CEscena* model, CEscena* anim, const char* rootName) {
  if (!model || !anim) eng_assert_fail("Escena && Anim", __FILE__, __LINE__);
  if (!model->primero) eng_assert_fail("Escena->Nodo3D", __FILE__, __LINE__);
  if (!anim->animM3D) eng_assert_fail("Anim->AnimM3D", __FILE__, __LINE__);
  if (!anim->primero) eng_assert_fail("Anim->Nodo3D", __FILE__, __LINE__);
  AnimM3D* set = anim->animM3D;
  Nodo3D* p = FindNoCase(model->primero, rootName);
  Nodo3D* q = FindNoCase(anim->primero, rootName);
  if (!q) {
    // Without the root node only a pure vertex (morph) animation is valid.
    for (int i = 0; i < set->numNodos(); ++i)
      if (set->obtAnimNodo(i)->obtFlags() != ANIM_VERT) {
        CEngineLog::Error("Animation without root node [%s]: %s", rootName ? rootName : "", set->Nombre.Str());
        return false;
      }
    set->AnimMorph = 1;
    return true;
  }
  CheckText(p, "nodo1 && nodo2 && Anim && Anim->AnimM3D");
  AnimNodo* a = set->obtAnimNodo(q->iObjeto);
  if (!a) return false;
  Vector3 at;
  Quaternion r;
  // The offset is measured from the first key, or from the node's rest position when there is
  // nothing to sample. A model root at height 10 and a first key at height 8 shift the whole track
  // up by 2.
  if (!a->SamplePosRot(&at, &r, a->primerFrame(), 0.0f)) at = q->pos;
  Vector3 d;
  d.Sub(p->pos, at);
  a->Translate(d);
  return true;
}

bool anim_bind_scene(CEscena* model, CEscena* anim) {
  if (!model || !anim) eng_assert_fail("Escena && Anim", __FILE__, __LINE__);
  if (!model->primero) eng_assert_fail("Escena->Nodo3D", __FILE__, __LINE__);
  if (!anim->animM3D) eng_assert_fail("Anim->AnimM3D", __FILE__, __LINE__);
  if (!anim->primero) eng_assert_fail("Anim->Nodo3D", __FILE__, __LINE__);
  AnimM3D* set = anim->animM3D;
  int length = 0;
  for (Nodo3D* n = model->primero; n; n = n->sig) {
    if (n->escena != model) eng_assert_fail("nodo->escena == Escena", __FILE__, __LINE__);
    if (n->iObjeto + 1 > length) length = n->iObjeto + 1;
  }
  unsigned char* table = set->CreateObjectTable(length);
  for (Nodo3D* n = model->primero; n; n = n->sig) {
    Nodo3D* match = nullptr;
    Nodo3D* last = nullptr;
    for (Nodo3D* c = FindNoCase(anim->primero, n->Nombre.Get()); c; c = FindNoCase(c->sig, n->Nombre.Get())) {
      // A root only pairs with a root and a child only with a child. Among several nodes of the
      // same name the one whose parent's name also matches wins; otherwise the last candidate is
      // used, with a warning.
      if (!n->padre != !c->padre) continue;
      last = c;
      if (n->padre && std::strcmp(n->padre->Name(), c->padre->Name()) != 0) continue;
      match = c;
      break;
    }
    if (!match && last) {
      LogWarning("Parent mismatch [Node: %s] [Anim: %s]\n", n->Name(), set->Nombre.Str());
      match = last;
    }
    if (n->iObjeto < 0) continue;
    // The table holds bytes with the number raised by one, so 254 is the highest that fits, stored
    // as 255. The unsigned cast makes a negative number fail the same test.
    if (match && static_cast<unsigned>(match->iObjeto) > 254) {
      CEngineLog::Error("Animation node number out of range: %s [%d]", match->Name(), match->iObjeto);
      return false;
    }
    // Zero marks a model object that the animation does not move.
    table[n->iObjeto] = match ? static_cast<unsigned char>(match->iObjeto + 1) : 0;
  }
  return true;
}

void AnimGrupo::Clear() {
  for (AnimGrupoEntry*& e : slots_) {
    delete e;
    e = nullptr;
  }
}

int AnimGrupo::Add(AnimGrupoEntry* entry) {
  if (!entry) eng_assert_fail("Anim", __FILE__, __LINE__);
  for (int i = 0; i < MAX_ANIM_GRUPO; ++i)
    if (!slots_[i]) {
      slots_[i] = entry;
      return i;
    }
  eng_assert_fail("0", __FILE__, __LINE__);
}

AnimGrupoEntry* AnimGrupo::Find(const char* name, int* slot) const {
  if (!name) return nullptr;
  for (int i = 0; i < MAX_ANIM_GRUPO; ++i)
    if (slots_[i] && !strcasecmp(slots_[i]->Name(), name)) {
      if (slot) *slot = i;
      return slots_[i];
    }
  return nullptr;
}

AnimGrupoEntry* AnimGrupo::Get(int i) const {
  // The unsigned cast turns a negative slot into a huge one, so a single comparison covers both
  // ends.
  return static_cast<unsigned>(i) < static_cast<unsigned>(MAX_ANIM_GRUPO) ? slots_[i] : nullptr;
}

int AnimGrupo::Count() const {
  int n = 0;
  for (const AnimGrupoEntry* e : slots_)
    if (e) ++n;
  return n;
}
