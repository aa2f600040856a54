// The smoke of a life boat's escape tubes, denser as it flies faster.
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/entities/Vehicle/VehicleEffects.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>
#include <cstdio>

namespace {

const unsigned kTubeRamps[3][9] = {
    {0xFF000000, 0xC0232323, 0xA43C3C3C, 0xA44B4B4B, 0xA4373737, 0xC0232323, 0xDC191919, 0xFF000000, 0xFF000000},
    {0xFF000000, 0xC02D2D2D, 0xA44B4B4B, 0xA4565656, 0xA4414141, 0xC02C2C2C, 0xDC1E1E1E, 0xFF000000, 0xFF000000},
    {0xFF000000, 0xC0373737, 0xA4555555, 0xA4606060, 0xA44B4B4B, 0xC0363636, 0xDC232323, 0xFF000000, 0xFF000000},
};

} // namespace

void VehicleEscapeTubes::Reset() {
  count_ = 0;
  for (CEngParticles& p : particles_) p.Detach();
}

void VehicleEscapeTubes::Init() {
  count_ = 0;
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  for (int i = 0; i < kTubes; ++i) {
    char pattern[32];
    // Dummy names count from one, so index 0 looks for "DF_EscapeTube_01".
    std::snprintf(pattern, sizeof pattern, "DF_EscapeTube_%02d", i + 1);
    dummies_[i] = model->FindNodePattern(pattern);
    // Detaching comes before the test, so a tube the new model lacks does not stay tied to its old
    // node.
    particles_[i].Detach();
    if (dummies_[i] < 0) continue;
    ++count_;
    particles_[i].Attach(model, dummies_[i]);
  }
  timer_ = 0;
}

void VehicleEscapeTubes::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel() || !model->IsVisible() || !owner_->IsActive() || model->GetRenderEffect() != 0) return;
  timer_ += dt;
  // Each tube emits at most one particle per 0.025 seconds. The timer restarts from zero, so a
  // long frame does not cause a burst to catch up.
  if (timer_ < 0.025f) return;
  timer_ = 0;
  const float maxSpeed = owner_->MaxSpeed;
  // Forward flight is negative z, and backward flight counts as zero. At top speed t is 0.5, and
  // it reaches 1 at twice that.
  const float t = maxSpeed > 0 ? std::min(std::max(-owner_->FxLocalVel.z, 0.0f) * 0.5f / maxSpeed, 1.0f) : 0.0f;
  Vector3 angles;
  model->GetAngles(angles);
  for (int i = 0; i < kTubes; ++i) {
    CEngParticles& p = particles_[i];
    if (dummies_[i] < 0 || !p.IsAttached()) continue;
    // The share of particles in use grows with speed: out of 40, 18 are allowed at rest and 38 at
    // top speed.
    if (static_cast<float>(p.GetActiveCount()) >= static_cast<float>(p.GetNParticles()) * (t + 0.45f)) continue;
    Vector3 dir, v;
    RandomDirection(dir);
    rotate_euler(v, Vector3().Scale(dir, 1 + 2 * t), angles);
    // Equal bounds leave no range to draw from, so the velocity chosen here is the one used; the
    // acceleration below works the same way.
    p.InitVelMin = p.InitVelMax = v;
    RandomDirection(dir);
    rotate_euler(v, Vector3().Scale(dir, 1 - 1.5f * t), angles);
    p.InitAccMin = p.InitAccMax = v;
    p.SizeIni = RandomInRange(35, 45);
    p.SizeEnd = RandomInRange(215, 235);
    // Smoke is shorter lived at speed: at t of 1 the range of 0.55 to 0.9 is halved.
    p.LifeTime = RandomInRange(0.55f, 0.9f) * (1 - 0.5f * t);
    p.RotIni = p.RotEnd = RandomInRange(0, kFXTwoPi);
    p.RotVar = RandomInRange(-kPi / 8, kPi / 8);
    p.SpriteIni = p.SpriteEnd = static_cast<unsigned char>(17 + (Random15() & 1));
    p.SetColorRamp(true);
    p.SetColorRampTable(kTubeRamps[Random15() % 3]);
    // The birth rate is zero because particles are emitted by hand below, after the new settings
    // have been applied.
    p.BirthRate = 0;
    p.ApplyParams();
    p.Emit(1, false);
  }
}
