/*
 * Keeps a model's animations in a fixed array of slots whose numbers serve as handles. Add puts an
 * entry in the lowest empty slot, and the group owns it from then on: Clear deletes it, and the
 * entry's destructor gives back its counted reference to the animation scene. Empty slots are
 * null, so the searches test for that before reading a name.
 */
#include "game/engine3d/engine/AnimGrupo.h"

#include "game/engine3d/engine/Escena.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/global/Check.h"
#include "game/global/Memory.h"

#include <cstring>
#include <strings.h>

AnimGrupoEntry::~AnimGrupoEntry() {
  CheckText(anim, "Anim");
  CheckText(anim->Refs > 0, "Anim->Refs > 0");
  anim->Release();
  delete[] morphData;
}

// Two characters decide the match, so "WALK" finds the record tagged "WA"; with duplicate tags the
// lowest index wins.
int find_morph_tag(const MorphData* data, const char* tag) {
  CheckText(data && tag && tag[0], "MorphData && Tag && Tag[0]");
  for (int i = 0; i < MAX_MORPHDATA; ++i)
    if (data[i].Tag[0] == tag[0] && data[i].Tag[1] == tag[1]) return i;
  return -1;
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
  // As unsigned, a negative index becomes huge, so one comparison rejects both ends.
  return static_cast<unsigned>(i) < static_cast<unsigned>(MAX_ANIM_GRUPO) ? slots_[i] : nullptr;
}

int AnimGrupo::Count() const {
  int n = 0;
  for (const AnimGrupoEntry* e : slots_)
    if (e) ++n;
  return n;
}
