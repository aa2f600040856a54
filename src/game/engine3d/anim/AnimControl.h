#pragma once
#include "game/global/Maths3D.h"

#include <algorithm>

class AnimNodo;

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

// The playback of one animation: rate and speed, the current frame and
// state (0 playing, 3 stopped), the cross-fade time of a channel switching
// to it, the events it walks and the root motion of its last step.
struct ControlAnim {
  // What posing a channel on a frame reads and writes comes first, on one
  // line: models posed every frame touch nothing else of it.
  float fps = 25.0f;
  int firstFrame = 0;
  int numFrames = 0;
  float frame = 0.0f;
  int state = 3;
  int loops = 0;
  Vector3 displacement{0, 0, 0};
  // The frame of `nextEvent`, kept beside the playback: the events live
  // apart and are read only when playback reaches one.
  float nextEventFrame = 0.0f;
  EventoAnim* nextEvent = nullptr;
  float speed = 1.0f;
  float blendTime = 0.12f;
  unsigned char noLoop = 0;
  const AnimNodo* rootAnim = nullptr;
  EventoAnim** eventos = nullptr;
  Vector3 lastRootPos{0, 0, 0};
  int lastClock = 0;
  float lastSampledFrame = 0.0f;

  // Rewinds to the first frame and plays.
  void Start();
  // Stops at `frame` with no cursor; Start must come before the next Advance.
  // Built into its callers: game code poses models by it every frame.
  void SetFrame(float f) {
    displacement.Set(0, 0, 0);
    loops = 0;
    frame = f;
    SetCursor(nullptr);
    state = 3;
  }
  void Stop() { state = 3; }
  // Advances by dt seconds (negative: by the engine clock), handling the
  // events passed on the way; false while stopped. The root motion is
  // turned by `pivot` when that is given and not zero.
  bool Advance(const Vector3* pivot, float dt);
  // Seconds played since the first frame.
  float Seconds() const { return std::max(0.0f, frame - static_cast<float>(firstFrame)) / fps; }
  // The root animation's position and rotation at `frame`.
  bool SamplePosRot(float frame, Vector3* pos, Quaternion* rot) const;
  // The root's position alone at `frame`; zero without a root animation.
  Vector3 RootAt(float frame) const;
  // Loops playback from `first` back after `last`: a marker and a jump.
  void SetLoop(float first, float last);

private:
  void SetCursor(EventoAnim* e) {
    nextEvent = e;
    nextEventFrame = e ? e->frame : 0.0f;
  }
  bool EventStep(float& f1, float& f2, float& fin);
  // Steps to `target` stretch by stretch between the events on the way.
  void Walk(float target);
  // Adds the root's ground-plane motion from `f1` to `f2`.
  void MoveRoot(float f1, float f2);
};
