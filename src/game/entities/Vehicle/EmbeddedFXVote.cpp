/*
 * Drives the glow sprites, two sets of light rays and three exhaust flames attached to one vehicle
 * model. Start looks the nodes up by name and fails at the first one missing; PostTransform then
 * rewrites the effect with fresh random values on each call while the model is visible, which
 * gives the flicker. One slot counter runs through both Lamp calls into the loop of twenty
 * sprites, so the glow system is filled without gaps. kind_ picks the colours, and Lamp draws
 * nothing unless it is 1 or 2.
 */
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Vehicle/EmbeddedFXShipSecond.h"
#include "game/entities/Vehicle/EmbeddedFXVehicle.h"
#include "game/entities/Vehicle/Car.h"

#include <algorithm>
#include <cstdio>

EmbeddedFXVote::EmbeddedFXVote(EmbeddedFXVehicle* owner) : owner_(owner) {}

bool EmbeddedFXVote::Start() {
  CEngModel* model = owner_->GetOwner() ? owner_->GetOwner()->GetModel() : nullptr;
  const char* who = "EmbeddedFXVote";
  if (!HasEffectModel(model, who) || !glow_.Bind(model, "DS_Electoral_ArzobispoGlow", who, &glowIndex_)) return false;
  for (int i = 0; i < 3; ++i) {
    char node[32];
    // The node names count from 01 to 03, one above the array index.
    std::snprintf(node, sizeof node, "DF_MotorTrust_%02d", i + 1);
    if (!motors_[i].Bind(model, node, who)) return false;
  }
  rootIndex_ = FindEffectNode(model, "DC_Root", who);
  if (rootIndex_ < 0) return false;
  for (CEngTrails& rays : rays_) {
    rays.SetSegments(31);
    rays.SetDrawMode(3);
    rays.SetPremultAlpha(true);
  }
  return true;
}

void EmbeddedFXVote::Stop() {
  glowIndex_ = -1;
  glow_.Unbind();
  for (FXParticles& m : motors_) m.Unbind();
}

// Switching on needs no work, as Lamp refills the trails on the next visible pass. Switching off
// empties them.
void EmbeddedFXVote::Enable(bool active) {
  if (active) return;
  rays_[0].Reset();
  rays_[1].Reset();
}

void EmbeddedFXVote::PostTransform() {
  CEngModel* model = owner_->GetOwner() ? owner_->GetOwner()->GetModel() : nullptr;
  if (!model || !model->HasModel()) return;
  if (!model->IsVisible()) {
    // shown_ limits the reset to the first hidden pass after a visible one.
    if (shown_) Enable(false);
    shown_ = false;
    return;
  }
  shown_ = true;
  Vector3 pos, ang;
  model->GetPos(pos);
  model->GetAngles(ang);
  // Next free glow slot: each drawn lamp takes three, so the loop below starts at 6, or at 0 when
  // Lamp returns early.
  int k = 0;
  for (int j = 0; j < 2; ++j) Lamp(j, k, pos, ang);
  Vector3 above;
  above.Add(pos, Turned(Vector3{0, 1850, 0}, ang));
  for (int h = 0; h < 20; ++h, ++k) {
    Vector3 d;
    RandomDirection(d);
    const Vector3 at = Vector3().Add(above, d.Scale(d, 300 + 225 * FXU()));
    const float size = 2200 + 400 * FXU();
    unsigned rgb;
    if (kind_ == 1) {
      // Drawn ahead of the call because C++ leaves the order of argument evaluation open; this
      // fixes which draw goes to which channel.
      const int green = 64 + Random15() % 32;
      rgb = ColorWord(0, 64 + Random15() % 32, green, 0xFF);
    } else {
      rgb = ColorWord(0, 0xFF, 64 + Random15() % 32, 0xFF);
    }
    const float rotation = kFXTwoPi * FXU();
    glow_.Place(k, at, size, Tinted(rgb, 212 + Random15() % 16), 5, rotation);
  }
  Flames();
}

void EmbeddedFXVote::Lamp(int j, int& k, const Vector3& pos, const Vector3& ang) {
  Vector3 lamp;
  lamp.Add(pos, Turned(Vector3{0, j == 0 ? -40.0f : -180.0f, 0}, ang));
  if (kind_ != 1 && kind_ != 2) return;
  // One radius for all three layers keeps them in proportion: r 40 gives sizes 80, 240 and 720.
  const float r = 32 + 16 * FXU();
  const bool mayor = kind_ == 1;
  glow_.Place(k, lamp, 2 * r, Tinted(mayor ? 0xE8E8FF : 0xFFE8FF, 8 + Random15() % 16), 1);
  glow_.Place(k + 1, lamp, 6 * r, Tinted(mayor ? 0x8080FF : 0xFF80FF, 24 + Random15() % 16), 5);
  glow_.Place(k + 2, lamp, 18 * r, Tinted(mayor ? 0x2020FF : 0xFF20FF, 64 + Random15() % 4), 5);
  k += 3;
  CEngTrails& rays = rays_[j];
  rays.Clear();
  const float longest = j == 0 ? 2280.0f : 1280.0f;
  for (int ray = 0; ray < 15; ++ray) {
    const int tt = 32 + Random15() % 64;
    const float length = 540 + FXU() * (longest - 540);
    const float yaw = kFXTwoPi * FXU();
    const float spread = 0.3f + 0.6f * FXU();
    // The ray leans off the vertical by spread, is spun about it by yaw, then turned with the
    // model. Lamp 0 shines up, lamp 1 down.
    const Vector3 dir = Turned(Turned(Vector3{spread, j == 0 ? 1.0f : -0.9f, 0}, Vector3{0, yaw, 0}), ang);
    const float width = 54 + 28 * FXU();
    rays.AddPointFull(lamp, width, Tinted(mayor ? 0x002040 : 0x402040, tt));
    rays.AddPointFull(Vector3().Add(lamp, Vector3().Scale(dir, length)), width,
                      Tinted(mayor ? 0x000810 : 0x100810, tt));
  }
}

void EmbeddedFXVote::Flames() {
  for (FXParticles& m : motors_) {
    m.Place(0, 0, -30, 0, 400 + 50 * FXU(), Tinted(0xFFF078, 64 + Random15() % 32), 1);
    m.Place(1, 0, -25, 0, 550 + 100 * FXU(), Tinted(0xF0780A, 128 + Random15() % 32), 6);
    m.BirthRate = 15;
    m.InitPosMin = Vector3{-15, 16, -15};
    m.InitPosMax = Vector3{15, 24, 15};
    m.SizeIni = 310 + 50 * FXU();
    m.SizeEnd = 120 + 50 * FXU();
    const int g0 = 120 + Random15() % 16;
    const int r0 = 0xE1 + Random15() % 16;
    m.ColorIni = ColorWord(0x18, std::min(r0, 255), g0, 30 + Random15() % 8);
    const int g1 = 25 + Random15() % 8;
    m.ColorEnd = ColorWord(0xC0, 0xCD + Random15() % 16, g1, 0);
    m.InitVelMin = Vector3{-200, 2325, -200};
    m.InitVelMax = Vector3{200, 3000, 200};
    m.SpriteIni = 9;
    m.SpriteEnd = 12;
    m.RotIni = kFXTwoPi * FXU();
    m.RotVar = kFXTwoPi;
    // Ends within a third of pi either side of the start; an FXU() of 0.5 means no spin.
    m.RotEnd = m.RotIni + (kFXTwoPi / 3) * FXU() - 1.0471976f;
    m.LifeTime = 0.2f - (0.02f + 0.03f * FXU());
    m.ApplyParams();
  }
}
