// The gear's charge burst: drawn only for a seen gear wearing its effect, 74
// particles whose closing flashes wait for the event time + 0.41 s, and a
// logged refusal for an effect that cannot draw it.
#include "character/KindFixture.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/RenderTargetGVars.h"
#include "game/engine3d/scene/NodoR.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"

#include <algorithm>
#include <vector>

namespace {

class GearChargeBurstTest : public KindTest {
protected:
  void SetUp() override {
    KindTest::SetUp();
    if (HasFatalFailure()) return;
    // Unlike the default walker model, this one has the "DF_GearShoot" node at which the burst is
    // drawn and counted.
    Class("Gear", {"Relax*", "Action*"}, "Gear/Gear.M3D");
    Class("Police", {"Relax*"}, "Police/Police.M3D");
  }
  // A walker of the class wearing the embedded effect of that file.
  WalkChar* Dressed(const char* name, const char* className, const char* effect) {
    WalkChar* w = Walker(name, className);
    w->SetFX(effect);
    return w;
  }
  // Null both when the walker wears no effect and when it wears one of another type, so callers
  // have to check it before use.
  static EmbeddedFXGear* GearFX(WalkChar* g) { return dynamic_cast<EmbeddedFXGear*>(g->GetEmbeddedFX()); }
  // The birth delays of the active particles at the gear's weapon, sorted.
  static std::vector<float> Delays(WalkChar* g) {
    CEngModel* model = g->GetModel();
    const int node = model->FindNode("DF_GearShoot");
    auto* system = obj3D_cast<SistPart>(model->Model->tabNodoR->p[node].obj3D);
    std::vector<float> delays;
    for (int i = 0; i < system->GetNParticles(); ++i) {
      auto* p = static_cast<CParticleDynamic*>(system->GetParticle(i));
      // The system keeps its slots whether used or not; only active ones belong to a burst.
      if (p->bActive) delays.push_back(p->delay);
    }
    // Slot order need not be birth order. Sorting puts the latest births last, so the tests can
    // address the closing flashes by index.
    std::sort(delays.begin(), delays.end());
    return delays;
  }
  static void Charge(const char* name, float eventTime) { Call("GearShootLoad", {name, "Load"}, eventTime); }
};

TEST_F(GearChargeBurstTest, OnlyASeenGearDrawsItsBurstWithTheClosingFlashesAfterTheEventTime) {
  WalkChar* g = Dressed("G", "Gear", "Gear.M3D");
  EmbeddedFXGear* fx = GearFX(g);
  ASSERT_NE(fx, nullptr) << log.All();
  ASSERT_TRUE(fx->GearShoot().IsAttached());
  Charge("G", 0.25f);
  EXPECT_EQ(fx->GearShoot().GetActiveCount(), 0) << "not seen in the last frame";

  // Raising this variable makes the gear count as seen although no frame was drawn. The same call
  // that showed nothing above now draws.
  ScopedGVar<GVarInt, int> seen{gvR_SplitScreen, 1};
  Charge("G", 0.25f);
  const std::vector<float> delays = Delays(g);
  ASSERT_EQ(delays.size(), 74u) << "32 sparks, 20 flashes, 5 puffs, 3 column, 2 closing, 12 discharge";
  EXPECT_GE(delays.front(), 0);
  // Of the 74 sorted delays, indices 0 to 71 are the other births and 72 and 73 the two closing
  // flashes. With the event at 0.25 s the flashes are due at 0.25 + 0.41 = 0.66 s.
  EXPECT_LT(delays[71], 0.52f) << "every other birth comes before the closing flashes";
  EXPECT_NEAR(delays[72], 0.66f, 1e-5f);
  EXPECT_NEAR(delays[73], 0.66f, 1e-5f);

  // No frame runs between the two bursts, so none of the first 74 particles has ended and the
  // count doubles to 148. The latest birth is now 1.0 + 0.41 = 1.41 s.
  Charge("G", 1.0f);
  const std::vector<float> again = Delays(g);
  ASSERT_EQ(again.size(), 148u) << "a second burst keeps the first's particles";
  EXPECT_NEAR(again.back(), 1.41f, 1e-5f);
}

TEST_F(GearChargeBurstTest, AGearThatCannotDrawTheBurstShowsNothing) {
  // The gears count as seen here, so a missing burst comes from the effect and not from
  // visibility.
  ScopedGVar<GVarInt, int> seen{gvR_SplitScreen, 1};
  WalkChar* bare = Walker("Bare", "Gear");
  WalkChar* police = Dressed("Officer", "Police", "Police.M3D");
  WalkChar* stopped = Dressed("G", "Gear", "Gear.M3D");
  ASSERT_NE(GearFX(stopped), nullptr);
  GearFX(stopped)->Stop();
  struct Case {
    WalkChar* gear;
    // Wearing no effect at all is normal and stays silent. Wearing another kind's effect, or one
    // that was stopped, is logged.
    bool logged;
  } cases[] = {{bare, false}, {police, true}, {stopped, true}};
  for (const Case& c : cases) {
    // Earlier messages would satisfy the search below, so each case starts with an empty log.
    LogCapture::Lines().clear();
    Charge(c.gear->GetName(), 0);
    EXPECT_EQ(log.All().find("GearShootLoad") != std::string::npos, c.logged) << c.gear->GetName() << log.All();
  }
  EXPECT_TRUE(Delays(stopped).empty());
  LogCapture::Lines().clear();
  // Call adds no number by default, so the parameters end after the name.
  Call("GearShootLoad", {"G"});
  EXPECT_NE(log.All().find("GearShootLoad"), std::string::npos) << "a stream without the event is refused";
}

} // namespace
