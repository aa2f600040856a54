#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

class WalkChar;
class Obj;

extern GVarString gvFXCharacterConversorFile; // "FXCharacterConversorFile"

// The conversor machine swallowing a walking character (phase 1) or letting
// one out (phase 2), type 62: glows at its lights, walls and exits, three
// lightning arcs from the walls to the exits, the body dissolving or
// materialising under a sweeping band of sparkles; at the end the character
// is hidden (1) or shown (2). Everything clears during the machine's
// closing animation.
class cFXCharacterConversor : public FXBase {
public:
  static constexpr const char* kClassName = "cFXCharacterConversor";
  static constexpr int kSwallow = 1, kRelease = 2;
  static constexpr int kArcs = 3, kMaxControl = 10, kSlots = 30;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // Set the phase first: the character's look at the start depends on it.
  void SetCharacter(WalkChar* character);
  void SetConversor(Obj* conversor);

  EntityLink conversor{this};
  EntityLink character{this};
  CEngParticles particles;
  int phase = 0;
  float total = 0, fadeIn = 0, fadeOut = 0, elapsed = 0, sparkleClock = 0;
  int wallNode[kArcs] = {-1, -1, -1}, exitNode[kArcs] = {-1, -1, -1}, lightNode[kArcs] = {-1, -1, -1};
  float arcTimer[kArcs] = {-1, -1, -1};
  CEngTrails arcs[kArcs];
  Vector3 control[kArcs][kMaxControl] = {};
  float arcWidth[kArcs] = {0.5f, 0.5f, 0.5f};
  int controlCount = 5;
  // The band's last burst: vertices counted and sparkle pairs emitted.
  int lastBandVertices = 0, lastBandPairs = 0;

private:
  struct Machine {
    CEngModel* model;
    Vector3 angles, centre;
  };
  struct Node {
    Vector3 pos, angles;
  };
  Node NodeAt(const Machine& m, int node) const;
  Vector3 ExitDirection(const Machine& m, const Node& exit) const;
  void RestoreCharacter(WalkChar* c);
  void ClearAll();
  void Glows(const Machine& m, float k);
  void Arc(const Machine& m, int i, float dt);
  void Sparkles(PoolObject* object, WalkChar* c, float s);
};

// Starts the conversor effect on `conversor` for `time` seconds with fades
// of `fade`, when the machine is in view; a missing conversor and phases
// other than 1 and 2 are refused (logged).
void StartCharacterConversor(WalkChar* character, Obj* conversor, int phase, float time, float fade);
