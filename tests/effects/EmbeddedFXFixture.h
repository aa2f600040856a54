#pragma once
#include "effects/EffectFixture.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/engine3d/fx/Trails.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/WithLife.h"

// Objects and characters on the sample's effect models in front of the
// player's eye; every model counts as seen.
class EmbeddedFXTest : public EffectTest {
protected:
  Obj* Object(const char* name, const char* model) {
    auto* o = static_cast<Obj*>(g_World->CreateEntity(name, 0, 0, -500, "Obj"));
    o->SetModel(model, 1, 1, 1, 0);
    EXPECT_TRUE(o->GetModel()->HasModel()) << model << log.All();
    return o;
  }
  WithLife* Character(const char* name, const char* model) {
    auto* c = static_cast<WithLife*>(g_World->CreateEntity(name, 0, 0, -500, "WithLife"));
    c->SetModel(model, 1, 1, 1, 0);
    EXPECT_TRUE(c->GetModel()->HasModel()) << model << log.All();
    return c;
  }
  template <class T>
  static T* As(EmbeddedFX* fx) {
    return dynamic_cast<T*>(fx);
  }
  // The frames of world time, each followed by the owner's update of its
  // effect.
  void Run(EmbeddedFX* fx, int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
      Frame(dt);
      fx->Update(dt);
    }
  }
  static int Points(CEngTrails& trail) { return trail.trailsys->count; }
  static float ParticleSize(CEngParticles& p, int index) {
    float size = 0;
    p.GetParticle(index, nullptr, nullptr, nullptr, nullptr, &size);
    return size;
  }
  static unsigned ParticleColor(CEngParticles& p, int index) {
    unsigned color = 0;
    p.GetParticle(index, nullptr, nullptr, nullptr, &color, nullptr);
    return color;
  }

  ScopedGVar<GVarInt, int> seen_{gvR_SplitScreen, 1};
};
