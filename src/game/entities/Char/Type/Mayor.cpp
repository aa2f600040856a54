/*
 * Runs the mayor's talk in two halves. `MayorEndAction` queries a sphere around him, and
 * `MayorTalkStep` handles each name found, either recruiting a listener or dazing it.
 * `ListeningMayor` later decides whether a listener stays or is released. The link between the
 * halves is kept on the listener: its selected entity is the mayor and its logic is idle.
 */
#include "game/entities/Char/Type/Mayor.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/QueryActor.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/logic/Chars/MayorLogic.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/World.h"

#include <cstring>

using namespace char_kinds;

GVarFloat gvMayorBlabliblaRadius("MayorBlabliblaRadius", 0, 1000.0f, "Radius of Mayor\xB4s Bla-Blas.");
GVarFloat gvMayorListenPercent("MayorListenPercent", 0, 50.0f, "Listen percent probability");
GVarFloat gvMayorSleepPercent("MayorSleepPercent", 0, 20.0f, "Sleep when listen probability");

namespace {

constexpr int kMayorQueryMask = 16; // R

// The query's callback receives only a name, so the mayor is handed to it through this pointer.
QueryActor* g_mayorQuery = nullptr;

// A percentage of 50 passes for fractions below 0.5.
bool MayorChance(float percent) { return RandomFraction() * 100 < percent; }

// A user's mayor always succeeds; others must pass the sleep chance first. The statistic is tested
// before the action is set, so dazing someone already dazed does not count again.
void MayorPutsToSleep(WalkChar* r, bool byUser) {
  if (!byUser && !MayorChance(gvMayorSleepPercent.value)) return;
  cActCtrl* ctrl = r->GetActCtrl();
  if (byUser && !ctrl->IsPlaying("Dazed")) SaveVarInc("Stats.Mayor", 1);
  ctrl->SetAction("Dazed", true, 10.0f);
}

void MayorRecruits(WalkChar* m, WalkChar* r, cAction* listen, cBaseLogic* l, bool byUser) {
  // An idle logic is taken as busy, except that a user's mayor may still recruit someone whose
  // body action begins with "Relax".
  if (l->IsIdle() && !(byUser && BodyActionBegins(r, "Relax"))) return;
  if (!byUser && (r->RadarShow != 0 || !MayorChance(gvMayorListenPercent.value))) return;
  r->GetActCtrl()->PlayAction(listen, false, true, 1.0f);
  // The controller may not have taken the action, so the body is checked before the logic is
  // idled; otherwise a character could stand idle without listening.
  if (std::strcmp(BodyAction(r), "MayorListen") != 0) return;
  l->SetIdle(true);
  r->SelectEntity(m);
  cBaseLogic* own = GetCharLogic(m);
  if (!own) return;
  if (auto* mayorLogic = dynamic_cast<cMayorLogic*>(own)) mayorLogic->SetListener(r);
  else LogError("ERROR: MayorEndAction: the logic of '%s' is no mayor's; it learns of no listener\n", m->GetName());
}

// One character the mayor's talk reached.
void MayorTalkStep(cAbstractFile* params) {
  char name[kNameSize];
  if (!ReadName(params, name, "MayorEndAction")) return;
  const bool alarm = g_World->Alarm().IsOn();
  WalkChar* m = QueryActor::Of(g_mayorQuery);
  WalkChar* r = m ? WalkerNamed(name) : nullptr;
  cAction* listen = r ? r->GetActCtrl()->GetClass()->GetAction("MayorListen") : nullptr;
  cBaseLogic* l = listen ? GetCharLogic(r) : nullptr;
  // Each lookup above yields null when the one before it failed, so this one test covers a lost
  // mayor, an unknown name, a class without "MayorListen" and a missing logic.
  if (!l || !l->CanListen(m)) return;
  const bool byUser = m->GetUserIndex() != -1;
  // Sentinels never listen to a user's mayor: they go straight to sleep.
  if (alarm || (byUser && ClassIs(r, "Sentinel")) || std::strcmp(BodyAction(r), "MayorListen") == 0)
    MayorPutsToSleep(r, byUser);
  else
    MayorRecruits(m, r, listen, l, byUser);
}

// Whether the mayor the listener listens to still talks to it.
bool MayorStillTalking(WalkChar* l) {
  Entity* e = l->GetSelectedEntity();
  if (!e || !e->IsType("WalkChar")) return false;
  auto* t = static_cast<WalkChar*>(e);
  const float reach = gvMayorBlabliblaRadius.value;
  // Squares are compared, which spares the root: a radius of 1000 tests against 1,000,000.
  if (Vector3().Sub(t->GetPosition(), l->GetPosition()).LengthSq() > reach * reach) return false;
  if (!BodyActionBegins(t, "Action")) return false;
  // A hit on the line between the two positions means the world blocks the view.
  return !WorldLineTest(&t->GetPosition(), &l->GetPosition(), nullptr, nullptr);
}

NativeCallback g_mayorCallbacks[] = {{"MayorEndAction", MayorEndAction}, {"ListeningMayor", ListeningMayor}};

} // namespace

void MayorEndAction(cAbstractFile* params) {
  WalkChar* m = ReadActor(params, "MayorEndAction");
  if (!m) return;
  QueryActor me(m, g_mayorQuery);
  SharedCallback.SetNative(MayorTalkStep);
  g_World->SphereQuery(kMayorQueryMask, m->GetPosition(), gvMayorBlabliblaRadius.value, SharedCallback, false);
  // The talk may have run scripts that took the mayor away.
  m = QueryActor::Of(g_mayorQuery);
  // While his action control is still set he is left in his talk, and only otherwise does he go to
  // "ActionEnd" and back to "Relax".
  if (!m || m->Control().action) return;
  SetAction(m, "ActionEnd", true, 1.0f);
  SetDefLoop(m, "Relax", true);
}

void ListeningMayor(cAbstractFile* params) {
  WalkChar* l = ReadActor(params, "ListeningMayor");
  if (!l) return;
  cBaseLogic* logic = GetCharLogic(l);
  if (!logic || !HasAction(l, "MayorListen")) {
    LogError("ERROR: ListeningMayor: '%s' has no character logic or no action MayorListen; released\n", l->GetName());
  } else if (logic->IsIdle()) {
    // The one path that keeps the listener; the others fall through to the release below.
    if (MayorStillTalking(l)) return;
  } else {
    logic->SetIdle(true);
  }
  // Release undoes what recruiting set: the selection, the idle logic and the listening action.
  l->SelectEntity(nullptr);
  if (logic) logic->SetIdle(false);
  SetAction(l, "Relax", true, 1.0f);
}
