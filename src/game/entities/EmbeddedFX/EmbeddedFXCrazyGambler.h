#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"
#include "game/entities/Entity.h"

#include <bitset>

// The crazy gambler's green crackle: eight arcs creeping over the vertices
// of its head (and, while it plays "Relax1", of its left hand), each drawn
// as a jittered curve through its newest points with a glow at its tip. The
// head may be another entity's, which the effect follows while it lives.
class EmbeddedFXCrazyGambler : public EmbeddedFX {
public:
  static constexpr int kArcs = 8;
  static constexpr int kHeadArcs = 5;
  static constexpr int kRing = 55;
  static constexpr int kMarked = 256;

  EmbeddedFXCrazyGambler() : foreignHead_(this) {}
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool active) override;
  bool Attach(WithLife* owner);
  // Binds the arcs to a node of the owner's own model, or of another
  // entity's (followed until it is gone; the arcs then return home).
  bool SetHeadModel(Obj* head, const char* nodeName);
  void ResetArcs();

  CEngModel* GetBoundModel();
  int GetHeadNode() const { return headNode_; }
  const char* GetHeadNodeName() const { return headNodeName_; }
  int GetArcCount(int arc) const { return count_[arc]; }
  int GetArcVertex(int arc, int slot) const { return vertex_[arc][slot]; }
  float GetArcLife(int arc) const { return life_[arc]; }
  CEngTrails& Trail(int arc) { return trails_[arc]; }

private:
  struct Candidate {
    Vector3 point;
    int vertex;
  };
  Vector3 StoredPoint(const Vector3& v, const Vector3& P, const Vector3& A) const;
  void StartArc(int arc, int node, CEngModel* model, const Vector3& P, const Vector3& A);
  void DrawArc(int arc, const Vector3& P, const Vector3& A);
  void GrowArc(int arc, int node, CEngModel* model, const Vector3& P, const Vector3& A);
  void DropOldest(int arc);
  void EmptyRing(int arc);

  WithLife* owner_ = nullptr;
  EntityLink foreignHead_;
  bool foreign_ = false;
  const char* headNodeName_ = "R_Gambler_Cabeza-Pelos";
  FXParticles particles_;
  bool wasVisible_ = false;
  int headNode_ = -1;
  int handNode_ = -1;
  float stepTime_ = 0;
  float warmUp_ = 0;
  float life_[kArcs] = {};
  Vector3 points_[kArcs][kRing];
  int vertex_[kArcs][kRing] = {};
  int tail_[kArcs] = {}, head_[kArcs] = {}, count_[kArcs] = {};
  std::bitset<kMarked> marks_[kArcs];
  CEngTrails trails_[kArcs];
};

// The gambler's head in the HUD: green sparks over its head node, moved to
// fresh vertices every 0.02 s.
class EmbeddedFXCharHead : public EmbeddedFX {
public:
  bool Start() override { return true; }
  void Stop() override { particles_.Unbind(); }
  void Update(float) override {}
  void PostTransform() override;
  void Enable(bool) override {}
  bool Bind(CEngModel* model, const char* glowNode);
  int GetHeadNode() const { return headNode_; }
  FXParticles& Particles() { return particles_; }

private:
  CEngModel* model_ = nullptr;
  FXParticles particles_;
  int headNode_ = -1;
  float crackleTime_ = 0;
};

// The gambler kind's switch of the crackle's head: the gambler is the entity
// "MeetGamblerCrazyGambler"; `headEntity` names the entity whose head the
// arcs take. Logged refusal for a missing entity or effect.
bool CrazyGamblerSetHead(const char* headEntity);
