/*
 * Throws a handful of tumbling model pieces from in front of a boss and lets them bounce.
 * `StartBossDebris` prepares five pools, picks one at random for each piece, and sets its life,
 * place, speed and spin before activating it. `DebrisPool` installs `BossDebrisBounce` as the
 * pool's hit callback, which slows the piece, cuts its life short once it is slow and may play a
 * sound.
 */
#include "game/world/FX/Chars/BossDebris.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/WithLife.h"
#include "game/global/Random.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/ModelFade.h"
#include "game/world/World.h"

#include <cstdio>

GVarString gvPoliceBossBrupBaseFile("PoliceBossBrupBaseFile", 0, "Models/Misc/NutsAndScrew/NutsAndScrew",
                                    "Default Model for Police Boss Brup Effect");
GVarFloat gvPoliceBossBrupPosX("PoliceBossBrupPosX", 0, 5.0f, "Police Boss Brup Displacement from center");
GVarFloat gvPoliceBossBrupPosY("PoliceBossBrupPosY", 0, 5.0f, "Police Boss Brup Displacement from center");
GVarFloat gvPoliceBossBrupPosZ("PoliceBossBrupPosZ", 0, -100.0f, "Police Boss Brup Displacement from center");
GVarFloat gvPoliceBossBrupDirRand("PoliceBossBrupDirRand", 0, 0.15f, "Police Boss Brup Random Direction factor");
GVarInt gvPoliceBossBrupDebrisMin("PoliceBossBrupDebrisMin", 0, 4, "Police Boss Brup Min debris number");
GVarInt gvPoliceBossBrupDebrisMax("PoliceBossBrupDebrisMax", 0, 8, "Police Boss Brup Max debris number");
GVarString gvPoliceBossBrupBounce1Sound("PoliceBossBrupBounce1Sound", 0, "PoliceBossBrupBounce1Sound",
                                        "Police Boss Brup debris bounce sound1 name");
GVarString gvPoliceBossBrupBounce2Sound("PoliceBossBrupBounce2Sound", 0, "PoliceBossBrupBounce2Sound",
                                        "Police Boss Brup debris bounce sound2 name");
// At the default of 0 the bounces are silent, because the sound code runs only for a volume above
// 0.
GVarFloat gvPoliceBossBrupBounceSoundVol("PoliceBossBrupBounceSoundVol", 0, 0.0f,
                                         "Police Boss Brup debris bounce sound volume");

namespace {

constexpr int kPools = 5;

// Uniform in [-r, r].
float Spread(float r) { return Frac() * 2 * r - r; }

ObjPool* DebrisPool(int k) {
  char name[300];
  // Appends a letter to the base name, so `k` from 0 to 4 gives the models A to E.
  std::snprintf(name, sizeof name, "%s%c.M3D", gvPoliceBossBrupBaseFile.Str(), 'A' + k);
  ObjPool* pool = g_World->GetObjPool(name);
  // A squared distance: 1e8 stands for 10000 units.
  pool->cullDistSq = 1e8f;
  pool->collide = true;
  pool->gravity = 980;
  pool->friction = 0.75f;
  pool->onHit = BossDebrisBounce;
  return pool;
}

// How many pieces: at least the minimum, fewer than the maximum; the
// minimum when the range is empty.
int DebrisCount() {
  const int lo = gvPoliceBossBrupDebrisMin.value, span = gvPoliceBossBrupDebrisMax.value - lo;
  // With the defaults 4 and 8 the span is 4, so the count is 4 to 7. The test also keeps the
  // modulo from dividing by zero.
  return span > 0 ? lo + Random15() % span : lo;
}

} // namespace

// Returns the number of pieces thrown, 0 without a boss or a world. `timeScale` stretches only the
// lifetimes, not the speeds.
int StartBossDebris(WithLife* boss, float timeScale) {
  if (!boss || !g_World) return 0;
  Vector3 c, q;
  boss->GetCenterPos(c);
  boss->GetCenterAng(q);
  ObjPool* pools[kPools];
  for (int k = 0; k < kPools; ++k) pools[k] = DebrisPool(k);
  const int n = DebrisCount();
  for (int i = 0; i < n; ++i) {
    ObjPool* pool = pools[Random15() % kPools];
    PoolObject* o = pool->NewObject();
    o->life = (0.75f + 0.35f * Frac()) * timeScale;
    // The spread itself varies by 0.025 either way. At the default 0.15 each angle stays within
    // 0.15 pi, about 27 degrees, of the boss's own.
    const float e = 0.05f * Frac() - 0.025f + gvPoliceBossBrupDirRand.value;
    const float yaw = Spread(e * kPi), pitch = Spread(e * kPi), roll = Spread(e * kPi);
    const Vector3 aim{q.x + pitch, q.y + yaw, q.z + roll};
    Vector3 direction, mouth, scatter;
    rotate_euler(direction, Vector3{0, 0, -1}, aim);
    // Turned by the boss's exact angles, not the jittered aim, so the pieces leave from one spot
    // and only their directions fan out.
    rotate_euler(mouth, Vector3{gvPoliceBossBrupPosX.value, gvPoliceBossBrupPosY.value, gvPoliceBossBrupPosZ.value}, q);
    const Vector3 tumble{Frac() * kFXTwoPi, Frac() * kFXTwoPi, Frac() * kFXTwoPi};
    rotate_euler(scatter, Vector3{1, 1, 1}, tumble);
    // The turned {1, 1, 1} has length 1.73, so the pieces start up to about 14 units from that
    // spot.
    o->pos.Add(c, mouth).AddTo(scatter.Scale(scatter, 8 * Frac()));
    o->vel.Scale(direction, 100 + 650 * Frac());
    o->ang.Set(Spread(kFXTwoPi), Spread(kFXTwoPi), Spread(kFXTwoPi));
    const float ax = Spread(kFXTwoPi), ay = Spread(kFXTwoPi), az = Spread(kFXTwoPi);
    o->angVel.Set(ax, ay, az).Scale(o->angVel, 0.1f + 0.5f * Frac());
    // Placed before it is put into play, so that the pool's first step sees
    // where it is.
    pool->Activate(o);
    // The fade is optional: a piece whose effect is not a `cFXModelFade` still flies, but without
    // these settings.
    if (auto* fade = EffectAs<cFXModelFade>(o, pool)) {
      fade->started = true;
      fade->fadeIn = 0.05f;
      fade->fadeOut = 0.25f;
    }
  }
  return n;
}

void BossDebrisBounce(PoolObject* o, const WorldLineTestTri& hit) {
  const float k = 0.65f + 0.15f * Frac();
  Vector3 back;
  // Hands `Reflect` the reversed velocity, already cut to between 65 and 80 percent: a piece
  // arriving at 500 goes on with 325 to 400.
  back.Scale(o->vel, -k);
  o->angVel.Negate(o->angVel);
  o->vel.Reflect(hit.normal, back);
  // Uses the speed after the bounce. The life is only ever shortened, and to the same 0.25 s as
  // the fade-out, so a slow piece fades away instead of lying around.
  if (o->life > 0.25f && o->vel.Length() < 100) o->life = 0.25f;
  if (gvPoliceBossBrupBounceSoundVol.value > 0 && SoundSys) {
    const GVarString& sound = (Random15() & 1) ? gvPoliceBossBrupBounce2Sound : gvPoliceBossBrupBounce1Sound;
    SoundSys->PlayAt(sound.Str(), o->pos, GainToMillibel(gvPoliceBossBrupBounceSoundVol.value));
  }
}
