/*
 * Draws three parallel beams along a model's root node, each with a glow at both ends, and makes a
 * set of flares twinkle. Attach must succeed before Update, which reads the owner and the root
 * node. Each frame Update asks IsOn whether to show anything, rebuilds the single trail that holds
 * all the beams, and gives a beam a new random offset when its time runs out.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMatrix.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

#include <algorithm>
#include <cstring>

bool EmbeddedFXMatrix::Start() {
  trail_.SetSegments(7);
  trail_.SetDrawMode(3);
  trail_.SetTexture(9);
  trail_.SetPremultAlpha(true);
  // Zero time left makes the first Update choose a period and offset for each beam before it
  // divides by the period, which is zero until then.
  std::fill(remaining_, remaining_ + kBeams, 0.0f);
  size_ = 1.0f;
  return true;
}

void EmbeddedFXMatrix::Stop() {
  glowIndex_ = flaresIndex_ = -1;
  glow_.Unbind();
  flares_.Unbind();
}

void EmbeddedFXMatrix::Enable(bool active) {
  if (!active) trail_.Reset();
}

bool EmbeddedFXMatrix::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXMatrix";
  if (!HasEffectModel(model, who) || !glow_.Bind(model, "DOB_DataCube_Glow", who, &glowIndex_) ||
      !flares_.Bind(model, "DOB_Matrix_Flares", who, &flaresIndex_))
    return false;
  rootIndex_ = FindEffectNode(model, "DC_Root", who);
  return rootIndex_ >= 0;
}

bool EmbeddedFXMatrix::IsOn(CEngModel* model) {
  if (!animDriven_) return model->IsVisible();
  const bool on = std::strcmp(ChannelAnimName(model, 0), "Matrix_Visible") == 0;
  if (on) model->Enable();
  else model->Disable();
  return on;
}

void EmbeddedFXMatrix::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  if (!IsOn(model)) {
    // The trail is reset only on the frame the effect goes from shown to hidden; later hidden
    // frames leave it alone.
    if (shown_) trail_.Reset();
    shown_ = false;
    return;
  }
  shown_ = true;
  Vector3 T, E;
  NodeTransform(model, rootIndex_, T, E);
  if (animDriven_) E.z += 1.5707964f;
  Vector3 S, F;
  // With size 1 a beam runs from -3 to 53 along the node's turned x axis.
  S.Add(T, Turned(Vector3{-3 * size_, 0, 0}, E));
  F.Add(S, Turned(Vector3{56 * size_, 0, 0}, E));
  trail_.Clear();
  const int n = glow_.Count();
  for (int k = 0; k < kBeams; ++k) {
    remaining_[k] -= dt;
    if (remaining_[k] <= 0) {
      period_[k] = 0.15f + 0.3f * FXU();
      remaining_[k] = period_[k];
      const float y = size_ * (8 * FXU() - 4);
      offset_[k].Set(0, y, size_ * (8 * FXU() - 4));
    }
    trail_.SetTexOffset(FXU(), 0);
    // Rises from 63 on a fresh beam (255 - 192) to nearly 255 as its time runs out, so the beam
    // and its two glows fade together.
    const int tt = 255 - static_cast<int>(192 * remaining_[k] / period_[k]);
    const unsigned beam = Tinted(0x803C6E, tt);
    const Vector3 turned = Turned(offset_[k], E);
    trail_.AddPointFull(Vector3().Add(S, turned), 4 * size_, beam);
    trail_.AddPointFull(Vector3().Add(F, turned), 4 * size_, beam);
    const Vector3& o = offset_[k];
    // Beams take their glow particles in pairs from the end of the system: with n = 6, beam 0 uses
    // 5 and 4 and beam 2 uses 1 and 0. The node therefore needs at least six.
    glow_.Place(n - 1 - 2 * k, o.x, o.y - 26.5f * size_, o.z, 10 + 2 * FXU(), Tinted(0xFF78E6, tt), 5);
    glow_.Place(n - 2 - 2 * k, o.x, o.y + 26.5f * size_, o.z, 10 + 2 * FXU(), Tinted(0xFF78E6, tt), 5);
  }
  for (int i = 0; i < flares_.Count(); ++i) {
    Vector3 at;
    // The position is read back because Place sets it together with size and colour; only those
    // two are meant to change.
    flares_.GetParticle(i, &at, nullptr, nullptr, nullptr, nullptr);
    flares_.Place(i, at, 10 + 8 * FXU(), Tinted(0xFF78E6, 8 + Random15() % 92), 5);
  }
}
