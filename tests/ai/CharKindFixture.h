#pragma once
#include "ai/BoxWorldMap.h"
#include "ai/GraphPoints.h"
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/AICharGroup.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Random.h"
#include "world/WorldFixture.h"

// A character whose agent the test chooses, with a collision sphere.
class KindWalker : public WalkChar {
public:
  KindWalker(const char* name, const Vector3& p, float collisionRadius = 60) : WalkChar(name, p.x, p.y, p.z) {
    Sphere().SetRadius(collisionRadius);
  }
  cAIChar& Agent() { return *GetCharAI(); }
  void Take(cAIChar* agent) { SetAI(agent); }
};

// A kind agent with its bands, its button decision and its tuning in reach.
class KindView {
public:
  virtual ~KindView() = default;
  virtual const float* ActionBand() = 0;
  virtual const float* ChaseBand() = 0;
  virtual void Decide() = 0;
  virtual void SetIdleTime(float seconds) = 0;
};

// A kind control whose steering the test sets.
template <class Control> class SteeredControl : public Control {
public:
  using Control::Control;
  void Steer(bool objectiveInSight, int walkState) {
    this->m_DirectToObjective = objectiveInSight;
    this->m_WalkState = walkState;
  }
};

template <class Kind> class OpenKind : public Kind, public KindView {
public:
  using Kind::Kind;
  // Puts a steered control of the kind's own class in place of its own.
  template <class Control> SteeredControl<Control>* UseSteeredControl() {
    auto* steered = new SteeredControl<Control>(this->character, this, nullptr);
    this->control.reset(steered);
    return steered;
  }
  const float* ActionBand() override { return this->actionBand; }
  const float* ChaseBand() override { return this->chaseBand; }
  void Decide() override { this->UpdateActionFlag(); }
  void SetIdleTime(float seconds) override { this->objectiveIdleTime = seconds; }
  void SetAttackTime(float seconds) { this->attackTime = seconds; }
};

template <class Kind> cAIChar* MakeOpenKind(WalkChar* walker) { return new OpenKind<Kind>(walker, nullptr); }

// An indoor level's character group over a floor of boxes (the first box),
// a fixed random sequence, and the world; each test leaves all as it was.
class CharKindTest : public WorldTest {
protected:
  void SetUp() override {
    WorldTest::SetUp();
    previousMap = GraphMap::Use(&map);
    map.floorMin = Vector3{-20000, -5000, -20000};
    map.floorMax = Vector3{20000, 5000, 20000};
    map.solids.push_back({Vector3{-20000, -100, -20000}, Vector3{20000, 0, 20000}}); // the floor
    CharGroup = new cAICharGroup;
    SeedRandom(7);
  }
  void TearDown() override {
    WorldTest::TearDown(); // the characters' agents go with the world
    delete CharGroup;
    CharGroup = nullptr;
    GraphMap::Use(previousMap);
  }
  void OpenGate() { TheCharGroup()->OpenGate(); }
  template <class Kind> KindWalker* MakeKind(const char* name, const Vector3& p) {
    auto* walker = new KindWalker(name, p);
    walker->Take(MakeOpenKind<Kind>(walker));
    return walker;
  }
  static KindView& View(KindWalker* walker) { return *dynamic_cast<KindView*>(&walker->Agent()); }
  // The floor has no walkers' graph, so a chase cannot plan its first
  // route: the control faces the objective instead (keeping the chase band
  // with `keepBand`), which puts it in sight.
  static void FaceObjective(KindWalker* walker, bool keepBand) {
    CharModeArgs args;
    args.flagA = keepBand;
    walker->Agent().GetControl()->SetMode(CTRL_ORIENT_DYNAMIC, args);
  }

  BoxWorldMap map;
  GraphMap* previousMap = nullptr;
};
