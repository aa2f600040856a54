/*
 * Shows a disabled ship: a render effect on its hull and, when a camera follows it, arcs that
 * creep over its surface. Step ties the object's life to the ship's EMICounter, while Update fades
 * the look and restarts, draws or advances the bolts. A bolt keeps its path in the axes of its
 * reference model, hull or motor, so the arc travels with the ship; Draw turns the points back
 * into world space. Bolt i owns the particles 3i to 3i + 2, which are killed when it expires.
 */
#include "game/world/FX/Ships/VehicleEMI.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

#include <algorithm>

namespace {

// The disabled look of the ship: in over 0.5 s, out over the last 0.5 s.
float EMILook(float age, float left) {
  // The fade-in is tested first, so age 0.25 gives 0.5 even if the object is about to end. Later,
  // 0.2 s left gives 0.4.
  if (age <= 0.5f) return age * 2;
  return left > 0.5f ? 1 : left * 2;
}

// A vertex in the axes of its model, pushed off the hull by the offset.
Vector3 OffHull(const Vector3& vertex, const Vector3& pos, const Vector3& angles) {
  Vector3 rel, out;
  rel.Sub(vertex, pos);
  out = rel;
  InverseRotateEuler(out, angles);
  return out.AddTo(Vector3{}.Scale(UnitOrSelf(rel), cFXVehicleEMI::kPointOffset));
}

} // namespace

void cFXVehicleEMI::Attach(PoolObject* object) {
  if (object->model.HasModel()) {
    const int node = object->model.FindNode("Dummy01");
    if (node >= 0) particles.Attach(&object->model, node);
  }
  for (Bolt& bolt : bolts) {
    bolt.life = 0;
    bolt.trail.SetSegments(18);
    bolt.trail.SetSmooth(false);
    bolt.trail.SetColor(0xc0c0ff);
    bolt.trail.SetTexture(0);
    bolt.trail.SetWidth(1.0f, 0.6f);
    bolt.trail.SetFade(true);
    bolt.motorPair = -1;
    bolt.tail = bolt.head = bolt.count = 0;
    bolt.visited.reset();
  }
}

void cFXVehicleEMI::Release(PoolObject*) {
  // The clocks go back to 0 here and not in Attach; without this a reused object would skip its
  // fade-in.
  age = emissionClock = 0;
  ship.Unlink();
  for (Bolt& bolt : bolts) {
    bolt.life = 0;
    bolt.trail.Reset();
    bolt.motorPair = -1;
    bolt.tail = bolt.head = bolt.count = 0;
    bolt.visited.reset();
  }
  particles.KillAll();
}

void cFXVehicleEMI::SetVehicle(Car* vehicle) {
  cFXVehicleBound::SetVehicle(vehicle);
  motors.Build(vehicle);
}

bool cFXVehicleEMI::Step(PoolObject* object, ObjPool* pool) {
  Car* s = LinkedShip();
  if (!s) return false;
  // Overwritten at each step, so the effect ends with the ship's own counter, whatever life the
  // object was started with. Once DefaultStep ends it, effect 6 has to be cleared here or it would
  // stay on the ship.
  object->life = s->EMICounter;
  if (object->DefaultStep(pool)) return true;
  if (s->IsActive()) s->SetRenderEffect(0);
  return false;
}

void cFXVehicleEMI::ClearArcs() {
  for (Bolt& bolt : bolts) bolt.trail.Reset();
  particles.KillAll();
}

CEngModel* cFXVehicleEMI::Reference(const Bolt& bolt, Car* s) const {
  // A motor without a model falls back to the hull, so a bolt still has something to crawl on.
  if (bolt.motorPair >= 0)
    if (CEngModel* motor = motors.Model(s, bolt.motorPair)) return motor;
  return s->GetModel();
}

void cFXVehicleEMI::Update(PoolObject* object, float t) {
  DropGoneShip(false);
  Vector3 pos, angles;
  Car* s = HeldShipOnHull(object, pos, angles, -36);
  if (!s) return;
  CEngModel* hull = s->GetModel();
  const float dt = FXFrameTime();
  age += dt;
  emissionClock += dt;
  s->SetRenderEffect(6);
  s->SetRenderEffectParam(0, EMILook(age, object->life - t));
  if (!s->followCam) {
    // Arcs show only on a player's own ship.
    if (bolts[0].trail.IsActive() || bolts[1].trail.IsActive()) ClearArcs();
    return;
  }
  if (!hull->IsVisible()) {
    ClearArcs();
    return;
  }
  if (age > 0.05f) {
    for (int i = 0; i < kBolts; ++i) {
      Bolt& bolt = bolts[i];
      // A spent bolt starts again only while the object has 0.6 s or more to live, so no new arcs
      // appear near the end. The restarted bolt is first handled on the next frame.
      if (bolt.life <= 0) {
        if (object->life >= 0.6f) Restart(bolt, i, s, object->life);
        continue;
      }
      bolt.life -= dt;
      CEngModel* reference = Reference(bolt, s);
      Vector3 rpos, rang;
      reference->GetPos(rpos);
      reference->GetAngles(rang);
      if (bolt.life > 0 && bolt.count >= 1) Draw(bolt, i, rpos, rang);
      if (bolt.life <= 0) {
        bolt.trail.Reset();
        particles.KillParticles(3 * i, 3 * i + 3);
      }
      if (bolt.life > 0 && emissionClock > kCrawlPeriod) Crawl(bolt, *reference, rpos, rang);
    }
  }
  // Reset only after the loop, since the bolts all test the same clock; a reset inside would let
  // just the first one crawl. A frame of 0.1 s still makes one step, not five.
  if (emissionClock > kCrawlPeriod) emissionClock = 0;
}

void cFXVehicleEMI::Restart(Bolt& bolt, int index, Car* s, float) {
  bolt.motorPair = -1;
  bolt.life = FXRand(0.8f, 1.0f);
  // Bolts 9 and up take a random motor, and the count test also guards the remainder against zero.
  // The choice must stand before Reference is asked, because the start vertex comes from that
  // model.
  if (index >= 9 && motors.count > 0) bolt.motorPair = FXDraw() % motors.count;
  CEngModel* reference = Reference(bolt, s);
  Vector3 rpos, rang, vertex;
  reference->GetPos(rpos);
  reference->GetAngles(rang);
  int vertexIndex = 0;
  reference->GetRandomVerticesEx(&vertex, nullptr, nullptr, 1, -1, &vertexIndex, -1, nullptr);
  bolt.points[0] = OffHull(vertex, rpos, rang);
  bolt.vertices[0] = vertexIndex;
  // The start point sits in slot 0 but count stays 0, so nothing is drawn until the first Crawl
  // has moved the head on.
  bolt.tail = bolt.head = bolt.count = 0;
  bolt.visited.reset();
}

void cFXVehicleEMI::Draw(Bolt& bolt, int index, const Vector3& rpos, const Vector3& rang) {
  // The arc is opaque until its last quarter second and then fades: 0.125 s left gives 255 - 127 =
  // 128.
  const int h = 255 - static_cast<int>(std::min(1.0f, 4 * bolt.life) * 255);
  bolt.trail.Clear();
  bolt.trail.SetTransparency(h);
  // At most six points shape the curve. With head 10 the slots are 4 to 9. Update calls this only
  // with count at 1 or more, and the glow below relies on that when it reads control[m - 1].
  const int m = std::min(bolt.count, 6);
  Vector3 control[6], weighted[6];
  for (int k = 0; k < m; ++k) {
    // The m points before the newest, oldest first.
    const int slot = ((bolt.head - m + k) % kRing + kRing) % kRing;
    rotate_euler(control[k], bolt.points[slot], rang);
    control[k].AddTo(rpos);
  }
  CEngTrails::BezierPrepare(m, control, weighted);
  const int n = bolt.trail.GetSegments();
  // With the 18 segments set in Attach this lays 17 points, the curve parameter running from 0 to
  // 1 in steps of 1/16.
  for (int j = 0; j <= n - 2; ++j) {
    Vector3 point, dir;
    CEngTrails::BezierPoint(m, weighted, &point, n > 2 ? static_cast<float>(j) / static_cast<float>(n - 2) : 0);
    const float jitter = FXRand(0.5f, 2.0f);
    point.AddTo(Vector3{}.Scale(RandomDirection(dir), jitter));
    const float width = FXRand(24, 36);
    bolt.trail.AddPointFull(point, width, 0x088080ff);
  }
  const Vector3& at = control[m - 1];
  SetParticleChecked(particles, 3 * index, at, 800, TopByte(h + 230, 0x2020ff), 5, 0);
  SetParticleChecked(particles, 3 * index + 1, at, 150, TopByte(h + 64, 0x4040ff), 1, 0);
  SetParticleChecked(particles, 3 * index + 2, at, 64, TopByte(h + 16, 0x8080ff), 1, 0);
}

void cFXVehicleEMI::Crawl(Bolt& bolt, CEngModel& reference, const Vector3& rpos, const Vector3& rang) {
  // Under Update a bolt lives at most 1 s and steps no more often than every 0.02 s, so its
  // roughly 50 steps fit in the 64 slots. Raise the life or shorten the period only together with
  // kRing.
  if (bolt.count < kRing) {
    ++bolt.count;
  } else {
    const int leaving = bolt.vertices[bolt.tail];
    if (leaving >= 0 && leaving < kVertexSet) bolt.visited.reset(static_cast<size_t>(leaving));
    bolt.tail = (bolt.tail + 1) % kRing;
  }
  const Vector3 previous = bolt.points[bolt.head];
  bolt.head = (bolt.head + 1) % kRing;
  Vector3 candidates[kRing];
  int indices[kRing];
  reference.GetRandomVerticesEx(candidates, nullptr, nullptr, kRing, -1, indices, -1, nullptr);
  ModelAxes axes;
  axes.From(rpos, rang);
  int chosen = -1;
  float best = 0;
  Vector3 choice{0, 0, 0};
  for (int c = 0; c < kRing; ++c) {
    const int index = indices[c];
    // Skipping visited vertices keeps the arc from doubling back. The range test must come first,
    // as bitset::test throws beyond its size; vertices numbered 4096 and up are thus never chosen.
    if (index < 0 || index >= kVertexSet || bolt.visited.test(static_cast<size_t>(index))) continue;
    Vector3 rel;
    rel.Sub(candidates[c], rpos);
    const Vector3 q = axes.Local(candidates[c]).AddTo(Vector3{}.Scale(UnitOrSelf(rel), kPointOffset));
    const float d = Vector3{}.Sub(q, previous).Length();
    // The first usable candidate is taken at any distance; a later one replaces it only if it is
    // more than 16 away and no farther than the best so far. Distances of 80, 10 and 40 leave the
    // one at 40.
    if (chosen < 0 || (d > 16 && d <= best)) {
      chosen = index;
      best = d;
      choice = q;
    }
  }
  if (chosen < 0) return;
  bolt.points[bolt.head] = choice;
  bolt.vertices[bolt.head] = chosen;
  bolt.visited.set(static_cast<size_t>(chosen));
}

namespace {
const EffectRegistration g_cFXVehicleEMIEffect(36, MakeEffect<cFXVehicleEMI>);
} // namespace
