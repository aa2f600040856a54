/*
 * Tells trail effects whether their model is in view, clearing the trail on the first frame out of
 * it, and lays three travelling waves as pairs of trail points.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXObjectTrail.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

bool EmbeddedFXObjectTrail::Showing(bool plainOnly) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return false;
  if (plainOnly ? model->IsVisiblePlain() : model->IsVisible()) {
    shown_ = true;
    return true;
  }
  if (shown_) trail_.Reset();
  shown_ = false;
  return false;
}

void AddWaveRing(CEngTrails& trail, const Vector3& origin, const Vector3& angles, float yaw, float phase,
                 const WaveShape& shape) {
  const Vector3 turn{0, yaw, 0};
  const Vector3 out = Turned(Turned(Vector3{0, 0, 1}, turn), angles);
  const Vector3 across = Turned(Turned(Vector3{1, 0, 0}, turn), angles);
  const int fade = static_cast<int>(239 * phase);
  // At phase 0.5 the values are 136, 16 and 135. At phase 1 they reach 16, 16 and 255, so
  // restarting at 255, 16, 16 lets each wave take over the next one's place without a jump.
  const int transparency[3] = {255 - fade, 16, 16 + fade};
  for (int j = 0; j < 3; ++j) {
    const float e = j + phase;
    const Vector3 centre = origin + out * (shape.reach * e + shape.start);
    const float w = 0.5f * e + 0.8f;
    const unsigned color = Tinted(shape.color, transparency[j]);
    trail.AddPointFull(centre - across * (shape.halfSpan * w), shape.width * w, color);
    trail.AddPointFull(centre + across * (shape.halfSpan * w), shape.width * w, color);
  }
}
