#pragma once
#include "game/engine3d/engine/Cadena.h"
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

// The playback of one animation: its rate and speed, its current frame and
// state (0 playing, 3 stopped), the cross-fade time of a channel switching
// to it, and the root motion of its last step.
struct ControlAnim {
  float fps = 25.0f;
  float speed = 1.0f;
  float blendTime = 0.12f;
  unsigned char noLoop = 0;
  Vector3 displacement{0, 0, 0};
  int loops = 0;
  const AnimNodo* rootAnim = nullptr;
  int firstFrame = 0;
  int numFrames = 0;
  float frame = 0.0f;
  int state = 3;
  float loopFirst = -1.0f; // the loop of SetLoop, -1 for none
  float loopLast = -1.0f;

  // Rewinds to the first frame and plays.
  void Start();
  // Advances by dt seconds (negative: the engine's real step); false while
  // stopped. The root motion is turned by `pivot` when it is not zero.
  bool Advance(const Vector3* pivot, float dt);
  // Makes playback loop from `first` back after `last`.
  void SetLoop(float first, float last);
};

// One animation of a model: its name, its playback, its morph data and the
// animation scene it plays (a counted reference).
class AnimGrupoEntry {
public:
  AnimGrupoEntry() = default;
  ~AnimGrupoEntry();
  AnimGrupoEntry(const AnimGrupoEntry&) = delete;
  AnimGrupoEntry& operator=(const AnimGrupoEntry&) = delete;

  CEscena* obtAnim() const { return anim; }
  const char* Name() const { return Nombre.Str(); }

  CCadena Nombre;
  ControlAnim control;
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
