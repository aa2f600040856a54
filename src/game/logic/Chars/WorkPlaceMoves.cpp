/*
 * Small stateless steps for taking a work place, which the caller combines in its own order:
 * arrival and occupancy tests, a timed slide, and an action with its follow-up loop.
 */
#include "game/logic/Chars/WorkPlaceMoves.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

namespace {
constexpr float kSlideTime = 0.5f;
constexpr int kEaseInOut = 3;
} // namespace

bool HasArrivedAtGoal(WalkChar* walker) {
  cAIChar* ai = walker->GetCharAI();
  // A walker without a character agent, or with its agent in another state, counts as not arrived.
  return ai && ai->GetState() == STATIC_CHAR && ai->IsArrived();
}

bool IsPlaceTaken(WalkChar* walker, const Vector3& place) {
  Entity* hit = nullptr;
  // With no world the place reads as free.
  return g_World && g_World->TestSphere(walker, CMASK_WALKER, place, walker->GetRadius(), &hit, true, nullptr);
}

void SlideOntoPlace(WalkChar* walker, const Vector3& place) {
  ObjMove& move = walker->Move();
  move.MovePos = place;
  move.MoveFade = kEaseInOut;
  move.SetMoveTime(kSlideTime);
}

void PlayWithLoop(WithLife* entity, const char* action, bool forced, const char* loop, bool loopForced) {
  cActCtrl* ctrl = entity->GetActCtrl();
  if (!ctrl) return;
  ctrl->SetAction(action, forced, 1.0f);
  ctrl->SetDefLoop(loop, loopForced);
}
