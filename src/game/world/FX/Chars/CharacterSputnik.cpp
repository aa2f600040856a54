/*
 * Leaves a trail of puffs and sparks behind one bone of a character. Update keeps the effect's
 * model on the character and, once the burst period has passed, reads the bone's position, checks
 * that it is moving if minMove asks for that, and calls Burst. SetCharacter must have found the
 * bone first, and activeTime decides whether the effect ends by itself.
 */
#include "game/world/FX/Chars/CharacterSputnik.h"

#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Ships/ShipFXShared.h"

namespace {

constexpr unsigned kSputnikPuffRamp[9] = {0xff47e2e2, 0x403bb9ff, 0x103ea4ff, 0x104296ff, 0x204787ff,
                                          0x804a7eff, 0xc04165db, 0xff000000, 0xff000000};
constexpr unsigned kSputnikSparkRamp[9] = {0xff2dff4e, 0x1057fe50, 0x1082fd52, 0x10adfb54, 0x20d6fa55,
                                           0x80fdf957, 0xc053511c, 0xff000000, 0xff000000};
constexpr float kSputnikEighth = 0.3926991f;

} // namespace

void cFXCharacterSputnik::Attach(PoolObject* object) {
  BindParticles(object, particles, "Dummy01");
  motion = 0;
}

void cFXCharacterSputnik::Release(PoolObject*) {
  elapsed = clock = activeTime = 0;
  particles.KillAll();
  motion = 0;
  bursts = 0;
}

bool cFXCharacterSputnik::Step(PoolObject* object, ObjPool* pool) {
  // With no active time the life is topped up before each step, so it does not run out; otherwise
  // it counts down as usual.
  if (activeTime == 0) object->life = 1.0f;
  return object->DefaultStep(pool);
}

void cFXCharacterSputnik::SetCharacter(WalkChar* c) {
  // Cleared first, so a refused character leaves no bone and Update emits nothing.
  bone = -1;
  if (!c || !c->GetModel()->HasModel()) {
    LogError("ERROR: cFXCharacterSputnik::SetCharacter: '%s' has no model; no sputnik trail\n", c ? c->GetName() : "");
    return;
  }
  character.Set(c);
  bone = c->GetModel()->FindNode("Bip Spootnick MASTER");
}

void cFXCharacterSputnik::Update(PoolObject* object, float) {
  auto* c = static_cast<WalkChar*>(HeldEntity(character));
  if (!c) return;
  CEngModel* m = c->GetModel();
  if (!m->HasModel()) return;
  Vector3 pos, angles;
  m->GetPos(pos);
  m->GetAngles(angles);
  object->model.SetPos(pos);
  object->model.SetAngles(angles);
  object->model.SetSortBias(0, 0);
  const float dt = FXFrameTime();
  elapsed += dt;
  clock += dt;
  if (clock < kBurstPeriod) return;
  if (activeTime > 0 && elapsed > activeTime) return;
  if (!m->IsVisible() || bone == -1) return;
  Matrix4 frame;
  m->GetNodeMatrix(frame, bone, true, nullptr, 0);
  const Vector3 b{frame.m[3][0], frame.m[3][1], frame.m[3][2]};
  if (minMove > 0) {
    // Squared lengths avoid a root. Motion falls four times as fast as it rises, so the trail
    // stops sooner than it starts.
    const bool still = minMove * minMove > Vector3{}.Sub(lastBone, b).LengthSq();
    MoveTowards(motion, still ? 0.0f : 1.0f, still ? 4 * clock : clock);
    lastBone = b;
    // The clock is not reset here, so the test is repeated next frame with a larger step. After a
    // burst, lastBone stays put for a whole period and movement is measured across it.
    if (motion < 0.5f) return;
  }
  Burst(b);
  clock = 0;
}

void cFXCharacterSputnik::Burst(const Vector3& b) {
  CEngParticles& p = particles;
  PrepareEmission(p);
  ShotPos(p, b);
  ShotVel(p, Vector3{0, 0, 0});
  ShotAcc(p, Vector3{0, -25, 0});
  p.LifeTime = FXRand(0.2f, 0.3f);
  p.SizeIni = FXRand(70, 80);
  p.SizeEnd = FXRand(265, 290);
  p.SizeLife = FXRand(0.3f, 0.4f);
  p.RotIni = FXRand(0, kFXTwoPi);
  p.RotVar = 0;
  ShotSprite(p, 5);
  // The puff starts at any angle and is given an end value within 22.5 degrees of zero either way.
  p.RotEnd = FXRand(-kSputnikEighth, kSputnikEighth);
  EmitWorld(p, kSputnikPuffRamp, false);
  for (int i = 0; i < 3; ++i) {
    Vector3 d;
    RandomDirection(d);
    ShotPos(p, Vector3{}.Scale(d, FXRand(0, 30)).AddTo(b));
    // A second direction is drawn, so a spark's flight is unrelated to the side of the bone it
    // starts on.
    RandomDirection(d);
    const Vector3 v = Vector3{}.Scale(d, FXRand(40, 65));
    ShotVel(p, v);
    ShotAcc(p, Vector3{}.Scale(v, -0.15f).AddTo(Vector3{0, -25, 0}));
    p.LifeTime = FXRand(0.5f, 0.7f);
    p.SizeIni = FXRand(50, 60);
    p.SizeEnd = FXRand(135, 160);
    p.SizeLife = FXRand(0.9f, 1.0f);
    p.RotIni = FXRand(0, kFXTwoPi);
    p.RotVar = 0;
    p.RotEnd = FXRand(-kSputnikEighth, kSputnikEighth);
    ShotSprite(p, (FXDraw() & 1) ? 9 : 15);
    EmitWorld(p, kSputnikSparkRamp, false);
  }
  ++bursts;
}

namespace {
const EffectRegistration g_cFXCharacterSputnikEffect(60, MakeEffect<cFXCharacterSputnik>);
} // namespace
