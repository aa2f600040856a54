/*
 * Emits bursts of six puffs above a map anchor while the scene entity holds. Update places the
 * model first, since the anchor may fall back to its position, and then lets the clock and the
 * emission timer decide on a burst.
 */
#include "game/world/FX/Scenes/SceneYakuzzi.h"

#include "game/entities/WithLife.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"

namespace {

constexpr unsigned kTempleVapourRamps[2][9] = {
    {0xFF000000, 0xAA3C2C1C, 0x966E503B, 0x966E503B, 0x966E503B, 0xAA6E503B, 0xDC3C2C26, 0xFF000000, 0xFF000000},
    {0xFF000000, 0xBE322B1E, 0xA05C5248, 0xA05C5248, 0xA05C5248, 0xB44B4637, 0xDC221E16, 0xFF000000, 0xFF000000},
};

} // namespace

void cFXSceneYakuzzi::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  pool.Find("DM_Element_TempleYakuzzi_00");
}

void cFXSceneYakuzzi::Release(PoolObject*) {
  scene.Unlink();
  clock = previous = emission = 0;
}

void cFXSceneYakuzzi::Update(PoolObject* object, float) {
  lastBursts = 0;
  WithLife* entity = SceneEntity(object);
  if (!entity) return;
  PlaceAtScene(object, entity);
  const float dt = FXFrameTime();
  clock += dt;
  emission += dt;
  // The clock starts at 0, so on the first update it equals dt and a burst comes at once instead
  // of after 0.03 s.
  if (emission >= 0.03f || clock <= dt) {
    emission = 0;
    ++lastBursts;
    particles.BirthRate = 0;
    const Vector3 p = pool.Get(object);
    const Vector3 base{p.x, p.y + 45 + 30 * F(), p.z};
    for (int i = 0; i < 6; ++i) {
      SceneShot s;
      const Vector3 d = Dir();
      const float reach = 45 + 61 * F();
      // The vertical part of the direction is dropped, so the six puffs start level with each
      // other.
      s.pos = Sum(base, Vector3{d.x * reach, 0, d.z * reach});
      const float f1 = F(), f2 = F(), f3 = F();
      s.vel = Vector3{16 * f2 - 8, 20 + 50 * f1, 16 * f3 - 8};
      const float g1 = F(), g2 = F(), g3 = F();
      const float drag = 0.24f + F() * 0.08f;
      // Drag is fixed at birth from the starting velocity: 45 upward with drag 0.28 gives -12.6,
      // and a lift of 21 leaves 8.4 upward.
      s.acc = Sum(Scaled(s.vel, -drag), Vector3{8 * g2 - 4, 12 + 18 * g1, 8 * g3 - 4});
      s.sizeIni = 35 + 20 * F();
      s.sizeEnd = 85 + 20 * F();
      s.life = 1.3f + F() * 0.6f;
      SceneEmitPuff(particles, s, 0.5235988f, kTempleVapourRamps, 0.05f);
    }
  }
  previous = clock;
}

namespace {
const EffectRegistration g_cFXSceneYakuzziEffect(103, MakeEffect<cFXSceneYakuzzi>);
} // namespace
