#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/Maths3D.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"

class CEngModel;

// What every embedded effect shares: finding the nodes of its model, binding
// particle systems with the refusal logged, placing single particles, the
// program's Euler turn of a vector and the colour-ramp emission.

// The index of the named node, or -1 with the missing node logged for the
// effect `who` when it is `required`.
int FindEffectNode(CEngModel* model, const char* node, const char* who, bool required = true);
// The model holds an engine model; logged for `who` otherwise.
bool HasEffectModel(CEngModel* model, const char* who);

// A particle handle of an embedded effect. Binding reports a missing node or
// system; placing a particle past the end of the system (model data) skips
// it with one warning for the handle.
class FXParticles : public CEngParticles {
public:
  // Binds to the named node; `index` (may be null) gets its index or -1.
  // With `nodeRequired` false a missing node is not reported, but the bound
  // system still is when it is missing.
  bool Bind(CEngModel* model, const char* node, const char* who, int* index = nullptr, bool nodeRequired = true);
  void Place(int index, const Vector3& at, float size, unsigned color, int sprite, float rotation = 0) {
    if (index < count_) SetParticle(index, at.x, at.y, at.z, size, color, FittingSprite(sprite), rotation);
    else Overrun(index);
  }
  void Place(int index, float x, float y, float z, float size, unsigned color, int sprite, float rotation = 0) {
    if (index < count_) SetParticle(index, x, y, z, size, color, FittingSprite(sprite), rotation);
    else Overrun(index);
  }
  void Kill(int index) {
    if (index < count_) KillParticle(index);
  }
  void Unbind() {
    Detach();
    count_ = 0;
  }
  int Count() const { return count_; }
  // The sprite a particle placed with `sprite` draws: the atlas's last one
  // past its end.
  int FittingSprite(int sprite) const { return sprites_ > 0 && sprite >= sprites_ ? sprites_ - 1 : sprite; }
  // Zero start and velocity ranges, birth rate 0: only what the effect emits.
  void StillEmission();
  // Applies the block and emits one with the nine-colour ramp on.
  void EmitRamped(const unsigned* ramp, bool reuse = false, float stagger = 0);

private:
  void Overrun(int index);

  int count_ = 0;
  int sprites_ = 0;
  bool warned_ = false;
  const char* who_ = "";
};

// v turned by the Euler angles (about Z, then X, then Y).
using missile_fx::Turned;
// Vector arithmetic by value.
using missile_fx::operator+;
using missile_fx::operator-;
using missile_fx::operator*;
// The world position and Euler angles of a node in its animated pose.
void NodeTransform(CEngModel* model, int node, Vector3& position, Vector3& angles, bool animated = true);
// The animation playing on the model's channel, "" for none.
const char* ChannelAnimName(CEngModel* model, int channel);
// Its play time in seconds, 0 for none.
float ChannelAnimTime(CEngModel* model, int channel);
// U: a fresh uniform value in [0, 1].
inline float FXU() { return RandomFraction(); }
// The camera position of the current view.
Vector3 ViewCameraPos();
// Whole names compared without regard to case.
bool EffectNameIs(const char* name, const char* wanted);
// A colour 0xRRGGBB with its transparency byte.
inline unsigned Tinted(unsigned rgb, int transparency) { return WithTransparency(rgb, transparency); }

// Lays an arc on its trail: the trail is cleared and takes transparency `tr`,
// then gets capacity - 1 points along the Bezier curve through the `count`
// control points. `style` (s, last, point) may jitter point s of 0 .. last
// and returns its width.
template <class PointStyle>
void LayArc(CEngTrails& trail, int tr, const Vector3* control, int count, unsigned color, PointStyle style) {
  Vector3 weighted[8];
  trail.Clear();
  trail.SetTransparency(tr);
  CEngTrails::BezierPrepare(count, control, weighted);
  const int last = trail.GetSegments() - 2;
  for (int s = 0; s <= last; ++s) {
    Vector3 p;
    CEngTrails::BezierPoint(count, weighted, &p, static_cast<float>(s) / last);
    const float width = style(s, last, p);
    trail.AddPointFull(p, width, color);
  }
}
// A random direction times `length` (drawn before the direction).
inline Vector3 ArcJitter(float length) {
  Vector3 d;
  RandomDirection(d);
  return d * length;
}
