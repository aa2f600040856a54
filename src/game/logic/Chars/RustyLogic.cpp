/*
 * Drives a cycle of choosing a junk point, walking to it and hammering there, with Update
 * dispatching on the current state. The hammering animation reports its hits through a native
 * callback into a counter shared by all instances, and UpdateHammering watches that counter to
 * know when to move on. The last index drawn is shared too, so consecutive choices differ across
 * instances. The sent-away state leaves this cycle and rejoins it once he is far enough from the
 * platform.
 */
#include "game/logic/Chars/RustyLogic.h"

#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/logic/Chars/KindSteps.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharacterArgs.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cstring>

GVarString gvJunkPointsListName("JunkPointsListName", 1, "JunkPoints", "Junk points list name");
GVarInt gvNumWorkingLoops("NumWorkingLoops", 0, 3, "Num working loops");
GVarInt gvPlatformRadiusSqr("PlatformRadiusSqr", 0, 1575025, "Platform radius squared");

namespace {

constexpr double kJunkArrival = 100.0;
constexpr double kSentAwaySpeed = 1.0;
constexpr float kFaceOnArrival = 0.25f;
constexpr float kFaceAgain = 1.0f;
constexpr int kJunkMoveFade = 3;
// Added to a squared radius, so it is in squared units: 1575025 + 90000 = 1665025, which moves the
// limit from 1255 to about 1290 units.
constexpr float kOffPlatformMargin = 90000.0f;
constexpr int kOtherWalkers = 16;

// Shared by every Rusty: the hits of the hammering animation and the last
// junk point chosen. They start over once no Rusty is left.
struct RustyShared {
  int hits = 0;
  // -1 matches no index, so the first draw is unrestricted.
  int lastIndex = -1;
  int rusties = 0;
};
RustyShared g_rusty;

NamedEntityList* JunkPoints() {
  return g_World ? g_World->GetEntityList(gvJunkPointsListName.Str()) : nullptr;
}

// Bound to the hammering animation: one more hit; the last one makes the
// named character relax.
void IncrementHits(cAbstractFile* params) {
  char name[char_args::kNameSize];
  if (!char_args::ReadName(params, name, "IncrementHits")) return;
  // Testing for equality makes "Relax" play on the exact hit only: with the default 3, hits 1 and
  // 2 return here, the third goes on, and a fourth would return again. The counter is not cleared
  // here because UpdateHammering still has to see it.
  if (++g_rusty.hits != gvNumWorkingLoops.value) return;
  if (WalkChar* rusty = char_args::WalkerNamed(name)) PlayForcedWithLoop(rusty, "Relax", "Relax");
}

NativeCallback g_rustyNatives[] = {{"IncrementHits", IncrementHits}};

} // namespace

cRustyLogic::cRustyLogic(WalkChar* parent) : cPlatformCharLogic(parent) {
  ++g_rusty.rusties;
  if (!JunkPoints())
    LogError("ERROR: '%s': junkPointsList && \"Lista de puntos de chatarra no inicializada\": no list '%s'\n",
             parent->GetName(), gvJunkPointsListName.Str());
}

cRustyLogic::~cRustyLogic() {
  // The last instance to go clears the counter and the last index, so the next one starts afresh.
  if (--g_rusty.rusties == 0) g_rusty = RustyShared{};
}

int cRustyLogic::GetHits() { return g_rusty.hits; }

bool cRustyLogic::ChooseJunkPoint() {
  NamedEntityList* list = JunkPoints();
  const int n = list ? list->Count() : 0;
  if (n == 0) {
    if (missingLogged_) return false;
    missingLogged_ = true;
    LogError("ERROR: '%s': currentJunkPoint && \"No se ha seleccionado ning\xFAn punto de chatarra\": list '%s' "
             "holds no junk point\n",
             parent_->GetName(), gvJunkPointsListName.Str());
    return false;
  }
  int index = 0;
  // A single point must skip the loop: once index 0 had been chosen, the redraw could never
  // produce a different one and would not end.
  if (n > 1) {
    do {
      // The 0.05 keeps the index inside the list even for a draw of 1: with four points, 3.95
      // truncates to 3, the last index.
      index = static_cast<int>(RandomUnit() * (static_cast<float>(n) - 0.05f));
    } while (index == g_rusty.lastIndex);
  }
  g_rusty.lastIndex = index;
  missingLogged_ = false;
  Entity* point = list->GetFirst();
  for (int i = 0; i < index && point; ++i) point = point->GetNextInList();
  junkPoint_.Set(point);
  return point != nullptr;
}

void cRustyLogic::RunToJunkPoint(double speed) {
  Entity* point = junkPoint_.Get();
  if (!point) return;
  // The direction to face on arrival is the point's own backward axis (0, 0, -1), turned by the
  // point.
  OrderGoTo(parent_, point->GetPosition(), TurnedBy(point, Vector3{0, 0, -1}), kJunkArrival, speed);
}

// Behaviour 1 orders the walk only when the state or target changed. Behaviour 3 plays the gesture
// here without touching state_. Other states, the hammering one included, go through the generic
// logic.
bool cRustyLogic::SetState(int state, Entity* target) {
  if (state == GENCHAR_SPECIAL_BEHAVIOUR_1) {
    if (cBaseLogic::SetState(state, target)) RunToJunkPoint(gvGenCharRelaxSpeed.value);
  } else if (state == GENCHAR_SPECIAL_BEHAVIOUR_3) {
    PlayForcedWithLoop(parent_, "Pissed", "Relax");
  } else {
    cGenCharLogic::SetState(state, target);
  }
  return true;
}

void cRustyLogic::Update(float dt) {
  switch (state_) {
  case GENCHAR_RELAX:
  case GENCHAR_STAY:
    if (ChooseJunkPoint()) SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
    break;
  case GENCHAR_SPECIAL_BEHAVIOUR_1: UpdateArrival(); break;
  case GENCHAR_SPECIAL_BEHAVIOUR_2: UpdateHammering(); break;
  case GENCHAR_SPECIAL_BEHAVIOUR_3: UpdateSentAway(); break;
  default: cGenCharLogic::Update(dt); break;
  }
}

// Needs a live junk point, which both callers check first. The move's position is his own, so he
// turns on the spot to the point's angles over the given time while the hammering loop starts.
void cRustyLogic::FaceJunkPoint(float seconds) {
  ObjMove& move = parent_->Move();
  move.MoveAng = AnglesOf(junkPoint_.Get());
  move.MovePos = parent_->GetPosition();
  move.MoveFade = kJunkMoveFade;
  move.SetMoveTime(seconds);
  PlayForcedWithLoop(parent_, "Action", "Action");
}

void cRustyLogic::UpdateArrival() {
  cAIChar* ai = parent_->GetCharAI();
  Entity* point = junkPoint_.Get();
  if (!point) {
    // The point went away under him: another one.
    if (ChooseJunkPoint()) RunToJunkPoint(gvGenCharRelaxSpeed.value);
    return;
  }
  // The walk counts as finished only when the AI has gone static and reports arrival; until then
  // each update just waits.
  if (!ai || ai->GetState() != STATIC_CHAR || !ai->IsArrived()) return;
  // The test sphere takes x and z from the point but y from him, so it is tried at his own height.
  // If it hits something he keeps waiting and tries again on the next update.
  const Vector3 spot{point->GetPosition().x, parent_->GetPosition().y, point->GetPosition().z};
  Entity* other = nullptr;
  if (g_World->TestSphere(parent_, kOtherWalkers, spot, parent_->GetRadius(), &other, true, nullptr)) return;
  FaceJunkPoint(kFaceOnArrival);
  SetState(GENCHAR_SPECIAL_BEHAVIOUR_2, nullptr);
}

void cRustyLogic::UpdateHammering() {
  if (IsIdle()) {
    // A hold that comes during the turn cancels the turn and discards the hits counted so far.
    if (parent_->Move().IsMoving()) {
      parent_->Move().SetMoveTime(0);
      g_rusty.hits = 0;
    }
    return;
  }
  if (!junkPoint_.Get()) {
    // With no point left the state change gives no walk order; UpdateArrival then finds the link
    // empty and chooses another point.
    SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
    return;
  }
  // Takes the hammering up again if another action has replaced it, with a slower turn than on
  // arrival.
  if (std::strcmp(BodyActionOf(parent_), "Action") != 0) FaceJunkPoint(kFaceAgain);
  if (g_rusty.hits != gvNumWorkingLoops.value) return;
  // The counter must go back to 0 before the next point, or the equality test would succeed there
  // at once.
  g_rusty.hits = 0;
  parent_->Move().SetMoveTime(0);
  PlayForcedWithLoop(parent_, "Walk", "Walk");
  // If no point can be chosen he stays in this state, and the next update resumes hammering at the
  // old point while it still exists.
  if (ChooseJunkPoint()) SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
}

void cRustyLogic::UpdateSentAway() {
  // The run order is repeated on each update until the body really plays "Run"; the distance to
  // the platform is tested only from then on.
  if (std::strcmp(BodyActionOf(parent_), "Run") != 0) {
    RunToJunkPoint(kSentAwaySpeed);
    return;
  }
  Entity* platform = FindEditPlatform();
  if (!platform) {
    if (!missingLogged_) LogNoEditPlatform(parent_->GetName());
    missingLogged_ = true;
    return;
  }
  missingLogged_ = false;
  const float awaySq = Vector3().Sub(parent_->GetPosition(), platform->GetPosition()).LengthSq();
  if (awaySq > static_cast<float>(gvPlatformRadiusSqr.value) + kOffPlatformMargin)
    SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
}
