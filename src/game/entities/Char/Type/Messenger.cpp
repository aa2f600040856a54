/*
 * Runs the messenger's lightning shot and the handing over of the data pack between messengers. A
 * shot charges ammo, traces a ray and flashes the character it hits, and a messenger hit while
 * carrying the pack lets it fall. Dropping arms the pack's take callback, which leads to
 * MessengerTakeDataPack; taking clears that callback and links the pack to the new carrier. The
 * pack's model link thus tells who carries it, and both paths find the item by the name in
 * gvMessengerDataPack.
 */
#include "game/entities/Char/Type/Messenger.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/Type/Flash.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/KindShot.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/Game/Item.h"
#include "game/logic/Chars/MessengerGame.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/MessengerAttack.h"
#include "game/world/FX/Chars/MessengerTakeDataPack.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

using namespace char_kinds;

GVarFloat gvMessengerAmmoCost("MessengerAmmoCost", 0, 0.05f, "Messenger AmmoCost Per shoot");
GVarString gvFXMessengerAttackFile("FXMessengerAttackFile", 0, "Models/GFX/Messenger/Attack.M3D",
                                   "Default Model for Messenger Attack Effects");
GVarString gvFXMessengerTakeDataPackFile("FXMessengerTakeDataPackFile", 0, "Models/GFX/Messenger/TakeDataPack.M3D",
                                         "Default Model for Messenger Take DataPack Effects");
GVarFloat gvMessengerAttackPosX("MessengerAttackPosX", 0, 0.0f, "Messenger Attack Displacement from center");
GVarFloat gvMessengerAttackPosY("MessengerAttackPosY", 0, -25.0f, "Messenger Attack Displacement from center");
GVarFloat gvMessengerAttackPosZ("MessengerAttackPosZ", 0, -40.0f, "Messenger Attack Displacement from center");
GVarString gvMessengerShootSound("MessengerShootSound", 0, "MessengerShoot", "Messenger shoot impact sound name");
GVarFloat gvMessengerShootSoundVol("MessengerShootSoundVol", 0, 1.0f, "Messenger shoot impact sound volume");
GVarString gvMessengerTakeDataPackSound("MessengerTakeDataPackSound", 0, "MessengerTakeDataPack",
                                        "Messenger Take DataPack sound name");
GVarFloat gvMessengerTakeDataPackSoundVol("MessengerTakeDataPackSoundVol", 0, 1.0f,
                                          "Messenger Take DataPack sound volume");

namespace {

constexpr float kMessengerRange = 2000, kMessengerBoltLife = 0.4f, kTakeLife = 0.7f, kPackDropSpeed = 100;
// A quarter turn, in radians: a pack up to this far to either side of the taker's view counts as
// in front of him.
constexpr float kFacingPack = 1.5707964f;

// The data pack, when the item it names exists.
item* DataPack() {
  Entity* e = g_World->FindEntity(gvMessengerDataPack.Str());
  return e && e->IsType("item") ? static_cast<item*>(e) : nullptr;
}

// A messenger carrying the pack lets it fall where it is shown, moving
// back against his run; the next messenger to touch it takes it.
void DropPackOf(WalkChar* h) {
  // Other classes skip the lookup. The link test below matters too: without it, hitting a
  // messenger who carries nothing would pull the pack from the one who does.
  item* pack = ClassIs(h, "Messenger") ? DataPack() : nullptr;
  if (!pack || pack->ModelLink().LinkedTo() != h) return;
  Vector3 at, run;
  pack->GetModel()->GetPos(at);
  pack->SetPos(at);
  h->GetVel(run);
  const float speed = run.Length();
  // The factor reverses the run and sets its length to kPackDropSpeed: a run of speed 400 is
  // scaled by -0.25 and gives 100 backwards. A standing messenger keeps his zero velocity, which
  // avoids a division by zero.
  pack->SetVel(speed > 0 ? run.Scale(run, -kPackDropSpeed / speed) : run);
  pack->ModelLink().Link("", "");
  // Taking the pack clears this callback, so it has to be set again here or nobody could pick up
  // the dropped pack.
  pack->TakeCallback().SetFunc("!MessengerTakeDataPack");
}

void MessengerEndActionEnd(cAbstractFile* params) { SpecialActionRepeatNamed(params, "MessengerEndActionEnd"); }

NativeCallback g_messengerCallbacks[] = {{"MessengerAttack", MessengerAttack},
                                         {"MessengerEndActionEnd", MessengerEndActionEnd},
                                         {"MessengerTakeDataPack", MessengerTakeDataPack}};

} // namespace

void MessengerAttack(cAbstractFile* params) {
  WalkChar* m = ReadActor(params, "MessengerAttack");
  if (!m || m->Life <= 0) return;
  // Paid before the ray is traced, so a miss costs as much as a hit.
  SpecialActionAttack(m, gvMessengerAmmoCost.value);
  const KindShot shot = FireKindShot(m, kMessengerRange, true);
  RumbleIfViewed(m, 0, 0.75f, 0.125f);
  auto* h = shot.hit && shot.hit->IsType("WalkChar") ? static_cast<WalkChar*>(shot.hit) : nullptr;
  // A hit character without an action controller is treated as scenery: no drop and no flash, and
  // the bolt ends at the point of impact.
  if (h && !h->GetActCtrl()) h = nullptr;
  if (h) {
    DropPackOf(h);
    FlashCharacter(h);
    RumbleIfViewed(h, 0, 1.0f, 0.75f);
  }
  auto* fx = StartPooled<cFXMessengerAttack>(gvFXMessengerAttackFile.Str(), kMessengerBoltLife, [](PoolObject&) {});
  // By now the victim has been dealt with, so failing to get an effect costs just the bolt and its
  // sound.
  if (!fx) return;
  Vector3 centre, angles, offset;
  m->GetCenterPos(centre);
  m->GetCenterAng(angles);
  rotate_euler(offset, Vector3{gvMessengerAttackPosX.value, gvMessengerAttackPosY.value, gvMessengerAttackPosZ.value},
               angles);
  const Vector3 muzzle = Vector3{}.Add(centre, offset);
  // The bolt runs to the centre of a character that was hit, otherwise to where the ray ended.
  Vector3 end = shot.point;
  if (h) h->GetCenterPos(end);
  fx->SetMessenger(m);
  fx->SetShot(muzzle, end);
  PlayKindSound(gvMessengerShootSound.Str(), gvMessengerShootSoundVol.value, muzzle);
}

void MessengerTakeDataPack(cAbstractFile* params) {
  char packName[kNameSize], takerName[kNameSize];
  if (!ReadName(params, packName, "MessengerTakeDataPack") || !ReadName(params, takerName, "MessengerTakeDataPack"))
    return;
  WalkChar* taker = WalkerNamed(takerName);
  if (!taker || !ClassIs(taker, "Messenger") || std::strcmp(packName, gvMessengerDataPack.Str()) != 0) return;
  // A messenger still blinded can't take the pack; otherwise the one just hit could pick it up
  // again by touching it as it falls.
  if (BodyActionBegins(taker, "Flashed")) return;
  item* pack = DataPack();
  if (!pack) return;
  ModMove& link = pack->ModelLink();
  link.Link("", "");
  link.Link(taker->GetName(), "DC_DataPack");
  link.OffMul = 0;
  link.DeltaOffMul = 4.0f;
  link.UseLinkAng = true;
  // A carried pack must not offer itself to others; DropPackOf sets the callback again.
  pack->TakeCallback().Clear();
  const Vector3& p = pack->GetPosition();
  const Vector3& t = taker->GetPosition();
  // Characters look along their -Z axis: the yaw that faces the pack is the
  // bearing of the taker seen from the pack.
  const float yaw = std::atan2(t.x - p.x, t.z - p.z);
  cActCtrl* ctrl = taker->GetActCtrl();
  // The wrapped difference compares the two yaws the short way round. With the pack 10 units along
  // -Z from the taker, yaw is atan2(0, 10) = 0: a view yaw of 0 plays CrabClose, while a view yaw
  // of pi exceeds the quarter turn and plays DropDataEnd, with Relax to follow if that action was
  // accepted.
  if (std::fabs(WrapAngle(yaw - taker->GetViewAng().y)) <= kFacingPack) ctrl->SetAction("CrabClose", true, 1.0f);
  else if (ctrl->SetAction("DropDataEnd", false, 1.0f)) ctrl->SetDefLoop("Relax", true);
  if (auto* fx = StartPooled<cFXMessengerTakeDataPack>(gvFXMessengerTakeDataPackFile.Str(), kTakeLife,
                                                       [](PoolObject&) {})) {
    fx->SetOwner(taker);
    fx->SetItem(pack);
    fx->Start();
  }
  PlayKindSound(gvMessengerTakeDataPackSound.Str(), gvMessengerTakeDataPackSoundVol.value, taker->GetPosition());
  // The script hook is optional and runs last, when the pack is already linked to the taker.
  if (gvMessengerTakenCallback.value.IsSet()) {
    gvMessengerTakenCallback.value.AddParamString(taker->GetName());
    gvMessengerTakenCallback.value.Execute();
  }
}
