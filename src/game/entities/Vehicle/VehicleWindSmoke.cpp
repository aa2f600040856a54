// Smoke stirred up from the floor below and ahead of a fast ship that the
// camera follows. One shared pooled object carries the puffs of all ships,
// and the line tests are rationed for all ships together.
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/VehicleEffects.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/World.h"

#include <cmath>

// The default model file; AddWindSmoke looks its pool up by this name, so all ships that smoke
// share one pool.
GVarString gvWindFxSmokeFile("WindFxSmokeFile", 0, "Models/GFX/WindFX.M3D", "Default Model for WindFX Smoke Effect");
GVarInt gvWindFxSmoke("WindFxSmoke", 0, 1, "Wind FX Smoke");
GVarFloat gvWindFXSmokeTimeStep("WindFXSmokeTimeStep", 0, 0.025f, "Wind FX Smoke Minimun Time Step");
GVarFloat gvWindFXSmokeMinVel("WindFXSmokeMinVel", 0, 7000.0f, "Wind FX Smoke Minimun Vehicle Speed");
GVarFloat gvWindFXSmokeMaxDist("WindFXSmokeMaxDist", 0, 3000.0f, "Wind FX Smoke Maximun Distance");
GVarFloat gvWindFXSmokeSizeDiv("WindFXSmokeSizeDiv", 0, 850.0f, "Wind FX Smoke Size Divisor");

namespace {

const unsigned kWindRampA[9] = {0xC8404040, 0xB4404040, 0xB9404040, 0xBE404040, 0xD2404040,
                                0xE6404040, 0xF0404040, 0xFF404040, 0xFF404040};
const unsigned kWindRampB[9] = {0xBE5C5C5C, 0xAA5C5C5C, 0xAF5C5C5C, 0xB45C5C5C, 0xCD5C5C5C,
                                0xE15C5C5C, 0xEB5C5C5C, 0xFF5C5C5C, 0xFF5C5C5C};

} // namespace

// One static serves all ships, so a test by one ship starts the wait for the others too. It is
// handed out by reference because UpdateWindSmoke writes the new time through it.
float& WindSmokeLastTest() {
  static float last = 0;
  return last;
}

void VehicleEffects::UpdateWindSmoke() {
  Car& ship = *owner_;
  if (!gvWindFxSmoke.value || !ship.followCam || gvFreeSpaceMagnet.value != 0) return;
  const float t = g_World->GetTime();
  // Local forward is -z, so the sign is turned; flying backwards gives 0 and fails the speed test
  // below.
  const float forward = std::max(-ship.FxLocalVel.z, 0.0f);
  // Both tests are written negated so that a NaN thrust or speed also returns here.
  if (!(ship.FxThrust > 0.5f) || !(forward > gvWindFXSmokeMinVel)) return;
  float& last = WindSmokeLastTest();
  // A stored time later than now means the world clock has gone back. Without the second test no
  // ship would smoke until the clock had caught up.
  if (!(t - last > gvWindFXSmokeTimeStep) && !(last > t)) return;
  // Stored before the line test, so a miss uses up the time step as well.
  last = t;
  // The factor is 1/28000. At speed 14000 k is 0.5, and with the default distance of 3000 the
  // probe drops 1500 units and runs 1125 ahead plus the random part.
  const float k = ship.FxSpeed * 0.000035714285f;
  const float r = ship.WRadius;
  Vector3 centre;
  ship.GetCenterPos(centre);
  Vector3 nose{0, 0, -r};
  // Only pitch and yaw turn the nose and the probe, so a rolling ship still probes below its path
  // and not out to one side.
  RotatePitchYaw(nose, ship.FxAng.x, ship.FxAng.y);
  const Vector3 start = Vector3().Add(centre, nose);
  const float reach = gvWindFXSmokeMaxDist;
  Vector3 probe{0, -reach * k, -(0.75f + 0.2f * RandomFraction()) * reach * k};
  RotatePitchYaw(probe, ship.FxAng.x, ship.FxAng.y);
  const Vector3 end = Vector3().Add(start, probe);
  Vector3 hit;
  if (WorldLineTest(&start, &end, &hit, nullptr)) AddWindSmoke(hit);
}

void VehicleEffects::AddWindSmoke(const Vector3& point) {
  Car& ship = *owner_;
  ObjPool* pool = g_World->GetObjPool(gvWindFxSmokeFile.Str());
  PoolObject* object = pool->GetFirstOrNew();
  object->pos = g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer());
  object->life = 1.0f;
  if (!pool->IsFirstActive(object)) pool->Activate(object);
  cFXParticles* holder = EffectAs<cFXParticles>(object, pool);
  if (!holder || !holder->particles.IsAttached()) return;
  holder->follow = false;
  CEngParticles& ps = holder->particles;
  ps.SetEmitEnabled(true);
  Vector3 centre, angles, n;
  ship.GetCenterPos(centre);
  ship.GetCenterAng(angles);
  n.Sub(point, centre);
  const float dist = n.Length();
  // The distance counts from the ship's centre and the probe can be longer than the limit, so a
  // far hit is dropped here. Zero has to leave before the division below.
  if (dist > gvWindFXSmokeMaxDist || dist <= 0) return;
  n.Scale(n, 1 / dist);
  const Vector3 origin = Vector3().Sub(point, Vector3().Scale(n, RandomInRange(40, 55)));
  Vector3 sideAxis;
  rotate_euler(sideAxis, Vector3{1, 0, 0}, angles);
  const float r = ship.WRadius;
  // Puffs grow with the ship: with the default divisor a radius of 425 halves the sizes below.
  const float z = gvWindFXSmokeSizeDiv != 0 ? r / gvWindFXSmokeSizeDiv : 1;
  Vector3 shipVel;
  ship.GetVel(shipVel);
  for (int i = 0; i < 3; ++i) {
    const float side = Random15() & 1 ? 1.0f : -1.0f;
    Vector3 dir, at, v;
    RandomDirection(dir);
    at.Add(origin, Vector3().Scale(sideAxis, side * RandomInRange(0.15f * r, 1.2f * r)));
    at.AddTo(dir.Scale(dir, RandomInRange(15, 65)));
    // The same sign picked the starting side, so a puff drifts outwards from the ship's path and
    // does not cross it.
    v.Scale(sideAxis, side * RandomInRange(0.7f * r, 1.8f * r));
    v.AddTo(Vector3().Scale(shipVel, 0.75f));
    // n points from the ship to the hit, so subtracting it drives the puff back off the surface.
    v.Sub(v, Vector3().Scale(n, RandomInRange(80, 350)));
    ps.InitPosMin = ps.InitPosMax = at;
    ps.InitVelMin = v;
    ps.InitVelMax = Vector3().Scale(v, 0.25f);
    ps.SizeIni = RandomInRange(550, 700) * z;
    ps.SizeEnd = RandomInRange(1300, 1550) * z;
    ps.LifeTime = RandomInRange(0.45f, 0.65f);
    ps.SetAlpha(RandomInRange(0.35f, 0.55f));
    ps.RotIni = ps.RotEnd = RandomInRange(0, kFXTwoPi);
    ps.RotVar = RandomInRange(-kPi / 8, kPi / 8);
    ps.SpriteIni = ps.SpriteEnd = static_cast<unsigned char>(17 + (Random15() & 1));
    ps.SetColorRamp(true);
    ps.SetColorRampTable(Random15() & 1 ? kWindRampB : kWindRampA);
    ps.BirthRate = 0;
    ps.ApplyParams();
    // The puffs are placed in world space: the holder's frame is not used.
    ps.EmitAt(1, false, Matrix4().SetIdentity());
  }
}
