/*
 * Plays two curves against a scene clock: Engine for the motorbike's power and second intensity,
 * FlareIntensity for the lens flare at its engine. Update advances the clock even while the
 * motorbike is missing, so one that turns up late joins at the current scene time. Both curve
 * functions write their outputs only when they return true.
 */
#include "game/world/FX/Scenes/SceneTheEndB.h"

#include "game/entities/EmbeddedFX/EmbeddedFXMoto.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"

void cFXSceneTheEndB::Attach(PoolObject* object) { BindParticles(object, particles, "Dummy01"); }

void cFXSceneTheEndB::Release(PoolObject*) {
  scene.Unlink();
  moto.Unlink();
  clock = previous = 0;
  flare.SetActive(false);
}

bool cFXSceneTheEndB::Engine(float t, float* power, float* second) {
  struct Window {
    float from, to;
  };
  // In the gaps, 11 to 15 s and 16 to 18 s, no new setting is sent. Adjoining windows meet in
  // power: at 8 s both give 0.5, and 9.5 s gives (0.5 + 1) / 2 = 0.75.
  static const Window kWindows[] = {{0, 8}, {8, 11}, {15, 16}, {18, 22}, {22, 23}, {23, 25}, {25, 26}};
  for (int i = 0; i < 7; ++i) {
    float u;
    if (!FXInRange(t, kWindows[i].from, kWindows[i].to, &u)) continue;
    *second = 0;
    switch (i) {
      case 0: case 3: *power = u / 2; break;
      case 1: case 4: *power = (u + 1) / 2; break;
      case 2: *power = 1 - 0.8f * u; break;
      case 5: *power = 1; *second = 0.2f - 0.2f * u; break;
      default: *power = 1; break;
    }
    return true;
  }
  return false;
}

bool cFXSceneTheEndB::FlareIntensity(float t, float* intensity) {
  float u;
  if (!FXInRange(t, 23, 25, &u)) return false;
  // Quick rise, slow fall: 23.1 s gives v 0.5 and intensity 0.1875, the peak of 0.5 comes at 23.2
  // s, and v ends at 0.99, where the intensity is almost 0.
  if (u < 0.1f) {
    const float v = 10 * u;
    *intensity = (2 - v) * v * v / 2;
  } else {
    const float v = 1.1f * (u - 0.1f);
    *intensity = 0.5f - (3 - 2 * v) * v * v / 2;
  }
  return true;
}

void cFXSceneTheEndB::Update(PoolObject* object, float) {
  WithLife* entity = SceneEntity(object);
  if (!entity) return;
  Obj* bike = FindNamed(moto, "TheEndBMoto");
  const float dt = FXFrameTime();
  clock += dt;
  PlaceAtScene(object, entity);
  previous = clock;
  if (!bike) return;
  auto* fx = dynamic_cast<EmbeddedFXMoto*>(bike->GetEmbeddedFX());
  if (!fx) {
    if (FirstNotice("theendb:moto"))
      LogError("ERROR : End scene: TheEndBMoto carries no motorbike effect; its engine is not driven\n");
    return;
  }
  float power, second;
  if (Engine(clock, &power, &second)) fx->SetEngine(power, second);
  float intensity;
  if (FlareIntensity(clock, &intensity)) {
    Vector3 at;
    flare.SetPos(fx->GetEnginePos(at));
    flare.SetActive(true);
    flare.SetIntensity(intensity);
    flare.SetScale(1);
    flare.SetType(3);
  } else {
    flare.SetActive(false);
  }
}

namespace {
const EffectRegistration g_cFXSceneTheEndBEffect(107, MakeEffect<cFXSceneTheEndB>);
} // namespace
