/*
 * Drives the global main mental controller from a scene clock and adds glare near the end.
 * SetEntity puts the controller in its starting state, Update advances the clock and lets Overload
 * write straight into the controller, and from 36 s to 37 s Glare emits at the map anchor. The
 * clock is summed up in the effect itself, so Release has to zero it before the pooled effect
 * serves another scene.
 */
#include "game/world/FX/Scenes/SceneHumanCD.h"

#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Elements/MentalControllers.h"

namespace {

constexpr unsigned kHumanCDGlareRamps[2][9] = {
    {0x40FFFFFF, 0x4BFFFFFF, 0x60FFFFFF, 0x70FFFFFF, 0x80FFFFFF, 0xA4FFFFFF, 0xC0808080, 0xFF000000, 0xFF000000},
    {0x40FFF0E6, 0x4BFFC0C0, 0x60FFC0C0, 0x70FFC0C0, 0x80FFC0C0, 0xA4FFC0C0, 0xC0805C40, 0xFF000000, 0xFF000000},
};

} // namespace

void cFXSceneHumanCD::Attach(PoolObject* object) {
  if (!BindParticles(object, first, "Dummy01") || !BindParticles(object, glare, "Dummy03")) return;
  controllerPoint.Find("DM_Element_MentalControllerMainFX");
  emission = 0;
}

void cFXSceneHumanCD::Release(PoolObject*) {
  scene.Unlink();
  clock = previous = emission = 0;
  glare.KillAll();
}

bool cFXSceneHumanCD::SetEntity(Entity* entity) {
  if (!cFXSceneBase::SetEntity(entity)) return false;
  if (!MentalControllerMainFX) {
    LogError("ERROR : HumanCD scene: the level has no main mental controller element; the scene is not dressed\n");
    // The base has already linked the entity; emptying the link again makes SceneEntity end the
    // object.
    scene.Unlink();
    return false;
  }
  // Overload writes nothing before 17 s, so without these values an earlier run's factor and
  // selection would show until then.
  MentalControllerMainFX->selected = -2;
  MentalControllerMainFX->activityFactor = 1.0f;
  return true;
}

void cFXSceneHumanCD::Overload(float t, float* factor, int* selected) {
  float u, w;
  // With u as the passed fraction of the window, the factor climbs from 1 to 3 here and from 3 to
  // 6 in the next window, so the two join at 30 s. At 23.5 s u is 0.5 and the factor 1.75; w is
  // 0.5 as well, which selects 5 - 1 = 4.
  if (FXInRange(t, 17, 30, &u)) {
    *factor = 1 + 2 * (2 - u) * u * u;
    *selected = -2;
    if (FXInRange(t, 17.333334f, 21.333334f, &w)) *selected = 8 - static_cast<int>(3.9f * w);
    if (FXInRange(t, 21.333334f, 25.666666f, &w)) *selected = 5 - static_cast<int>(2.9f * w);
    // This window runs past the outer one, so w stops near 0.93 and the selection counts 0, 1, 2.
    if (FXInRange(t, 25.666666f, 30.333334f, &w)) *selected = static_cast<int>(2.9f * w);
  } else if (FXInRange(t, 30, 37, &u)) {
    *factor = 3 + 3 * (2 - u) * u * u;
  }
}

void cFXSceneHumanCD::Update(PoolObject* object, float) {
  lastGlares = 0;
  WithLife* entity = SceneEntity(object);
  if (!entity) return;
  cFXMentalControllerMain* main = MentalControllerMainFX;
  if (!main) return;
  const float dt = FXFrameTime();
  clock += dt;
  PlaceAtScene(object, entity);
  Overload(clock, &main->activityFactor, &main->selected);
  emission += dt;
  // Zeroing the timer instead of subtracting allows at most one pair per update: at 60 frames a
  // second, every second frame.
  if (emission > 0.03f && FXInRange(clock, 36, 37, nullptr)) {
    emission = 0;
    Glare(controllerPoint.Get(object));
  }
  previous = clock;
}

void cFXSceneHumanCD::Glare(const Vector3& m) {
  ++lastGlares;
  glare.BirthRate = 0;
  SceneShot high;
  const float k = 1.1f + F() * 0.6f;
  const Vector3 d = Dir();
  const float reach = 35 + 90 * F();
  const float height = 200 + 4800 * F();
  high.pos = Plus(Vector3{m.x, m.y + height, m.z}, d, reach);
  high.sizeIni = 50 * (1 + F()) * k;
  high.sizeEnd = (805 + 145 * F()) * k;
  high.life = 0.76f + F() * 0.06f;
  high.rot = RandomAngle();
  high.rotVar = Spread(1.5707964f);
  high.sizeLife = 0.1f + F() * 0.07f;
  const bool odd = Random15() % 2 == 1;
  high.spriteIni = odd ? 81 : 97;
  high.spriteEnd = odd ? 97 : 113;
  SceneEmit(glare, high, RampOfPair(kHumanCDGlareRamps), F() * 0.1f, true, true);
  SceneShot low;
  const float k2 = 1.2f + F() * 0.6f;
  const Vector3 d2 = Dir();
  low.pos = Plus(m, d2, 35 + 90 * F());
  low.sizeIni = 50 * (1 + F()) * k2;
  low.sizeEnd = (805 + 145 * F()) * k2;
  low.life = 0.93f + F() * 0.03f;
  low.rot = RandomAngle();
  low.rotVar = Spread(1.5707964f);
  low.sizeLife = 0.1f + F() * 0.07f;
  low.spriteIni = 1;
  low.spriteEnd = 33;
  SceneEmit(glare, low, RampOfPair(kHumanCDGlareRamps), F() * 0.1f, true, true);
}

namespace {
const EffectRegistration g_cFXSceneHumanCDEffect(105, MakeEffect<cFXSceneHumanCD>);
} // namespace
