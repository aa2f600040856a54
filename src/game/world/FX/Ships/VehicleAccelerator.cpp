/*
 * Draws short streaks of light that run along a ship from its back to its front while the follow
 * camera is on it. StartVehicleAccelerator takes a pooled effect, links the ship and gives each
 * streak a delay, a life and two end points in the ship's axes. Update counts these down and
 * places live streaks by the ship's current position and angles, as a jittered Bezier trail with
 * two particles at its start. Release unlinks the ship and clears the streaks for the next use.
 */
#include "game/world/FX/Ships/VehicleAccelerator.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>

GVarString gvFXVehicleAcceleratorFile("FXVehicleAcceleratorFile", 0, "Models/GFX/VehicleAccelerator.M3D",
                                      "Default Model for Vehicle Accelerator Effect");

namespace {

constexpr float kAcceleratorShow = 0.6f;

} // namespace

void cFXVehicleAccelerator::SetVehicle(Car* ship) { vehicle.Set(ship); }

// If the particles can't be bound, the trails stay unconfigured. Textures alternate with the
// streak's index, as do the sides chosen in StartVehicleAccelerator, so each side of the ship has
// its own texture.
void cFXVehicleAccelerator::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  for (int i = 0; i < kStreaks; ++i) {
    Streak& s = streaks[i];
    s.life = s.delay = 0;
    s.trail.SetSegments(14);
    s.trail.SetSmooth(false);
    s.trail.SetTexture(i % 2 == 0 ? 9 : 8);
    s.trail.SetPremultAlpha(true);
    s.trail.SetTexScale(0.25f, 1.0f);
  }
}

void cFXVehicleAccelerator::Release(PoolObject*) {
  vehicle.Unlink();
  for (Streak& s : streaks) {
    s.life = s.delay = 0;
    s.trail.Reset();
  }
}

void cFXVehicleAccelerator::SetStreak(int i, float life, float delay, float widthScale, const Vector3& start,
                                      const Vector3& end) {
  if (i < 0 || i >= kStreaks) return;
  Streak& s = streaks[i];
  s.life = life;
  s.delay = delay;
  s.widthScale = widthScale;
  s.start = start;
  s.end = end;
  // Drift builds up during a run, so without this a reused streak would start out bent.
  s.drift[0] = s.drift[1] = Vector3{0, 0, 0};
}

void cFXVehicleAccelerator::Update(PoolObject* object, float t) {
  Entity* e = HeldEntity(vehicle);
  if (!e) return;
  object->model.SetSortBias(-47, 0);
  Car* ship = e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
  CEngModel* model = ship ? ship->GetModel() : nullptr;
  if (!ship || !ship->followCam || !model->HasModel()) {
    // Visibility also marks that there is something to clear, so this runs once. Update doesn't
    // raise a life again, so the cleared streaks stay off even if the camera returns.
    if (particles.IsVisible()) {
      for (Streak& s : streaks) {
        s.life = 0;
        s.trail.Reset();
      }
      particles.KillAll();
      particles.SetVisible(false);
    }
    return;
  }
  Vector3 pos, angles;
  model->GetPos(pos);
  model->GetAngles(angles);
  for (int i = 0; i < kStreaks; ++i) {
    Streak& s = streaks[i];
    // Life stands still during the delay, and the update that ends the delay still draws nothing.
    if (s.delay > 0) {
      s.delay -= t;
      continue;
    }
    if (s.life <= 0) continue;
    s.life -= t;
    if (s.life > 0) {
      // Stays 0 until the last 0.06 of the life, then climbs to 255: a life of 0.03 gives 255 -
      // 127 = 128.
      const int fade = 255 - static_cast<int>(std::min(1.0f, s.life * 16.666668f) * 255);
      s.trail.Clear();
      s.trail.SetTransparency(fade);
      for (Vector3& drift : s.drift) {
        Vector3 d;
        // These steps add up over the updates, so the inner control points wander and the curve
        // bends gradually, while the jitter on the points below is drawn anew each time.
        drift.AddTo(RandomDirection(d).Scale(d, t * 20));
      }
      Vector3 a, b, span;
      rotate_euler(a, s.start, angles);
      a.AddTo(pos);
      rotate_euler(b, s.end, angles);
      b.AddTo(pos);
      span.Sub(b, a);
      const Vector3 control[4] = {a, Vector3{}.Scale(span, 1.0f / 3).AddTo(a).AddTo(s.drift[0]),
                                  Vector3{}.Scale(span, 2.0f / 3).AddTo(a).AddTo(s.drift[1]), b};
      Vector3 weighted[4];
      CEngTrails::BezierPrepare(4, control, weighted);
      const int n = s.trail.GetSegments();
      for (int j = 0; j <= n - 2; ++j) {
        // With 14 segments j runs from 0 to 12 and u is j / 12, reaching 1 at the last point. Both
        // ends skip the jitter, which keeps the trail fixed to a and b.
        const float u = n > 2 ? static_cast<float>(j) / static_cast<float>(n - 2) : 0;
        Vector3 point;
        CEngTrails::BezierPoint(4, weighted, &point, u);
        if (j > 0 && j < n - 2) {
          Vector3 d;
          const float k = FXRand(7.8f, 13.6f);
          point.AddTo(RandomDirection(d).Scale(d, k));
        }
        const float width = FXRand(55, 75) * s.widthScale;
        const unsigned green = 0x24u + static_cast<unsigned>(FXDraw() % 3);
        const unsigned red = 0x24u + static_cast<unsigned>(FXDraw() % 3);
        s.trail.AddPointFull(point, width, ColorWord(0x10u + static_cast<unsigned>(192 * u), red, green, 0x5a));
      }
      particles.SetVisible(true);
      // Streak i owns particles 2i and 2i + 1, so streak 3 has 6 and 7. Both follow the trail's
      // fade: the large one reaches the cap of 255 at fade 63, the small one at 223.
      SetParticleChecked(particles, 2 * i, a, 164 * s.widthScale, TopByte(fade + 32, 0xc0c0ff), 2, 0);
      SetParticleChecked(particles, 2 * i + 1, a, 850 * s.widthScale, TopByte(fade + 192, 0x3030ff), 5,
                         FXRand(0, kFXTwoPi));
    }
    // Reached once per streak, in the update where its life runs out; later updates leave at the
    // life test above.
    if (s.life <= 0) {
      s.trail.Reset();
      particles.KillParticles(2 * i, 2 * i + 2);
    }
  }
}

void StartVehicleAccelerator(Car* ship) {
  if (!ship || !ship->followCam || !ship->GetModel()->HasModel()) return;
  cFXVehicleAccelerator* fx = StartPooled<cFXVehicleAccelerator>(
      gvFXVehicleAcceleratorFile.Str(), kAcceleratorShow + 0.2f, [ship](PoolObject& o) { ship->GetCenterPos(o.pos); });
  if (!fx) return;
  fx->SetVehicle(ship);
  const float r = std::max(ship->GetRadius(), 50.0f);
  for (int i = 0; i < cFXVehicleAccelerator::kStreaks; ++i) {
    // Both ends share one side, so a streak doesn't cross the ship. With r = 100, x is 20 to 60
    // out on that side, y is -30 to 30, and z goes from -100 to 100.
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    const Vector3 start{side * FXRand(0.2f, 0.6f) * r, FXRand(-0.3f, 0.3f) * r, -r};
    const Vector3 end{side * FXRand(0.2f, 0.6f) * r, FXRand(-0.3f, 0.3f) * r, r};
    // The longest delay, 0.3, and the longest life, 0.3, end at 0.6, within the 0.8 passed to
    // StartPooled. Raising either range means checking that sum again.
    fx->SetStreak(i, FXRand(0.15f, 0.3f), FXRand(0, kAcceleratorShow - 0.3f), FXRand(0.6f, 1.0f), start, end);
  }
}

namespace {
const EffectRegistration g_cFXVehicleAcceleratorEffect(47, MakeEffect<cFXVehicleAccelerator>);
} // namespace
