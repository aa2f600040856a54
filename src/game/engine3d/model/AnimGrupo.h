#pragma once
#include "game/engine3d/anim/AnimControl.h"
#include "game/engine3d/util/Cadena.h"
#include "game/global/Maths3D.h"

class AnimNodo;
class CEscena;

constexpr int MAX_ANIM_GRUPO = 44;
constexpr int MAX_MORPHDATA = 10;

// One step of a morph animation's wandering: the target frame it shows, how
// long it holds, how fast it fades in and where it may go next.
struct MorphData {
  char Tag[2];
  unsigned char Target, Hold, Interp, NextMin, NextMax, Chance;
};

// One animation of a model: its name, events, playback, morph data and the
// animation scene it plays (a counted reference).
class AnimGrupoEntry {
public:
  AnimGrupoEntry() = default;
  ~AnimGrupoEntry();
  AnimGrupoEntry(const AnimGrupoEntry&) = delete;
  AnimGrupoEntry& operator=(const AnimGrupoEntry&) = delete;

  CEscena* obtAnim() const { return anim; }
  const char* Name() const { return Nombre.Str(); }

  // First: a model posed every frame reads its channels' playback alone.
  ControlAnim control;
  CCadena Nombre;
  EventoAnim* eventos = nullptr;
  MorphData* morphData = nullptr; // MAX_MORPHDATA records of a morph animation
  unsigned char iMorphData = 0;
  unsigned char hold = 0;
  CEscena* anim = nullptr;
};

// A new entry playing `anim` for a model of scene `model`, named `name` or,
// when empty, after the animation.
AnimGrupoEntry* anim_entry_create(CEscena* model, CEscena* anim, const char* name);
// The record whose tag is the first two characters of `tag`, or -1.
int find_morph_tag(const MorphData* data, const char* tag);

// Joining an animation scene to a model scene, in this order: close the
// gaps between its node animations, move its root animation onto the
// model's root node, and map the model's object numbers to its nodes.
void anim_compact_scene(CEscena* anim);
bool anim_align_root(CEscena* model, CEscena* anim, const char* rootName);
bool anim_bind_scene(CEscena* model, CEscena* anim);

// A model's animations: up to 44 entries by slot number.
class AnimGrupo {
public:
  AnimGrupo() = default;
  ~AnimGrupo() { Clear(); }
  AnimGrupo(const AnimGrupo&) = delete;
  AnimGrupo& operator=(const AnimGrupo&) = delete;

  void Clear();
  // The first free slot gets the entry.
  int Add(AnimGrupoEntry* entry);
  // The first entry named `name` (without case), its slot into `slot`.
  AnimGrupoEntry* Find(const char* name, int* slot) const;
  AnimGrupoEntry* Get(int i) const;
  int Count() const;

private:
  AnimGrupoEntry* slots_[MAX_ANIM_GRUPO] = {};
};
