/*
 * Two effects on one ship. The first runs beams from a node of the "Sputnik" entity to points on
 * the hull or motors while Progress goes from 0 to 1, and moves the ship's render effect along
 * with it; phase 2 ends by making the ship inactive, which also ends the effect. The second
 * dissolves a spawning ship under rays that spread from its centre and fade. In both, Update
 * clears the trails and rebuilds them from the stored beams or rays, so those arrays hold the
 * state between frames.
 */
#include "game/world/FX/Ships/VehicleSputnik.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/World.h"

#include <algorithm>

namespace {

constexpr const char* kSputnikName = "Sputnik";
constexpr const char* kSputnikNode = "Bip Spootnick MASTER";

// Looked up by name at each use and not kept, so callers must handle null when there is no world
// or no such Obj.
Obj* SputnikEntity() {
  Entity* e = g_World ? g_World->FindEntity(kSputnikName) : nullptr;
  return e && e->IsType("Obj") ? static_cast<Obj*>(e) : nullptr;
}

// A beam colour: the top byte given, green, red and blue drawn in that order.
unsigned BeamColor(int top, int base, int blueBase) {
  // Base 0x18 keeps green and red within 0x18 to 0x27, and blueBase 0x80 keeps blue within 0x80 to
  // 0x9f, so blue dominates.
  const unsigned g = static_cast<unsigned>(base + FXDraw() % 16);
  const unsigned r = static_cast<unsigned>(base + FXDraw() % 16);
  const unsigned b = static_cast<unsigned>(blueBase + FXDraw() % 32);
  return ColorWord(static_cast<unsigned>(std::clamp(top, 0, 255)), r, g, b);
}

} // namespace

void cFXVehicleSputnik::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  for (int i = 0; i < kTrails; ++i) {
    // The first two trails carry the thin beams; this split has to match the test for thin in
    // DrawBeams.
    trails[i].SetTexture(i < 2 ? 0 : 11);
    trails[i].SetSegments(31);
    trails[i].SetDrawMode(3);
    trails[i].SetTexScale(4.0f, 1.0f);
  }
}

void cFXVehicleSputnik::Release(PoolObject*) {
  ship.Unlink();
  clock = total = 0;
  particles.KillAll();
  for (CEngTrails& trail : trails) trail.Reset();
  for (Beam& beam : beams) {
    // No beam is live when the object is used again, and the random waits keep the first beams
    // from all appearing at once.
    beam.remaining = -1;
    beam.respawn = FXRand(0.15f, 0.55f);
  }
}

void cFXVehicleSputnik::SetVehicle(Car* vehicle) {
  cFXVehicleBound::SetVehicle(vehicle);
  // Step ends the effect as soon as the ship's active state differs from this one.
  vehicleActive = vehicle && vehicle->IsActive();
  motors.Build(vehicle);
  masterNode = -1;
  if (Obj* sputnik = SputnikEntity(); sputnik && sputnik->GetModel()->HasModel())
    masterNode = sputnik->GetModel()->FindNode(kSputnikNode);
}

bool cFXVehicleSputnik::Step(PoolObject* object, ObjPool* pool) {
  Car* s = LinkedShip();
  if (!s) return false;
  // DefaultStep stands first so that the object is stepped even when the ship's state has changed.
  // On the way out both the effect and its parameter are cleared.
  if (object->DefaultStep(pool) && s->IsActive() == vehicleActive) return true;
  s->SetRenderEffect(0);
  s->SetRenderEffectParam(0, 0);
  return false;
}

// Stays 0 for the first 0.8 s. In phase 2 with a duration of 4 the span is 2.4, so clock 2.0 gives
// 1.2 / 2.4 = 0.5. The result is not capped at 1, since Update tells the end of the span by a
// value above it. A span of 0 or less gives 0.
float cFXVehicleSputnik::Progress() const {
  const float span = phase == 1 ? duration - 0.8f : duration - 1.6f;
  return span > 0 ? std::max(0.0f, (clock - 0.8f) / span) : 0.0f;
}

void cFXVehicleSputnik::Update(PoolObject* object, float) {
  DropGoneShip(true);
  Vector3 pos, angles;
  Car* s = HeldShipOnHull(object, pos, angles, -39);
  if (!s) return;
  const float dt = FXFrameTime();
  clock += dt;
  total += dt;
  // Only the two named phases start this effect; another is left undone.
  if (phase != 1 && phase != 2) return;
  const float e = Progress();
  const float span = phase == 1 ? duration - 0.8f : duration - 1.6f;
  const float g = std::max(0.0f, clock < 0.9f ? (clock - 0.8f) * 10 : span > 0 ? (clock - 0.8f) / span : 0.0f);
  if (e >= 0 && e <= 1) {
    s->SetRenderEffect(8);
    s->SetRenderEffectParam(0, phase == 1 ? 1 - e : e);
  } else if (phase == 1) {
    s->SetRenderEffect(6);
    s->SetRenderEffectParam(0, e < 1.05f ? 0.5f * ((e - 1.05f) * 20) : 0.5f * (1 - (e - 1.05f) * 2));
  } else if (g > 1) {
    s->SetActive(false);
  }
  Obj* sputnik = SputnikEntity();
  if (!sputnik || masterNode < 0 || !sputnik->GetModel()->HasModel()) return;
  CEngModel* robot = sputnik->GetModel();
  Matrix4 m;
  robot->GetNodeMatrix(m, masterNode, true, nullptr, 0);
  // Row 3 of the matrix holds the translation, here the place of the node the beams start from.
  const Vector3 root{m.m[3][0], m.m[3][1], m.m[3][2]};
  Vector3 robotAngles;
  robot->GetAngles(robotAngles);
  // Both bounds are strict: Progress is exactly 0 during the opening 0.8 s, when no beam may show
  // yet.
  const bool beaming = e > 0 && e < 1;
  if (beaming) {
    DrawBeams(s, root, robotAngles, g, dt);
  } else {
    for (CEngTrails& trail : trails) trail.Reset();
    particles.KillParticles(0, kBeams);
  }
  // Glows fill the particle slots from the last one down, while beam k uses slot k from the front.
  // The system therefore needs at least kBeams + kGlows particles, or the two would overwrite each
  // other.
  const int n = particles.GetNParticles();
  for (int k = 0; k < kGlows && n - 1 - k >= 0; ++k) {
    const int slot = n - 1 - k;
    if (!beaming) {
      particles.KillParticle(slot);
      continue;
    }
    Vector3 at, dir;
    rotate_euler(at, Vector3{-10, -19, 0}, robotAngles);
    at.AddTo(root);
    const float dist = FXRand(2, 12);
    at.AddTo(Vector3{}.Scale(RandomDirection(dir), dist));
    const float size = FXRand(32, 48);
    SetParticleChecked(particles, slot, at, size, TopByte(255 - static_cast<int>((1 - g) * 64), 0x4040ff), 5, 0);
  }
}

void cFXVehicleSputnik::DrawBeams(Car* s, const Vector3& root, const Vector3& robotAngles, float g, float dt) {
  // Beams are opaque up to g = 0.5 and then fade: 0.75 gives 127, and 1 gives 255.
  const int transparency = g < 0.5f ? 0 : std::clamp(static_cast<int>((g - 0.5f) * 510), 0, 255);
  for (CEngTrails& trail : trails) {
    trail.Clear();
    // Drawn in its own statement because C++ does not fix the order in which arguments are
    // evaluated.
    const float u = FXRand(0, 1);
    trail.SetTexOffset(u, FXRand(0, 1));
    trail.SetTransparency(transparency);
  }
  CEngModel* sampling = s->GetModel();
  for (int k = 0; k < kBeams; ++k) {
    Beam& beam = beams[k];
    // Neighbouring beams share a trail, so kTrails * kBeamsPerTrail must not be less than kBeams
    // or the index leaves the array.
    CEngTrails& trail = trails[k / kBeamsPerTrail];
    const bool thin = k / kBeamsPerTrail < 2;
    beam.remaining -= dt;
    if (beam.remaining > 0) {
      const float w = FXRand(-1, 1) + beam.width;
      const Vector3 d = UnitOrSelf(Vector3{}.Sub(beam.pos, root));
      Vector3 a;
      rotate_euler(a, Vector3{-10, -20, 0}, robotAngles);
      a.AddTo(root).AddTo(Vector3{}.Scale(d, FXRand(8, 56)));
      // Fades over the beam's life with some flicker: 0.1 s left of 0.2 gives 0.5, give or take
      // 0.2. At 0.5 the top byte of the near end is 255 - 64 = 191.
      const float intensity = std::clamp(FXRand(-0.2f, 0.2f) + (beam.start > 0 ? beam.remaining / beam.start : 0), 0.0f, 1.0f);
      // About one frame in sixteen leaves a live beam out, which makes it flicker.
      if (FXDraw() % 16 != 0) {
        const int top = 255 - static_cast<int>(128 * intensity);
        const unsigned c1 = thin ? BeamColor(top, 0x18, 0x80) : BeamColor(top, 0x20, 0x40);
        trail.AddPointFull(a, w, c1);
        const float outer = thin ? w : FXRand(30, 35) * w;
        const unsigned c2 = thin ? BeamColor(255, 0x18, 0x80) : BeamColor(255, 0x20, 0x40);
        trail.AddPointFull(beam.pos, outer, c2);
        // Only odd beams get a glow where they strike.
        if (k & 1) {
          const float size = s->GetRadius() * FXRand(1, 1.1f);
          SetParticleChecked(particles, k, beam.pos, size,
                             TopByte(255 - static_cast<int>((1 - g) * intensity * 32), 0x2020ff), 5, 0);
        }
      }
    } else {
      particles.KillParticle(k);
      // The wait counts down only while the beam is dead. A beam started here is first drawn on
      // the next frame, and its end point then stays fixed in the world for the 0.05 to 0.25 s it
      // lives.
      beam.respawn -= dt;
      if (beam.respawn <= 0) {
        beam.respawn = FXRand(0.05f, 0.15f);
        beam.start = beam.remaining = FXRand(0.05f, 0.25f);
        beam.width = FXRand(4, 7.5f);
        if (FXDraw() % 12 == 0 && motors.count > 0) {
          const int pair = motors.count >= 2 ? FXDraw() % motors.count : 0;
          if (CEngModel* motor = motors.Model(s, pair)) sampling = motor;
        }
        Vector3 vertex, dir;
        sampling->GetRandomVerticesEx(&vertex, nullptr, nullptr, 1, -1, nullptr, -1, nullptr);
        const float spread = FXRand(0, 8);
        beam.pos = vertex.AddTo(Vector3{}.Scale(RandomDirection(dir), spread));
      }
    }
  }
}

void cFXVehicleSpawn::Attach(PoolObject* object) {
  if (object->model.HasModel()) {
    const int node = object->model.FindNode("Dummy01");
    if (node >= 0) particles.Attach(&object->model, node);
  }
  for (CEngTrails& trail : trails) {
    trail.SetSegments(31);
    trail.SetTexture(0);
    trail.SetDrawMode(3);
  }
  rayCount = 0;
}

void cFXVehicleSpawn::Release(PoolObject*) {
  ship.Unlink();
  age = frameStep = 0;
  particles.KillAll();
  for (CEngTrails& trail : trails) trail.Reset();
  rayCount = 0;
}

void cFXVehicleSpawn::Update(PoolObject* object, float) {
  Vector3 pos, angles;
  Car* s = HeldShipOnHull(object, pos, angles, 0);
  if (!s) return;
  CEngModel* hull = s->GetModel();
  const float dt = FXFrameTime();
  age += dt;
  frameStep += dt;
  // Nothing changes for the first 0.4 s; the change then takes one second. Smoothing twice holds
  // the rays bright for longer before they fade: age 0.65 gives e = 0.25, f about 0.156 and a fade
  // of 16, while age 0.9 gives 127.
  const float e = std::clamp(age - 0.4f, 0.0f, 1.0f);
  const float f = e * e * (3 - 2 * e);
  const int fade = static_cast<int>(f * f * (3 - 2 * f) * 255);
  s->SetRenderEffect(kRenderDissolve);
  s->SetRenderEffectParam(0, 1 - e);
  for (CEngTrails& trail : trails) {
    trail.Clear();
    trail.SetTransparency(fade);
  }
  int drawn = 0;
  for (int i = 0; i < rayCount; ++i) {
    Ray& ray = rays[i];
    if (ray.length > 0.25f && drawn < kRays) {
      Vector3 v;
      // The ray aims at a new random vertex on each frame but keeps its length, so the rays
      // flicker round the hull while they grow steadily.
      hull->GetRandomVerticesEx(&v, nullptr, nullptr, 1, -1, nullptr, ray.node, nullptr);
      ray.dir = UnitOrSelf(Vector3{}.Sub(v, pos));
      ray.origin = pos;
      // Spreads the rays evenly over the trails. kRays must be a multiple of kTrails, otherwise
      // the last rays would index past the array.
      CEngTrails& trail = trails[drawn / (kRays / kTrails)];
      trail.AddPointFull(ray.origin, 8 * ray.length, 0x2019aaf5);
      trail.AddPointFull(Vector3{}.Scale(ray.dir, ray.length).AddTo(ray.origin), 10 * ray.length, 0xff0a2de1);
      ++drawn;
    }
    ray.length += ray.speed * frameStep;
    ray.speed += ray.accel * frameStep;
    // A ray that reaches its limit is held there by zeroing speed and acceleration, and is still
    // drawn.
    if (ray.length > ray.maxLength) {
      ray.length = ray.maxLength;
      ray.speed = ray.accel = 0;
    }
  }
  // One ray is added per frame, so the build-up depends on the frame rate. It comes after the
  // drawing loop, and the new ray first shows on the next frame.
  if (rayCount < kRays) {
    Ray& ray = rays[rayCount];
    Vector3 v;
    hull->GetRandomVerticesEx(&v, nullptr, nullptr, 1, -1, nullptr, -1, nullptr);
    // The vertex query names no node, so the ray keeps to any node later.
    ray.node = -1;
    ray.dir = UnitOrSelf(Vector3{}.Sub(v, pos));
    ray.length = FXRand(0.3f, 0.8f);
    ray.speed = FXRand(185, 415);
    ray.accel = -FXRand(1.5f, 3.5f);
    // The limit lies beyond the hull: a vertex 200 away allows 320 to 440, so the ray sticks out
    // past the surface.
    ray.maxLength = FXRand(1.6f, 2.2f) * Vector3{}.Sub(v, pos).Length();
    ray.origin = pos;
    ++rayCount;
  }
  frameStep = 0;
}

namespace {
const EffectRegistration g_cFXVehicleSputnikEffect(39, MakeEffect<cFXVehicleSputnik>);
} // namespace
