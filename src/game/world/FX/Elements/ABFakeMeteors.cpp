/*
 * Moves a fixed pool of sprites along one shared Bezier curve and writes them straight into two
 * particle systems. Init binds both systems and then sets ready_, without which Update stops after
 * the base class's work. Update advances a meteor, lets Restart draw new values when its progress
 * has left the curve, and then writes its slot, so the pool needs no births or deaths.
 */
#include "game/world/FX/Elements/ABFakeMeteors.h"

#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/Random.h"
#include "game/world/FX/Frame/FXShared.h"

using namespace element_fx;

namespace {

float MeteorSign() { return Random15() % 2 ? 1.0f : -1.0f; }

const Vector3 kMeteorPath[3] = {{380000, 25000, 0}, {0, 25000, 0}, {-380000, 25000, 0}};

} // namespace

cFXABFakeMeteors::~cFXABFakeMeteors() {
  for (CEngParticles& p : systems) p.Detach();
}

bool cFXABFakeMeteors::Init() {
  if (!model_.HasModel()) {
    Refuse("did not load");
    return true;
  }
  if (!NeedSystem(systems[0], "Dummy01", kPerSystem, 21) || !NeedSystem(systems[1], "Dummy02", kPerSystem, 21)) return true;
  model_.SetSortBias(500000, 0);
  ready_ = true;
  // The meteors fly on out of sight.
  worksUnseen_ = true;
  return true;
}

int cFXABFakeMeteors::TopByte(float u) {
  // At u = 0.05 this gives 255 - 127 = 128; the other end mirrors it, and the 0 between them is
  // full visibility.
  if (u < 0.1f) return 255 - static_cast<int>(u * 2550);
  if (u > 0.9f) return static_cast<int>((u - 0.9f) * 2550);
  return 0;
}

void cFXABFakeMeteors::Restart(Meteor& m) {
  m.u = 0;
  // Either branch keeps one axis at least 85000 off the path, so no meteor flies along its middle.
  if (Random15() % 2) {
    const float fy = F(), fz = F();
    m.offset.y = MeteorSign() * (85000 + fy * 65000);
    m.offset.z = MeteorSign() * (fz * 240000);
  } else {
    const float fy = F(), fz = F();
    m.offset.y = MeteorSign() * (fy * 190000);
    m.offset.z = MeteorSign() * (85000 + fz * 125000);
  }
  m.offset.x = 0;
  m.speed = 0.0025f + F() * 0.0475f;
  m.size = 3500 + F() * 11000;
  m.angle = F() * kFXTwoPi;
  m.spin = F() * 1.0471976f - 0.5235988f;
  m.phase = F();
  const float sign = MeteorSign();
  m.phaseSpeed = sign * (1 + F()) * 0.2f;
}

void cFXABFakeMeteors::Update(float dt) {
  MapElement::Update(dt);
  if (!ready_) return;
  Vector3 weighted[3];
  CEngTrails::BezierPrepare(3, kMeteorPath, weighted);
  for (int i = 0; i < kMeteors; ++i) {
    Meteor& m = meteors[i];
    m.u += dt * m.speed;
    m.angle += dt * m.spin;
    m.phase += dt * m.phaseSpeed;
    if (m.phase < 0) m.phase = 1;
    else if (m.phase > 1) m.phase = 0;
    // A new meteor has u = -1 and speed 0, so its first update lands here and draws its values
    // before anything is written.
    if (m.u < 0 || m.u >= 1) Restart(m);
    Vector3 p;
    CEngTrails::BezierPoint(3, weighted, &p, m.u);
    p.AddTo(m.offset);
    const unsigned t = static_cast<unsigned>(TopByte(m.u));
    const unsigned color = ColorWord(t, 255 - t, 255 - t, 255 - t);
    // Phase 0..1 maps to sprites 1..20; a phase of exactly 1 gives 20, which is why Init asks for
    // 21 sprites.
    const int sprite = 1 + static_cast<int>(m.phase * 19);
    systems[i / kPerSystem].SetParticle(i % kPerSystem, p.x, p.y, p.z, m.size, color, sprite, m.angle);
  }
}
