/*
 * Handles the script events of a character that points at others. The press and release events
 * start and end its action, while SentinelPoint takes the auto-selected walker and decides by
 * class and alarm state whether to raise the alarm, accuse it or make it the target.
 * SentinelGetPointTarget offers the same look-up without acting on it.
 */
#include "game/entities/Char/Type/Sentinel.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <cstring>

using namespace char_kinds;

namespace {

WalkChar* PointedAt(WalkChar* s) {
  Entity* e = s->GetAutoSelectedEntity();
  return e && e->IsType("WalkChar") ? static_cast<WalkChar*>(e) : nullptr;
}

bool PointingAllowed() { return !(g_World->Alarm().IsOn() && g_World->Logic().IntPolice().sentinelBusy); }

void SentinelActionPress(cAbstractFile* params) {
  WalkChar* s = ReadActor(params, "SentinelActionPress");
  // A repeated press must not restart an "ActionInit" already on the body.
  if (s && std::strcmp(BodyAction(s), "ActionInit") != 0) SetAction(s, "ActionInit", false, 1.0f);
}

void SentinelActionRelease(cAbstractFile* params) {
  WalkChar* s = ReadActor(params, "SentinelActionRelease");
  if (!s) return;
  cActCtrl* ctrl = s->GetActCtrl();
  if (ctrl->IsPlaying("ActionInit") || ctrl->IsPlaying("Action")) ctrl->SetAction("Relax", true, 1.0f);
}

NativeCallback g_sentinelCallbacks[] = {{"SentinelPoint", SentinelPoint},
                                        {"SentinelActionPress", SentinelActionPress},
                                        {"SentinelActionRelease", SentinelActionRelease}};

} // namespace

WalkChar* SentinelGetPointTarget(WalkChar* sentinel) {
  return sentinel && PointingAllowed() ? PointedAt(sentinel) : nullptr;
}

void SentinelPoint(cAbstractFile* params) {
  WalkChar* s = ReadActor(params, "SentinelPoint");
  if (!s || s->GetUserIndex() != 0) return;
  WalkChar* b = PointedAt(s);
  if (!b || !b->GetActCtrl()) return;
  cAlarmStatus& alarm = g_World->Alarm();
  cIntPoliceLogic& police = g_World->Logic().IntPolice();
  if (ClassIs(b, "GateKeeper") || ClassIs(b, "Sebastian")) return;
  const bool sentinel = ClassIs(b, "Sentinel");
  // With the alarm already on, a "Gear" or "Police" is no guard here and can be accused like
  // others.
  const bool guard = !alarm.IsOn() && (ClassIs(b, "Gear") || ClassIs(b, "Police"));
  if (sentinel || guard) alarm.SetLevel(1.0f);
  if (!sentinel) {
    if (!guard && PointingAllowed()) {
      police.RedirectAccusation(b);
      police.SendSentinelToWatch(s->GetPosition());
    }
    if (!s->Control().GetTarget()) s->Control().SetTarget(b);
  }
  // Runs last, so the logic of the one pointed at sees the alarm and accusation already updated.
  if (cBaseLogic* logic = GetCharLogic(b)) logic->OnPointed(s);
}
