/*
 * Spills liquid from a jug held by a character, during a fixed part of the effect's life.
 * SetMercenary links the character and finds the jug node; Update follows the character, keeps the
 * clocks, and works out the spout's place and the jug's tilt from two jug vertices. Spill then
 * emits falling drops and, lower down, splashes, both finished by DrinkEmit. If the link is empty
 * or the model is gone, Update ends the effect by setting its life to zero.
 */
#include "game/world/FX/Chars/MercenaryDrink.h"

#include "game/entities/Obj.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <cstring>

using namespace missile_fx;

namespace {

constexpr unsigned kLiquid1[9] = {0x30A0FF8C, 0x40A0FF8C, 0x4BA0FF8C, 0x5CA0FF8C, 0x80A0FF8C,
                                  0xA4A0FF8C, 0xC4408037, 0xFF000000, 0xFF000000};
constexpr unsigned kLiquid2[9] = {0x10C4FF80, 0x20C4FF64, 0x30BAFF5A, 0x5CAAFF46, 0x80A0FF32,
                                  0xA496FF26, 0xC4408012, 0xFF000000, 0xFF000000};
// Spilling runs from 0.5 to 1.3 s of age; with frames of 1/60 s the 0.03 s interval is passed
// every second frame, giving about 24 spills.
constexpr float kDrinkEmitEvery = 0.03f, kDrinkFrom = 0.5f, kDrinkTo = 1.3f, kDrinkGravity = -980;
constexpr float kQuarterPi = 0.7853982f, kHalfPi = 1.5707964f;

// Sprite and size of one drop: a bead, a blob or a long streak.
void DrinkDropLook(CEngParticles& p, float scale) {
  const int kind = Random15() % 3;
  float size = 0;
  if (kind == 2) {
    size = 2.5f + 5.5f * Frac();
    Sprite(p, 2);
  } else {
    size = 2.5f * (1 + Frac());
    Sprite(p, kind == 0 ? 72 : 9);
  }
  p.SizeIni = p.SizeEnd = size * scale;
}

// The spin, look, ramp and emission shared by drops and splashes; the size
// scale is drawn after the look's own draws when given.
void DrinkEmit(CEngParticles& p, bool splash) {
  // The caller must have set lifetime, position and motion already, since the emission happens
  // here. The spread of the turn is 45 degrees either way.
  p.SizeLife = 1;
  Rotation(p, RandomTurn());
  p.RotVar = Frac() * kHalfPi - kQuarterPi;
  DrinkDropLook(p, 1);
  if (splash) {
    // One factor for both sizes keeps them equal: a size of 5 becomes 3 to 4.
    const float shrink = 0.6f + Frac() * 0.2f;
    p.SizeIni *= shrink;
    p.SizeEnd *= shrink;
  }
  p.ApplyParams();
  Ramp(p, (Random15() & 1) ? kLiquid2 : kLiquid1);
  p.EmitStaggered(1, false, Frac() * 0.05f);
}

} // namespace

// Clears the clocks so that a reused object starts its spill window from age zero.
void cFXMercenaryDrink::Release(PoolObject*) {
  mercenary.Unlink();
  emission = 0;
  age = 0;
}

void cFXMercenaryDrink::SetMercenary(Obj* who) {
  mercenary.Unlink();
  if (!ModelledOrLogged(who, "cFXMercenaryDrink::SetMercenary")) return;
  jugNode = who->GetModel()->FindNode("OB_JarraMercurio_MercA");
  mercenary.Set(who);
}

// Needs an exact name match; null counts as the ordinary model. The factor stretches the drops'
// life and the height they fall, so 0.22 s becomes 0.33 s.
float cFXMercenaryDrink::DropScale(const char* modelName) {
  return modelName && std::strcmp(modelName, kLongModel) == 0 ? 1.5f : 1.0f;
}

void cFXMercenaryDrink::Update(PoolObject* object, float) {
  Obj* m = HeldObj(mercenary);
  if (!m || !m->GetModel()->HasModel()) {
    object->life = 0;
    return;
  }
  FollowModel(object, m);
  object->model.SetSortBias(-91.0f, 0);
  const float dt = FXFrameTime();
  age += dt;
  emission += dt;
  if (emission <= kDrinkEmitEvery) return;
  emission = 0;
  CEngModel* model = m->GetModel();
  Vector3 v[2];
  // These two vertices of the jug node define its axis, so their order matters: swapping them
  // would reverse the pour direction and move the spout.
  const int vertices[2] = {1, 2};
  model->GetRandomVerticesEx(v, nullptr, nullptr, 2, -1, nullptr, jugNode, vertices);
  const Vector3 jug = DirToAngles(v[0] - v[1]);
  const Vector3 at = v[0] + Turned(spout, jug);
  if (age < kDrinkFrom || age > kDrinkTo) return;
  Spill(at, jug, DropScale(model->GetName()));
}

void cFXMercenaryDrink::Spill(const Vector3& at, const Vector3& jug, float k) {
  CEngParticles& p = particles;
  p.BirthRate = 0;
  for (int i = 0; i < kDrops; ++i) {
    p.LifeTime = (0.22f + Frac() * 0.02f) * k;
    const Vector3 from = at + RandomOffset(0.2f + 3 * Frac());
    // Drawn z first and x last, in separate variables so that the order of the random draws is
    // fixed.
    const float f3 = Frac(), f2 = Frac(), f1 = Frac();
    const Vector3 dir = Turned(Vector3{0.14f * f1 - 0.07f, 1.2f * f2 - 1, 0.2f * f3 + 0.3f}, jug);
    const Vector3 vel = dir * (60 + 80 * Frac());
    // A weak pull along the jug's own axis, plus gravity along the world's vertical however the
    // jug is tilted.
    const Vector3 acc = Turned(Vector3{0, 0, -1}, jug) * (40 + 20 * Frac()) + Vector3{0, kDrinkGravity, 0};
    Place(p, from, vel, acc);
    DrinkEmit(p, false);
  }
  for (int i = 0; i < kSplashes; ++i) {
    p.LifeTime = 0.36f + Frac() * 0.02f;
    Vector3 from = at + RandomOffset(0.2f + 3 * Frac());
    // Splashes start where the drops land, 28 to 32 units down in the jug's frame, or 42 to 48
    // with a factor of 1.5.
    const float drop = (28 + 4 * Frac()) * k;
    from = from + Turned(Vector3{0, -drop, 8 + 3 * Frac()}, jug);
    const float sx = Frac(), sy = Frac(), sz = Frac();
    // Not turned by the jug, so splashes leap up in world space: at 91 to 228 units a second they
    // rise for about 0.09 to 0.23 s, then fall for the rest of their 0.36 s or so.
    const Vector3 vel = Vector3{1.6f * sx - 0.8f, 1.3f + sy * 0.6f, 1.6f * sz - 0.8f} * (70 + 50 * Frac());
    Place(p, from, vel, Vector3{0, kDrinkGravity, 0});
    DrinkEmit(p, true);
  }
}

namespace {
const EffectRegistration g_cFXMercenaryDrinkEffect(91, MakeEffect<cFXMercenaryDrink>);
} // namespace
