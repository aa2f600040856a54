#pragma once
#include "game/engine3d/engine/Cadena.h"
#include "game/global/Maths3D.h"

class AnimNodo;
class CEscena;

constexpr int MAX_ANIM_GRUPO = 44;
constexpr int MAX_MORPHDATA = 10;

// Event kinds of an animation's event list.
constexpr unsigned EVENTO_DEST_SALTO = 0; // a jump destination marker
constexpr unsigned EVENTO_SALTO = 12;     // jump to `dest` and count a loop
constexpr unsigned EVENTO_FIN = 13;       // stop on this frame

// One frame event. A list is singly linked from a head pointer, sorted by
// frame, then kind; equal events keep their order of insertion.
struct EventoAnim {
  EventoAnim(float frame, unsigned tipo, EventoAnim* dest) : tipo(tipo), dest(dest), frame(frame) {}
  bool insertado() const { return flags & 1; }
  EventoAnim* Insert(EventoAnim** lista);

  unsigned tipo;
  EventoAnim* dest;
  EventoAnim* next = nullptr;
  float frame;
  unsigned flags = 0;
};

// Frees every event of a list.
void evento_lista_free(EventoAnim** lista);

// One step of a morph animation's wandering: the target frame it shows, how
// long it holds, how fast it fades in and where it may go next.
struct MorphData {
  char Tag[2];
  unsigned char Target, Hold, Interp, NextMin, NextMax, Chance;
};

// The playback of one animation: rate and speed, the current frame and
// state (0 playing, 3 stopped), the cross-fade time of a channel switching
// to it, the events it walks and the root motion of its last step.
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
  EventoAnim** eventos = nullptr;
  float frame = 0.0f;
  int state = 3;
  Vector3 lastRootPos{0, 0, 0};
  int lastClock = 0;
  float lastSampledFrame = 0.0f;
  EventoAnim* nextEvent = nullptr;

  // Rewinds to the first frame and plays.
  void Start();
  // Stops at `frame` with no cursor; Start must come before the next Advance.
  bool SetFrame(float frame);
  void Stop() { state = 3; }
  // Advances by dt seconds (negative: by the engine clock), handling the
  // events passed on the way; false while stopped. The root motion is
  // turned by `pivot` when that is given and not zero.
  bool Advance(const Vector3* pivot, float dt);
  // The root animation's position and rotation at `frame`.
  bool SamplePosRot(float frame, Vector3* pos, Quaternion* rot) const;
  // Loops playback from `first` back after `last`: a marker and a jump.
  void SetLoop(float first, float last);

private:
  bool EventStep(float& f1, float& f2, float& fin);
  Vector3 RootAt(float frame) const;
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

  CCadena Nombre;
  EventoAnim* eventos = nullptr;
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
