/*
 * Runs a game in which messengers fight over a data pack and carry it between two classes of
 * container. At each Update, RunRules works out the holder afresh from the pack's model link, lets
 * StepContainer time a closed container, and then gives orders through PlayWithUser or
 * PlayAmongMessengers; the messengers' own logics run afterwards. CheckDrop brings a carrier to
 * Drop, which links the pack to the container, and the next step sees that link.
 * gvMessengerTubeState decides which container class is wanted and flips only after the container
 * has stayed closed long enough.
 */
#include "game/logic/Chars/MessengerGame.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/EmbeddedFX/EmbeddedFXDataPack.h"
#include "game/entities/EmbeddedFX/EmbeddedFXGVars.h"
#include "game/entities/Game/Item.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Chars/GenCharGroup.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "game/world/MoneyCounter.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <algorithm>
#include <cstring>

GVarString gvMessengerDataPack("MessengerDataPack", 0, "MessengerDataPack", "");
GVarInt gvMessengerDataPackMissionArrow("MessengerDataPackMissionArrow", 0, 2,
                                        "Type of indication of the 'Game of the messengers' mission.");
GVarFloat gvMessengerObjetiveDistance("MessengerObjetiveDistance", 0, 300.0f, "Distance to the objetive to drop...");
GVarFloat gvMessengerPrepareDistance("MessengerPrepareDistance", 0, 1200.0f,
                                     "Distance to the objetive to prepare drop");
GVarInt gvMessengerDropPrice("MessengerDropPrice", 0, 500, "The price if a messager drop the tube...");
GVarFloat gvMessengerGotoSpeed("MessengerGotoSpeed", 0, 1.0f, "Messenger speed when carry a tube or go for it.");
GVarCallback gvMessengerDropCallback("MessengerDropCallback", 0, "", "Called if a messager drop a datapack");
GVarCallback gvMessengerTakenCallback("MessengerTakenCallback", 0, "", "Called if a messager takes a datapack");

GVarInt gvMessengerTubeState("MessengerTubeState", 0, 1, "State of the tube : 0:Empty or 1:filled");

namespace {

const char* const kDataMakerClass = "DoorDataTMaker";
const char* const kDeskClass = "BureaucracyDesktopFunctionary";
const char* const kPackNode = "DC_DataPack";

bool BeginsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

bool IsMessenger(Entity* e) {
  return e && e->IsType("WalkChar") && std::strcmp(static_cast<WalkChar*>(e)->GetActiveClassName(), "Messenger") == 0;
}

// Without a controller or class the answer is "", so callers can compare it directly.
const char* ActClassName(WithLife* e) {
  cActCtrl* ctrl = e->GetActCtrl();
  return ctrl && ctrl->GetClass() ? ctrl->GetClass()->GetName() : "";
}

void ShowTube(item* pack, bool filled) {
  if (auto* fx = dynamic_cast<EmbeddedFXDataPack*>(pack->GetEmbeddedFX())) fx->SetStatus(filled);
}

int RadarShowOf(Entity* e) { return e->IsType("Obj") ? static_cast<Obj*>(e)->RadarShow : 0; }

} // namespace

// Who holds the pack: a messenger carrying it or a container keeping it.
struct cMessengerGame::PackHolders {
  // At most one of carrier and container is set. Both stay null when the pack is free or linked to
  // something that is neither.
  item* pack = nullptr;
  WalkChar* carrier = nullptr;
  WithLife* container = nullptr;
};

// Names are unique and never change, and a deleted pack unlinks itself: the
// pack found stays the pack of that name for as long as it is linked. A
// missing pack is looked up again at every call, since a script may make one.
item* cMessengerGame::FindPack() {
  const char* name = gvMessengerDataPack.Str();
  Entity* e = pack_.Get();
  if (!e || std::strcmp(e->GetName(), name) != 0) {
    e = g_World->FindEntity(name);
    pack_.Set(e && e->IsType("item") ? e : nullptr);
    e = pack_.Get();
  }
  // A pack queued for deletion counts as missing although the link still holds it.
  return e && !e->IsQueuedForDeletion() ? static_cast<item*>(e) : nullptr;
}

// On failure `out` keeps its old value.
bool DataPackNodePosition(Entity* container, Vector3& out) {
  double x = 0, y = 0, z = 0;
  if (!container->GetSetVector("NodePos_DC_DataPack", &x, &y, &z, false)) return false;
  out.Set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  return true;
}

void cMessengerGame::Init(World& world) {
  CreateGenCharList(world, messengers_.Name());
  // With the default tube state of 1 the game starts with a filled tube, so desks are the first
  // containers wanted.
  for (GVarInt* v : {&gvMessengerTubeState, &gvMessengerDataPackMissionArrow, &gvMessengerDropPrice}) v->value = v->def;
  gvMessengerDropCallback.value.Clear();
  containerTimer_ = kContainerTime;
  candidateCount_ = kFirstCandidateCount;
  userTarget_.Unlink();
  messengerTarget_.Unlink();
  pack_.Unlink();
}

void cMessengerGame::Update(float step) {
  if (g_World) RunRules(step);
  // Runs after the rules, so the messengers act on their new orders in the same step.
  UpdateMemberLogics(messengers_.Get(), step);
}

void cMessengerGame::RunRules(float step) {
  PackHolders at;
  at.pack = FindPack();
  if (!at.pack) return;
  Obj* holder = at.pack->ModelLink().LinkedTo();
  if (IsMessenger(holder)) at.carrier = static_cast<WalkChar*>(holder);
  else if (holder && holder->IsType("WithLife") && static_cast<WithLife*>(holder)->GetActCtrl())
    at.container = static_cast<WithLife*>(holder);

  // Without a container, `open` just means that no messenger carries the pack.
  const bool open = at.container ? StepContainer(at, step) : !at.carrier;
  // The container's actions may have run a script that took its controller.
  cActCtrl* containerCtrl = at.container ? at.container->GetActCtrl() : nullptr;
  // Stricter than `open`: a container that is still opening already attracts messengers, but the
  // pack can be taken only while "Opened" plays.
  const bool available = at.container ? containerCtrl && containerCtrl->IsPlaying("Opened") : open;
  // A callback already set is left as it is while the pack is available; once it is not, whatever
  // is set gets cleared.
  cPy_Function& onTake = at.pack->TakeCallback();
  if (available && !onTake.IsSet()) onTake.SetFunc("!MessengerTakeDataPack");
  else if (!available && onTake.IsSet()) onTake.Clear();

  Entity* user = g_World->GetPlayer(0);
  if (IsMessenger(user)) {
    PlayWithUser(at, static_cast<WalkChar*>(user), open);
    return;
  }
  // A negative state sends the messengers back to their default state.
  OrderAll(-1, nullptr);
  if (item* pack = FindPack()) pack->RadarShow = gvMessengerDataPackMissionArrow.value == 1 ? 1 : 0;
  HideUserTarget();
}

// Answers whether the container still counts as open. Once it has kept the
// pack closed long enough, the tube changes and the container opens again.
bool cMessengerGame::StepContainer(const PackHolders& at, float step) {
  WithLife* container = at.container;
  cActCtrl* ctrl = container->GetActCtrl();
  const bool dataMaker = std::strcmp(ActClassName(container), kDataMakerClass) == 0;
  // A data maker is open while its object slot is set. For other containers channel 1 decides, and
  // the prefix "Close" matches both "Close" and "Closed".
  const bool open = dataMaker ? container->ObjSlot().IsSet() : !BeginsWith(ctrl->GetChannelAction(1), "Close");
  if (open || !ctrl->IsPlaying("Closed")) return open;
  // The timer runs only while "Closed" plays, and keeps its remainder otherwise.
  containerTimer_ -= step;
  if (containerTimer_ > 0) return open;
  // The flip below changes the wanted container class, so targets chosen for the old state no
  // longer fit.
  userTarget_.Unlink();
  messengerTarget_.Unlink();
  containerTimer_ = kContainerTime;
  Vector3 node;
  if (DataPackNodePosition(container, node)) at.pack->SetPos(node);
  gvMessengerTubeState.value = gvMessengerTubeState.value == 0 ? 1 : 0;
  ShowTube(at.pack, gvMessengerTubeState.value != 0);
  // The container is only told to open here; this step still answers false, and a later one sees
  // the change.
  if (std::strcmp(ctrl->GetChannelAction(0), "Closed") == 0) container->ObjSlot().SetFunc("!AutoDoorSlot");
  else ctrl->SetAction("Open", false, 1.0f);
  return open;
}

void cMessengerGame::PlayWithUser(const PackHolders& at, WalkChar* user, bool open) {
  if (at.carrier == user) {
    messengerTarget_.Unlink();
    OrderAll(GENCHAR_ATTACK, user);
    item* pack = FindPack();
    if (!pack) return;
    // While the user is not the carrier, RadarShow is rewritten at every step. A nonzero value
    // here therefore marks the start of the user's carry, and clearing it makes the choice and
    // marking below happen once per carry.
    if (pack->RadarShow != 0) {
      pack->RadarShow = 0;
      // HideUserTarget keeps this link, so a user who loses the pack and regains it before the
      // tube changes is sent to the same container.
      if (!userTarget_.Get()) userTarget_.Set(ChooseContainer());
      Entity* target = userTarget_.Get();
      const int arrowType = gvMessengerDataPackMissionArrow.value;
      if (target && arrowType != 0 && target->IsType("WithLife")) {
        WithLife* marked = static_cast<WithLife*>(target);
        marked->RadarShow = arrowType;
        marked->Arrow().SetArrowModel(arrowType == 1 ? gvArrowMissionFile.Str() : gvArrowTargetFile.Str());
        marked->Arrow().ArrowCanMission = true;
      }
    }
    CheckDrop(user, userTarget_.Get(), pack);
    return;
  }
  at.pack->RadarShow = gvMessengerDataPackMissionArrow.value;
  HideUserTarget();
  PlayAmongMessengers(at, open);
}

void cMessengerGame::PlayAmongMessengers(const PackHolders& at, bool open) {
  if (!at.carrier) {
    if (open) OrderAll(GENCHAR_GET_IT, at.pack);
    else OrderAll(-1, nullptr);
    messengerTarget_.Unlink();
    return;
  }
  // The link guards against the carrier being deleted while the orders are carried out.
  EntityLink carrierLink(this);
  carrierLink.Set(at.carrier);
  OrderAll(GENCHAR_ATTACK, at.carrier);
  auto* carrier = static_cast<WalkChar*>(carrierLink.Get());
  cBaseLogic* logic = carrier ? GetCharLogic(carrier) : nullptr;
  if (!logic || carrier->RadarShow != 0) return;
  if (messengerTarget_.Get()) {
    // A carrier in the attack state is not delivering: his target is dropped here, and the next
    // step chooses one and sends him to it.
    if (logic->GetState() == GENCHAR_ATTACK) messengerTarget_.Unlink();
    else if (item* pack = FindPack()) CheckDrop(carrier, messengerTarget_.Get(), pack);
    return;
  }
  messengerTarget_.Set(ChooseContainer());
  if (Entity* target = messengerTarget_.Get()) logic->SetState(GENCHAR_GET_IT, target);
  else logic->ApplyDefaultState();
}

void cMessengerGame::HideUserTarget() {
  Entity* target = userTarget_.Get();
  if (!target || !target->IsType("WithLife")) return;
  WithLife* marked = static_cast<WithLife*>(target);
  marked->Arrow().ArrowCanMission = false;
  marked->RadarShow = 0;
}

// The containers in play are drawn in world order so that a later one is
// chosen about as often as an earlier one; the count of candidates seen
// only grows, so a container that leaves play does not shorten the draw.
Entity* cMessengerGame::ChooseContainer() {
  const char* wanted = gvMessengerTubeState.value != 0 ? kDeskClass : kDataMakerClass;
  const int most = candidateCount_;
  // Example with `most` at 3 and containers A, B, C: k = 0 takes A and resets k to 3, which does
  // not run out again; k = 1 takes A, then replaces it with B; k = 2 reaches zero at C. A fourth
  // container D would replace A when k = 0.
  int k = static_cast<int>(RandomUnit() * static_cast<float>(most));
  int count = 0;
  Entity* chosen = nullptr;
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
    if (!e->IsActive() || !e->IsType("WithLife") || RadarShowOf(e) != 0) continue;
    if (std::strcmp(ActClassName(static_cast<WithLife*>(e)), wanted) != 0) continue;
    // The first candidate is taken whatever k is, so a draw beyond the containers now in play
    // still yields one.
    if (!chosen || k < 1) {
      chosen = e;
      if (k <= 0) k = most;
    }
    --k;
    ++count;
  }
  candidateCount_ = std::max(most, count);
  Vector3 node;
  // The container is returned even without the node; CheckDrop then refuses every drop there.
  if (chosen && !DataPackNodePosition(chosen, node))
    LogError("ERROR: the container '%s' has no node \"%s\": the data pack can't be dropped there\n",
             chosen->GetName(), kPackNode);
  return chosen;
}

void cMessengerGame::OrderAll(int state, Entity* target) {
  NamedEntityList* messengers = messengers_.Get();
  if (!messengers) return;
  for (Entity* m = messengers->GetFirst(); m;) {
    // Read before the order, which may take this messenger out of the list.
    Entity* next = m->GetNextInList();
    // The target never gets an order against himself, and messengers with a nonzero RadarShow are
    // left alone.
    cBaseLogic* logic = m != target && RadarShowOf(m) == 0 ? GetCharLogic(m) : nullptr;
    if (logic && state >= 0) logic->SetState(state, target);
    else if (logic && !logic->IsIdle()) logic->ApplyDefaultState();
    m = next;
  }
}

bool cMessengerGame::CheckDrop(WalkChar* carrier, Entity* container, item* pack) {
  cActCtrl* ctrl = carrier && container && pack ? carrier->GetActCtrl() : nullptr;
  Vector3 node;
  if (!ctrl || !DataPackNodePosition(container, node)) return false;
  const float d = Vector3().Sub(carrier->GetPosition(), node).Length();
  // With the default distances: at 1500 a playing "DropData" is ended, at 800 the drop is
  // prepared, and at 250 the pack is dropped once "DropData" plays.
  if (d >= gvMessengerPrepareDistance.value) {
    if (ctrl->IsPlaying("DropData")) {
      ctrl->SetAction("DropDataEnd", true, 1.0f);
      ctrl->SetDefLoop("Relax", true);
    }
    return false;
  }
  // The prefix also covers "DropDataInit" and "DropDataEnd", so neither is interrupted by a new
  // start.
  if (!BeginsWith(ctrl->GetChannelAction(0), "DropData") && ctrl->SetAction("DropDataInit", false, 1.0f)) {
    ctrl->SetDefLoop("DropData", true);
    return true;
  }
  if (ctrl->IsPlaying("DropData") && d < gvMessengerObjetiveDistance.value) Drop(carrier, container);
  return true;
}

// The drop callback may delete or rename anything: the carrier, the
// container and the pack are looked up again after it.
void cMessengerGame::Drop(WalkChar* carrier, Entity* container) {
  // CheckDrop has already made sure that the carrier has a controller.
  cActCtrl* ctrl = carrier->GetActCtrl();
  ctrl->SetAction("Relax", true, 1.0f);
  ctrl->SetDefLoop("Relax", true);
  EntityLink carrierLink(this), containerLink(this);
  carrierLink.Set(carrier);
  containerLink.Set(container);
  // Read before the callback, which may change the tube state.
  const bool filled = gvMessengerTubeState.value != 0;
  if (gvMessengerDropCallback.value.IsSet()) {
    gvMessengerDropCallback.value.AddParamString(carrier->GetName());
    gvMessengerDropCallback.value.AddParamInt(gvMessengerTubeState.value);
    gvMessengerDropCallback.value.Execute();
  }
  item* pack = FindPack();
  carrier = static_cast<WalkChar*>(carrierLink.Get());
  container = containerLink.Get();
  if (!pack || !carrier || !container || carrier->IsQueuedForDeletion() || container->IsQueuedForDeletion()) return;
  if (filled) {
    // Only the user is paid, and only for a filled tube; with the default price he gains 500.
    if (carrier == g_World->GetPlayer(0)) {
      g_World->Money().money += gvMessengerDropPrice.value;
      SaveVarInc("Stats.Messenger", 1);
    }
    ShowTube(pack, false);
  }
  Vector3 shown;
  // The pack takes over the position its model is shown at before it is linked to the container.
  pack->GetModel()->GetPos(shown);
  pack->SetPos(shown);
  ModMove& link = pack->ModelLink();
  link.Link("", "");
  // RunRules finds the container through this link at the next step.
  link.Link(container->GetName(), kPackNode);
  link.OffMul = 0;
  link.DeltaOffMul = 4.0f;
  link.UseLinkAng = true;
  // The pack cannot be taken through the old callback while the container shuts; RunRules sets one
  // again when "Opened" plays.
  pack->TakeCallback().Clear();
  if (!container->IsType("WithLife")) return;
  WithLife* closing = static_cast<WithLife*>(container);
  cActCtrl* doors = closing->GetActCtrl();
  if (!doors) return;
  doors->SetAction("Close", false, 1.0f);
  // If the closing action did not start on channel 0, the default loop and the object slot stay as
  // they were.
  if (std::strcmp(doors->GetChannelAction(0), "Close") != 0) return;
  // StepContainer counts its time only while this loop plays.
  doors->SetDefLoop("Closed", true);
  // An empty slot is what makes a data maker count as closed in StepContainer.
  closing->ObjSlot().Clear();
}
