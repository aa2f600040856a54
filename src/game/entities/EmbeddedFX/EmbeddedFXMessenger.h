#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

class GVarFloat;
extern GVarFloat gvMessengerLightingDist;  // "MessengerLightingDist"

// The messenger's twelve short arcs jumping between the vertices of its
// eight ray nodes, shown only near the camera and not while it relaxes.
class EmbeddedFXMessenger : public EmbeddedFX {
public:
  static constexpr int kArcs = 12;
  static constexpr int kRays = 8;
  // The vertices of a ray node that arcs may hold.
  static constexpr int kMarks = 16;

  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool active) override;
  bool Attach(WithLife* owner);
  void ResetArcs();

  bool IsActive() const { return active_; }
  float GetArcLife(int arc) const { return life_[arc]; }
  bool IsMarked(int ray, int vertex) const { return marks_[ray][vertex] != 0; }
  CEngTrails& Trail(int arc) { return trails_[arc]; }

private:
  bool Runs();
  void TryStart(int arc);
  void Draw(int arc);
  void EndArc(int arc);

  WithLife* owner_ = nullptr;
  bool active_ = false;
  int glowIndex_ = -1;
  FXParticles glow_;
  int rayNode_[kRays] = {};
  int rayOrder_[kRays] = {};
  float life_[kArcs] = {};
  int arcNode_[kArcs][2] = {};
  int arcVertex_[kArcs][2] = {};
  CEngTrails trails_[kArcs];
  Vector3 bend_[kArcs] = {};
  unsigned char marks_[kRays][kMarks] = {};
};
