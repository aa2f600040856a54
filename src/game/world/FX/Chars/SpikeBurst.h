#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

// A burst of glowing spikes out of a body: random vertices of its model are
// sampled once and kept in the body's own unrotated frame; every frame each
// becomes a ribbon segment from that foot outward, whose length runs towards
// a jittering target, with a glow at its foot. The spikes fade in at once and
// out until the fade's end.
class cFXSpikeBurst : public FXBase {
public:
  static constexpr int kMaxSpikes = 150, kSpikesPerRibbon = 15, kMaxRibbons = kMaxSpikes / kSpikesPerRibbon;

  // How one kind of burst looks.
  struct Look {
    const char* setter; // the setter named when a body is refused
    float sortBias;
    float fadeIn, fadeOut; // seconds of the clock
    float growth;          // the most a spike's length moves a second
    unsigned foot, tip;    // ribbon colours
    unsigned glow;         // the foots' glow colour (the transparency goes on top)
  };
  // The spikes' draws on sampling: width, target and length, each a base
  // plus a random share of a range.
  struct Sampling {
    float width, widthRange, target, targetRange, length, lengthRange;
  };

  void Attach(PoolObject* object) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // The transparency of the spikes at `clock`: 255 at 0, none at `fadeIn`,
  // then fading out smoothly until `fadeOut`.
  static int Transparency(float clock, float fadeIn, float fadeOut);

  int SpikeCount() const { return spikes_; }

  CEngParticles particles;
  float clock = 0;
  Vector3 offset[kMaxSpikes] = {};
  float width[kMaxSpikes] = {}, length[kMaxSpikes] = {}, target[kMaxSpikes] = {};
  CEngTrails ribbons[kMaxRibbons];

protected:
  explicit cFXSpikeBurst(int spikes) : spikes_(spikes) {}
  // Samples the spikes from random vertices of the model placed at `origin`
  // with `angles`, scaling the widths by `scale`.
  void Sample(CEngModel* model, const Vector3& origin, const Vector3& angles, const Sampling& s, float scale);
  // The body the link holds while it has its model; otherwise the object
  // is given no more life and null is answered.
  static Obj* BodyOrEnd(PoolObject* object, EntityLink& body);
  // One frame: the pooled model rides the body, the clock runs and every
  // spike is drawn from `origin`, its foot turned by `feet`, its tip by `tips`.
  void Draw(PoolObject* object, Obj* body, const Vector3& origin, const EulerTurn& feet, const EulerTurn& tips,
            const Look& look);

private:
  int spikes_;
};
