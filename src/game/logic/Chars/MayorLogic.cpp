/*
 * Lets the mayor pick someone to talk to and turn towards whoever starts listening.
 * ChooseAttackTarget fills g_listenerSearch, runs a sphere query with WeighListener as its
 * callback, and reads the winner back from that record. Separately, SetListener stores a name that
 * the next Update with RandomAttack set turns into an orient order. SpecialTime, advanced in that
 * same branch, tells IsAttackDone when the talk is over.
 */
#include "game/logic/Chars/MayorLogic.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/CharView.h"
#include "game/global/ForeignGVar.h"
#include "game/logic/Chars/KindSteps.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharacterArgs.h"
#include "game/world/World.h"

#include <cfloat>
#include <cstdio>

namespace {

constexpr int kMayorListenerMask = 16;
constexpr float kDefaultTalkReach = 1000.0f;

// The reach of the mayor's talk, a setting of his character.
float TalkReach() {
  static const ForeignGVar reach("MayorBlabliblaRadius");
  return reach.Number(kDefaultTalkReach);
}

// The search for a listener, shared by the query's steps.
struct ListenerSearch {
  WalkChar* mayor = nullptr;
  Entity* best = nullptr;
  float bestDistSq = FLT_MAX;
};
ListenerSearch g_listenerSearch;

// The type test must precede the cast. The view test runs last, only for characters whose action
// class has a "Dazed" action.
bool CanBeTalkedTo(Entity* candidate, WalkChar* mayor) {
  if (!candidate || candidate == mayor || candidate == g_World->GetPlayer(0) || !candidate->IsType("WalkChar"))
    return false;
  cActCtrl* ctrl = static_cast<WalkChar*>(candidate)->GetActCtrl();
  if (!ctrl || !ctrl->GetClass() || !ctrl->GetClass()->GetAction("Dazed")) return false;
  return IsPointInView(mayor, candidate->GetPosition(), gvGenCharStdFar.value, gvGenCharStdFovY.value,
                       gvGenCharStdFovX.value, true);
}

// One character within the mayor's reach: the nearest that may listen wins.
void WeighListener(cAbstractFile* params) {
  char name[char_args::kNameSize];
  ListenerSearch& search = g_listenerSearch;
  // The mayor is null outside ChooseAttackTarget, so a call at another time changes nothing.
  if (!search.mayor || !char_args::ReadName(params, name, "MayorListenerSearch")) return;
  Entity* candidate = g_World->FindEntity(name);
  if (!CanBeTalkedTo(candidate, search.mayor)) return;
  const float d = Vector3().Sub(candidate->GetPosition(), search.mayor->GetPosition()).LengthSq();
  // Squared distances are compared; at a tie the character weighed first stays.
  if (d >= search.bestDistSq) return;
  search.best = candidate;
  search.bestDistSq = d;
}

} // namespace

// The default state is applied here, where the mayor's own orders are the
// ones given.
cMayorLogic::cMayorLogic(WalkChar* parent) : cGenCharLogic(parent, true) { ApplyDefaultState(); }

// A name is kept instead of a pointer, so a listener deleted before Update is simply not found.
void cMayorLogic::SetListener(Entity* listener) {
  std::snprintf(listener_, sizeof(listener_), "%s", listener ? listener->GetName() : "");
}

void cMayorLogic::OrderRelax(cAIChar* ai) {
  ai->SetState(IN_ROUTE_CHAR, static_cast<double>(gvGenCharRelaxSpeed.value), 0);
}

void cMayorLogic::OrderAlert(cAIChar* ai) {
  ai->SetState(IN_ROUTE_CHAR, static_cast<double>(gvGenCharAlertSpeed.value), 0);
}

Entity* cMayorLogic::ChooseAttackTarget() {
  if (SpecialTimer >= 0 || !g_World) return nullptr;
  g_listenerSearch = ListenerSearch{parent_, nullptr, FLT_MAX};
  SharedCallback.SetNative(WeighListener);
  g_World->SphereQuery(kMayorListenerMask, parent_->GetPosition(), TalkReach(), SharedCallback, false);
  Entity* chosen = g_listenerSearch.best;
  // No entity pointer stays behind once the query is over.
  g_listenerSearch = ListenerSearch{};
  return chosen;
}

bool cMayorLogic::IsAttackDone() { return SpecialTime > gvGenCharSpecialActionTime.value; }

void cMayorLogic::Update(float dt) {
  if (RandomAttack) {
    SpecialTime += dt;
    Entity* listener = *listener_ && g_World ? g_World->FindEntity(listener_) : nullptr;
    cAIChar* ai = parent_->GetCharAI();
    if (listener && ai) ai->SetState(ORIENT_DINAMIC_OBJECTIVE_WITH_ACTION_CHAR, listener, 0);
    // Cleared even when nobody was found, so one SetListener call gives at most one order.
    listener_[0] = '\0';
  }
  cGenCharLogic::Update(dt);
}
