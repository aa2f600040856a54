#include "game/logic/Chars/MessengerLogic.h"

#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/Chars/MessengerGame.h"
#include "game/world/World.h"

namespace {

constexpr double kMessengerRouteSpeed = 1.0;

bool IsLocalUserWalker(Entity* e) {
  if (!e || !e->IsType("WalkChar") || !g_World) return false;
  for (int i = 0; i < World::kPlayers; ++i)
    if (g_World->GetPlayer(i) == e) return true;
  return false;
}

} // namespace

// The first state is applied here rather than by the generic constructor,
// which would order the generic patrol instead of the messenger's route.
cMessengerLogic::cMessengerLogic(WalkChar* parent) : cGenCharLogic(parent, true) {
  ApplyDefaultState();
  cGenCharLogic::SetState(GENCHAR_RELAX, nullptr);
  IgnoresAlarm = true;
}

void cMessengerLogic::Update(float dt) {
  cGenCharLogic::Update(dt);
  const bool huntsUser = state_ == GENCHAR_ATTACK && IsLocalUserWalker(target_.Get());
  parent_->Arrow().TgType = huntsUser ? ArrowIndicator::kRed : ArrowIndicator::kNone;
}

void cMessengerLogic::OrderRelax(cAIChar* ai) { ai->SetState(IN_ROUTE_CHAR, kMessengerRouteSpeed, 0); }

void cMessengerLogic::OrderAlert(cAIChar* ai) { ai->SetState(IN_ROUTE_CHAR, kMessengerRouteSpeed, 0); }

// A container is approached at its pack node, facing it; anything else (the
// pack itself) the generic way.
void cMessengerLogic::OrderGetIt(cAIChar* ai, Entity* target) {
  Vector3 node;
  if (!target->IsType("WithLife") || !DataPackNodePosition(target, node)) {
    cGenCharLogic::OrderGetIt(ai, target);
    return;
  }
  const double speed = IsEasyMode() ? kEasyGetItSpeed : gvMessengerGotoSpeed.value;
  Vector3 dir;
  dir.Sub(target->GetPosition(), parent_->GetPosition());
  if (dir.LengthSq() > 0) dir.Normalize(dir);
  ai->SetState(GO_TO_CHAR, node.x, node.y, node.z, dir.x, dir.y, dir.z, kGetItRadius, speed);
}
