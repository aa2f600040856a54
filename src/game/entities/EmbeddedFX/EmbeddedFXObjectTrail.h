#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

// An object's effect drawn with one trail: switching the owner off, or the
// model going out of view, resets the trail.
class EmbeddedFXObjectTrail : public EmbeddedFX {
public:
  void PostTransform() override {}
  void Enable(bool active) override {
    if (!active) trail_.Reset();
  }
  CEngTrails& Trail() { return trail_; }

protected:
  // The update frame: true when the model passed the last visibility test
  // (and, with `plainOnly`, runs no render effect). Otherwise a trail shown
  // last frame is reset.
  bool Showing(bool plainOnly);

  Obj* owner_ = nullptr;
  bool shown_ = false;
  CEngTrails trail_;
};

// The shape of three waves running out from a point, each a segment across
// the way they go, widening as it travels.
struct WaveShape {
  float reach;     // distance travelled per wave step
  float start;     // distance of the first wave at phase 0
  float halfSpan;  // half the segment's length at unit widening
  float width;     // the points' width at unit widening
  unsigned color;  // 0xRRGGBB
};
// Adds one ring of waves to `trail` (point pairs): they go out from `origin`
// along (0, 0, 1) turned by `yaw` about Y and then by `angles`; the nearest
// fades in and the farthest out as `phase` runs from 0 to 1.
void AddWaveRing(CEngTrails& trail, const Vector3& origin, const Vector3& angles, float yaw, float phase,
                 const WaveShape& shape);
// The waves' phase after dt: a cycle of 0.25 s.
inline float NextWavePhase(float phase, float dt) {
  phase += 4 * dt;
  return phase >= 1 ? 0 : phase;
}
