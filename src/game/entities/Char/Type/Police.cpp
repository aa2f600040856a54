/*
 * Carries a policeman's questioning from start to outcome. PoliceActionPress asks PoliceCanListen
 * for a target, turns the officer to it and makes it play PoliceListen; PoliceEndActionMoney later
 * settles the matter as a robbery, a release or a chase, or as alarm when a user is questioned.
 * ListeningPolice runs for the listener and frees it once its selected officer has stopped
 * questioning. Officer and listener are tied together by their selected entities, so both
 * selections have to stay set until the end.
 */
#include "game/entities/Char/Type/Police.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/Robbery.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Police/PoliceLogic.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Chars/PoliceGearConversion.h"
#include "game/world/FX/Chars/StealFX.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>
#include <string_view>

using namespace char_kinds;

GVarInt gvPoliceStealQuanto("PoliceStealQuanto", 0, 10, "Money stealed by the banker to the main player");
GVarFloat gvPoliceAlarmStepSTM("PoliceAlarmStepSTM", 0, 0.1f, "Police Alarm Step in any Show Me The Money Action.");
GVarString gvFXPoliceStealFile("FXPoliceStealFile", 0, "Models/GFX/Police/PoliceSteal.M3D",
                               "Default Model for Police Steal Effect");
GVarString gvFXPoliceGearConversionFile("FXPoliceGearConversionFile", 0, "Models/GFX/Police/Conversion.M3D",
                                        "Default Model for Police Gear Conversion Effect");

namespace {

constexpr int kChaseState = 7;
constexpr float kStealLife = 1.35f, kConversionLife = 5.0f, kStealVisible = 2500.0f;

// The listen field of an officer's logic, or null for another logic.
int* ListenField(WalkChar* police) {
  auto* logic = dynamic_cast<cPoliceLogic*>(GetCharLogic(police));
  return logic ? &logic->listen : nullptr;
}

bool Questioning(const char* action) {
  // Whole names are compared, so result actions such as ActionOK and ActionBad don't count as
  // questioning.
  for (const char* name : {"Action", "ActionInit", "ActionInitNPC", "ActionNPC"})
    if (std::strcmp(action, name) == 0) return true;
  return false;
}

void PoliceActionPress(cAbstractFile* params) {
  WalkChar* p = ReadActor(params, "PoliceActionPress");
  Entity* target = nullptr;
  bool isUser = false;
  cAction* listen = nullptr;
  if (!p || !PoliceCanListen(p, &target, &isUser, &listen)) return;
  auto* t = static_cast<WalkChar*>(target);
  p->SelectEntity(t);
  // If the action is refused, the officer isn't turned and the target isn't made to listen.
  if (!SetAction(p, isUser ? "ActionInit" : "ActionInitNPC", false, 1.0f)) return;
  ObjMove& move = p->Move();
  const Vector3& at = p->GetPosition();
  const Vector3& to = t->GetPosition();
  // The move goes to the spot where he already stands, so it just turns him within 0.2. Taking
  // officer minus target suits characters that look along -Z: a target 10 units along -Z gives
  // atan2(0, 10) = 0.
  move.MoveAng = Vector3{0, std::atan2(at.x - to.x, at.z - to.z), 0};
  move.MovePos = at;
  move.MoveViewAng = false;
  move.SetMoveTime(0.2f);
  SetDefLoop(p, isUser ? "Action" : "ActionNPC", false);
  if (isUser) {
    // Keeps the selection on this target, and makes PoliceCanListen refuse a second questioning,
    // until PoliceEndActionMoney turns it on again.
    p->AutoSelect = false;
    g_World->Logic().IntPolice().SendSentinelToWatch(p->GetPosition());
  }
  cBaseLogic* logic = GetCharLogic(t);
  if (!logic || !t->Arrow().ArrowCanUse) return;
  if (!SetAction(t, "PoliceListen", true, 1.0f)) return;
  // The target ends up idle with the officer selected. ListeningPolice reads both to decide
  // whether it has to go on listening.
  logic->SetIdle(false);
  logic->SetIdle(true);
  t->SelectEntity(p);
}

void PoliceRestoreFreeTurn(cAbstractFile* params) {
  if (WalkChar* p = ReadActor(params, "PoliceRestoreFreeTurn")) p->Move().SetMoveTime(0);
}

void PoliceEndActionMoney(cAbstractFile* params) {
  WalkChar* p = ReadActor(params, "PoliceEndActionMoney");
  if (!p) return;
  Entity* selected = p->GetSelectedEntity();
  auto* t = selected && selected->IsType("WalkChar") ? static_cast<WalkChar*>(selected) : nullptr;
  cBaseLogic* b = GetCharLogic(p);
  // The bad ending is the default; the branches below replace it when the questioning goes well.
  const char* r = "ActionBad";
  cAlarmStatus& alarm = g_World->Alarm();
  if (t && t->IsUser()) {
    const int* listen = ListenField(p);
    // A listen value of -1 sends the alarm to full and keeps the bad ending. PoliceCanListen puts
    // the field back to 0 for the next computer officer's questioning.
    if (listen && *listen == -1) {
      alarm.SetLevel(1.0f);
    } else if (p->Control().action) {
      // While the officer's action control is held the questioning simply goes on: selection,
      // action and alarm stay as they are.
      return;
    } else {
      r = "Relax";
      alarm.SetLevel(alarm.GetLevel() + gvPoliceAlarmStepSTM.value);
    }
  } else if (t && GetCharLogic(t)) {
    cBaseLogic* s = GetCharLogic(t);
    // The first user's officer faces no bad ending with police kinds, though a payment below can
    // still turn this into ActionOK.
    if (IsFirstUser(p) && (ClassIs(t, "Police") || ClassIs(t, "Sentinel") || ClassIs(t, "Gear"))) r = "Relax";
    // StealMoney comes last because it moves the money: it must not run unless the target is
    // listening and willing to pay. For the first user's officer the fraction of 1 means the whole
    // reward, capped by what the victim carries: a reward of 30 with 20 carried moves 20.
    if (IsPlaying(t, "PoliceListen") && s->PaysPolice(p) &&
        StealMoney(p, t, gvPoliceStealQuanto.value, "Stats.Police", 1.0f)) {
      r = "ActionOK";
      StartPoliceSteal(p, t);
    }
  }
  const bool relax = std::string_view(r) == "Relax";
  // Done before the chase state is set below, which it would otherwise undo.
  if (b && !relax) b->ApplyDefaultState();
  if (p->IsUser()) {
    p->AutoSelect = true;
  } else if (t && std::string_view(r) == "ActionBad") {
    // A computer officer doesn't play ActionBad: he relaxes and chases the target, and sentinels
    // and gears are sent against it unless a user drives it. A user's officer does play it and has
    // to act for himself.
    r = "Relax";
    if (!t->IsUser()) {
      g_World->Logic().IntPolice().SentinelAttackNPC(t);
      g_World->Logic().IntPolice().GearAttack(t, false);
    }
    // An officer in Fusion is left alone: he gets no chase, keeps his selection and isn't forced
    // into Relax.
    if (std::string_view(BodyAction(p)) == "Fusion") return;
    if (b) b->SetState(kChaseState, t);
  }
  p->SelectEntity(nullptr);
  SetAction(p, r, true, 1.0f);
  SetDefLoop(p, "Relax", true);
}

void ListeningPolice(cAbstractFile* params) {
  WalkChar* l = ReadActor(params, "ListeningPolice");
  if (!l) return;
  cBaseLogic* g = GetCharLogic(l);
  if (!g || !HasAction(l, "PoliceListen")) {
    LogError("ERROR: ListeningPolice: '%s' has no character logic or no action PoliceListen; call ignored\n",
             l->GetName());
    return;
  }
  // An idle listener stays as it is while the officer it selected still plays a questioning
  // action. In other cases it is released below: selection dropped, idle ended, Relax played.
  if (g->IsIdle()) {
    Entity* s = l->GetSelectedEntity();
    if (s && s->IsType("WalkChar") && Questioning(BodyAction(static_cast<WalkChar*>(s)))) return;
  } else {
    g->SetIdle(true);
  }
  l->SelectEntity(nullptr);
  g->SetIdle(false);
  SetAction(l, "Relax", true, 1.0f);
}

void FXPoliceSteal(cAbstractFile* params) {
  WalkChar* attacker = ReadActor(params, "FXPoliceSteal");
  // Each ReadActor call takes the next parameter, so the robber's name must come before the
  // victim's.
  WalkChar* attacked = attacker ? ReadActor(params, "FXPoliceSteal") : nullptr;
  if (attacked) StartPoliceSteal(attacker, attacked);
}

void FXPoliceGearConversion(cAbstractFile* params) {
  WalkChar* p = ReadActor(params, "FXPoliceGearConversion");
  if (!p) return;
  auto* fx = StartPooled<cFXPoliceGearConversion>(gvFXPoliceGearConversionFile.Str(), kConversionLife,
                                                   [](PoolObject&) {});
  if (fx) fx->SetPolice(p);
}

NativeCallback g_policeCallbacks[] = {{"PoliceActionPress", PoliceActionPress},
                                      {"PoliceRestoreFreeTurn", PoliceRestoreFreeTurn},
                                      {"PoliceEndActionMoney", PoliceEndActionMoney},
                                      {"ListeningPolice", ListeningPolice},
                                      {"FXPoliceSteal", FXPoliceSteal},
                                      {"FXPoliceGearConversion", FXPoliceGearConversion}};

} // namespace

// Finds whom the officer could question and whether that is possible now. The target and its
// action are filled before the last tests, so they can be set even when the answer is false; go by
// the return value. With no officer, the outputs are null and false.
bool PoliceCanListen(WalkChar* p, Entity** target, bool* isUser, cAction** listenAction) {
  *target = nullptr;
  *listenAction = nullptr;
  *isUser = p && p->IsUser();
  if (!p || p->IsFalling()) return false;
  Entity* t = nullptr;
  if (*isUser) {
    // A user's officer questions what he has auto-selected, a computer's the target of his logic.
    if (p->AutoSelect) t = p->GetSelectedEntity();
  } else if (cBaseLogic* logic = GetCharLogic(p)) {
    t = logic->GetTarget();
    if (int* listen = ListenField(p)) *listen = 0;
  }
  if (!t || !t->IsType("WalkChar")) return false;
  auto* c = static_cast<WalkChar*>(t);
  cActCtrl* ctrl = c->GetActCtrl();
  // Having a PoliceListen action is what makes a class open to questioning.
  cAction* listen = ctrl ? ctrl->GetClass()->GetAction("PoliceListen") : nullptr;
  if (!listen) return false;
  *target = c;
  *listenAction = listen;
  // A user's character can be questioned unless he is a policeman in the middle of an action of
  // his own; others depend on their arrow being usable.
  if (c->IsUser()) return !(ClassIs(c, "Police") && BodyActionBegins(c, "Action"));
  return c->Arrow().ArrowCanUse;
}

void StartPoliceSteal(WalkChar* police, WalkChar* robbed) {
  if (!FXIsVisible(police->GetPosition(), kStealVisible, 0, nullptr, false)) return;
  if (auto* fx = StartPooled<cFXPoliceSteal>(gvFXPoliceStealFile.Str(), kStealLife, [](PoolObject&) {})) {
    fx->SetAttacker(police);
    fx->SetAttacked(robbed);
  }
}
