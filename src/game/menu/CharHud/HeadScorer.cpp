// A talking head of the scorer's head models in a small rectangle, animated
// and seen by a camera that sways gently around it.
#include "game/engine3d/world/EngCamera.h"
#include "game/global/Random.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/HudView.h"
#include "game/menu/CharHud/HeadView.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerItem.h"
#include "game/menu/ScorerKinds.h"

#include <cmath>
#include <strings.h>

namespace {

constexpr float kHeadFov = 0.87266463f; // 50 degrees

class HeadScorer : public ScorerItem {
public:
  // The random start, 0 to 32767 scaled to a full turn of 0 to 2 pi, keeps several heads from
  // swaying in step.
  HeadScorer()
      : phase_(static_cast<float>(Random15() & 0x7FFF) * (1.0f / 32767) * 6.2831855f), camera_(new CEngCamera) {}
  ~HeadScorer() override {
    // The active camera must not go on pointing at the camera deleted next.
    if (GetActiveCamera() == camera_) SetActiveCamera(nullptr);
    delete camera_;
  }

  void Draw(int player) override;
  int GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) override;

private:
  float phase_;
  HeadView head_;
  CEngCamera* camera_;
  float viewW_ = 0, viewH_ = 0;
};

void HeadScorer::Draw(int player) {
  HeadModel* head = head_.Head();
  // An empty rectangle has no aspect to render with.
  if (!head || viewW_ <= 0 || viewH_ <= 0) return;
  const float dt = HudStep(player);
  // Depth is cleared in this rectangle so that what was drawn there earlier can't hide the head.
  HudOut().ClearDepth(x, y, viewW_, viewH_);
  HudOut().SetViewport(x, y, viewW_, viewH_);
  phase_ += 2 * dt;
  // The height swings at half the rate of the sideways sway, so the path repeats after 4 pi of
  // phase rather than 2 pi. The distance is a multiple of the radius, which keeps large and small
  // heads about equally big in the rectangle.
  const Vector3 offset{10 * std::sin(phase_), 10 * std::cos(phase_ / 2), -5.5f * head->radius};
  head_.Render(camera_, offset, kHeadFov, viewW_ / viewH_, dt);
  HudOut().ResetViewport();
}

int HeadScorer::GetSetVar(const char* varName, bool set, const char** text, double* number, int* integer) {
  if (!strcasecmp(varName, "HeadModel")) {
    if (!set || !text || !*text) return VAR_NONE;
    head_.Select(player, *text, false, "Head");
    return VAR_TEXT;
  }
  if (!strcasecmp(varName, "HeadAnimIndex")) {
    if (!integer) return VAR_NONE;
    if (set)
      head_.SetAnim(*integer, "Head");
    else
      *integer = head_.Anim();
    return VAR_INT;
  }
  // A negative answer means that the name is in neither pair, and the base class gets its turn.
  const int answer = hud_var::Match(varName, set, number, integer, {{"VW", &viewW_}, {"VH", &viewH_}});
  return answer >= 0 ? answer : ScorerItem::GetSetVar(varName, set, text, number, integer);
}

} // namespace

namespace {
const ScorerKind g_headKind("Head", MakeScorerItem<HeadScorer>);
} // namespace
