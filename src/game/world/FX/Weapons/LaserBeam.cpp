/*
 * Moves a bolt from start to end at constant velocity, tracking only its rear point and deriving
 * the front from it. SetShot must come before the first Step, which drops a shot of no length or
 * time. Update measures the distance covered, draws the bolt there and then advances the rear, and
 * Step ends the effect from that distance.
 */
#include "game/world/FX/Weapons/LaserBeam.h"

#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>
#include <cmath>

GVarFloat gvFXLaserBeamSize("FXLaserBeamSize", 0, 2200.0f, "The size of the laser beam");
GVarFloat gvFXLaserBeamHeight("FXLaserBeamHeight", 0, 120.0f, "The height of the laser beam");

namespace {

// A beam setting that is not a positive number falls back to its default.
float Setting(const GVarFloat& gvar, float fallback, const char* name) {
  const float v = gvar.value;
  // NaN fails the first test and infinity the second; Update divides by the size, so neither may
  // get through.
  if (v > 0 && std::isfinite(v)) return v;
  if (FirstNotice(name)) LogError("ERROR: %s is %f; the beam uses %g\n", name, v, fallback);
  return fallback;
}

} // namespace

void cFXLaserBeam::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  trail.SetSegments(3);
  trail.SetTexture(0);
  trail.SetDrawMode(2);
  shownLastFrame = false;
}

void cFXLaserBeam::SetShot(const Vector3& from, const Vector3& to, float time) {
  start = from;
  end = to;
  flight = time;
  path.Sub(to, from);
  pathLength = path.Length();
  direction = path;
  // A path of no length stays a zero vector instead of being divided by zero.
  if (pathLength > 0) direction.Scale(path, 1 / pathLength);
  rear = from;
  // Step ends the shot only above pathLength, so this start value keeps it alive until Update has
  // measured the real distance.
  travelled = pathLength;
  // A path of 6000 units in 0.5 s gives 12000 units per second.
  if (flight > 0 && std::isfinite(flight)) velocity.Scale(path, 1 / flight);
  else velocity.Set(0, 0, 0);
}

void cFXLaserBeam::Update(PoolObject* object, float) {
  const float dt = FXFrameTime();
  Vector3 d;
  // The model follows the rear point, and its visibility there decides whether anything is drawn.
  object->model.SetPos(rear);
  travelled = d.Sub(rear, start).Length();
  const bool visible = object->model.IsVisible();
  if (!visible) {
    if (shownLastFrame) {
      trail.Reset();
      particles.KillAll();
      shownLastFrame = false;
    }
    // An unseen bolt still moves on, so it ends on time and shows at the right place if it comes
    // into view.
    rear.AddTo(d.Scale(velocity, dt));
    return;
  }
  if (travelled > pathLength) return;
  const float size = Setting(gvFXLaserBeamSize, 2200.0f, "FXLaserBeamSize");
  const float height = Setting(gvFXLaserBeamHeight, 120.0f, "FXLaserBeamHeight");
  remaining = d.Sub(rear, end).Length();
  float length = size;
  int transparency = 0;
  // Near the target the front stays at the end point while the rear closes in, and the bolt fades:
  // with 1100 of 2200 units left it is 1100 long at transparency 127.
  if (remaining < size) {
    length = remaining;
    transparency = static_cast<int>(255 - length / size * 255);
  }
  trail.SetTransparency(transparency);
  Vector3 front;
  front.Add(rear, d.Scale(direction, length));
  trail.Clear();
  trail.AddPointFull(rear, height, kBeamColor);
  trail.AddPointFull(front, height, kBeamColor);
  const int n = particles.GetNParticles();
  if (n > 0) {
    // The glows keep their density as the bolt shortens: with 10 slots and a size of 2200, a
    // length of 1100 gets 5 glows 275 apart, the last at the front. The slots left over are
    // killed, as they would still show the longer bolt.
    const int count = std::min(n, static_cast<int>(length / (size / n)));
    // A single glow sits at the rear point.
    const float spacing = count > 1 ? length / (count - 1) : 0;
    particles.KillParticles(count, n);
    // Slots 0 .. count-1 lie in the system and sprite 0 in any atlas.
    const float glowSize = height * 2.25f;
    for (int i = 0; i < count; ++i) {
      const float k = spacing * static_cast<float>(i);
      particles.SetParticle(i, rear.x + direction.x * k, rear.y + direction.y * k, rear.z + direction.z * k, glowSize,
                            kGlowColor, 0, 0);
    }
  }
  rear.AddTo(d.Scale(velocity, dt));
  shownLastFrame = visible;
}

bool cFXLaserBeam::Step(PoolObject*, ObjPool*) {
  if (pathLength <= 0 || !(flight > 0)) return false;
  return !(travelled > pathLength);
}

void cFXLaserBeam::Release(PoolObject*) {
  trail.Reset();
  trail.SetTransparency(0);
  particles.KillAll();
  shownLastFrame = false;
}

namespace {
const EffectRegistration g_cFXLaserBeamEffect(41, MakeEffect<cFXLaserBeam>);
} // namespace
