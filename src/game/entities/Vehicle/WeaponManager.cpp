/*
 * Turns a ship's triggers into script callbacks, step by step, and carries out its weapon switches
 * and weapon sounds. The constructor sizes the arrays from the world's tables; FindMounts then has
 * to run with the model in place, because mounts stay -1 until it does and a weapon flag needs a
 * mount. Slot drives the rest. The control holds the requested weapon and AcWeap the one in use,
 * and SwitchWeapon brings the two together. FireStamp and CMStamp count upwards, and a delay is a
 * negative value.
 */
#include "game/entities/Vehicle/WeaponManager.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/ATPC.h"
#include "game/entities/Vehicle/Weaps/Devastator.h"
#include "game/entities/Vehicle/Weaps/Laser.h"
#include "game/entities/Vehicle/Weaps/Tesla.h"
#include "game/entities/Vehicle/Weaps/Vulcan.h"
#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstdio>

GVarCallback gvRestoreUpgradeFunc("RestoreUpgradeFunc", 0, "Items.RestoreUpgrade",
                                  "Called with the level of an upgrade that ran out");
GVarCallback gvHookPlugFunc("HookPlugFunc", 0, "", "Called with (ship, 1/0) when the hook catches or lets go");
GVarInt gvLaserIDWeap("LaserIDWeap", 0, 1, "Weapon index of the laser");
GVarInt gvVulcanIDWeap("VulcanIDWeap", 0, 2, "Weapon index of the Vulcan");
GVarInt gvDevastatorIDWeap("DevastatorIDWeap", 0, 3, "Weapon index of the Devastator");
GVarInt gvATPCIDWeap("ATPCIDWeap", 0, 4, "Weapon index of the ATPC");
GVarInt gvTeslaIDWeap("TeslaIDWeap", 0, 5, "Weapon index of the Tesla");
GVarInt gvSwarmIDWeap("SwarmIDWeap", 0, 6, "Weapon index of the Swarm");
GVarInt gvInfernoIDWeap("InfernoIDWeap", 0, 7, "Weapon index of the Inferno");
GVarInt gvATPCIDAmmo("ATPCIDAmmo", 0, 0, "ammo type of the ATPC");
GVarInt gvCloudIDAmmo("CloudIDAmmo", 0, 0, "Cloud Ammo ID");
GVarInt gvDevastatorIDAmmo("DevastatorIDAmmo", 0, 0, "ammo type of the Devastator");
GVarInt gvEMIIDAmmo("EMIIDAmmo", 0, 0, "EMI Ammo ID");
GVarInt gvInfernoIDAmmo("InfernoIDAmmo", 0, 1, "The default ammo idx for the inferno");
GVarInt gvLaserIDAmmo("LaserIDAmmo", 0, 0, "The default weapon idx for the laser");
GVarInt gvSonicIDAmmo("SonicIDAmmo", 0, 0, "Sonic Ammo ID");
GVarInt gvSwarmIDAmmo("SwarmIDAmmo", 0, 1, "The default ammo idx for the swarm");
GVarInt gvTeslaIDAmmo("TeslaIDAmmo", 0, 2, "The default weapon idx for the tesla");
GVarInt gvVulcanIDAmmo("VulcanIDAmmo", 0, 0, "The default weapon idx for the vulcan");
Hook<void(Car*)> StopHookLoopSound;

bool IsSingleOfflineGame() { return AppNetFlags() == 0 && gvSplitScreen.value == 0; }

GVarFloat gvHookRange("HookRange", 0, 20000.0f, "The maximun range that have the Hook");

namespace {

const WeaponTables* Tables() { return g_World ? &g_World->Weapons() : nullptr; }

} // namespace

cWeaponManager::cWeaponManager(Car* ship) : ship_(ship) {
  Check(ship);
  // Without a world both counts stay 0, the arrays are empty and the range checks refuse every
  // index.
  if (const WeaponTables* t = Tables()) {
    nWeapons_ = t->NumWeap();
    nAmmo_ = t->NumAmmo();
  }
  weapons_ = std::make_unique<WeaponState[]>(static_cast<size_t>(nWeapons_));
  ammo_ = std::make_unique<float[]>(static_cast<size_t>(nAmmo_));
  mounts_ = std::make_unique<int[]>(static_cast<size_t>(nAmmo_) * kMounts);
  // make_unique fills with 0, which could be taken for a node index, so "no mount" has to be
  // written explicitly.
  for (int i = 0; i < nAmmo_ * kMounts; ++i) mounts_[i] = -1;
  const int first = Tables() ? Tables()->FirstWeapon() : 0;
  AcWeap = PrevAcWeap = InWeapons(first) ? first : 0;
  // The control starts with the same weapon, so the first Slot does not take the difference for a
  // switch request.
  ship_->Control().SetWeapon(AcWeap);
}

void cWeaponManager::FindMounts() {
  CEngModel* model = ship_->GetModel();
  const WeaponTables* t = Tables();
  for (int a = 0; a < nAmmo_; ++a)
    for (int n = 0; n < kMounts; ++n) {
      char node[64];
      const char* name = t && t->Ammo(a) ? t->Ammo(a)->Name.Str() : nullptr;
      std::snprintf(node, sizeof node, "DC_%s_%02d", name ? name : "", n + 1);
      mounts_[a * kMounts + n] = name && model->HasModel() ? model->FindNode(node) : -1;
    }
  // Flags and amounts belong to the mounts found before, so a new search starts the ship from
  // nothing.
  ClearWeapons();
  ClearAmmo();
}

void cWeaponManager::ClearWeapons() {
  for (int i = 0; i < nWeapons_; ++i) weapons_[i] = WeaponState{};
}

void cWeaponManager::ClearAmmo() {
  for (int a = 0; a < nAmmo_; ++a) ammo_[a] = 0;
}

int cWeaponManager::Mount(int ammo, int n) const {
  return InAmmo(ammo) && n >= 0 && n < kMounts ? mounts_[ammo * kMounts + n] : -1;
}

int cWeaponManager::AmmoOf(int i) const {
  const WeaponDesc* w = Tables() ? Tables()->Weap(i) : nullptr;
  return w ? w->iAmmo : -1;
}

void cWeaponManager::Run(cPy_Function& callback) {
  if (!callback.IsSet()) return;
  callback.AddParamString(ship_->GetName());
  callback.Execute();
}

// The slot is a member pointer, so one function can run OnStart, OnEnd or another callback of the
// weapon. A missing table or weapon runs nothing.
void cWeaponManager::RunWeapon(int i, cPy_Function WeaponDesc::*slot) {
  if (WeaponDesc* w = Tables() ? Tables()->Weap(i) : nullptr) Run(w->*slot);
}

void cWeaponManager::Slot(float dt) {
  if (!ship_->GetModel()->HasModel()) return;
  VehicleControl& control = ship_->Control();
  const WeaponTables* t = Tables();
  if (nWeapons_ == 0) {
    // A level without weapons: the guns still aim.
    ship_->Cannon().Update(*ship_, dt);
    return;
  }
  const bool switched = control.GetAcWeap() != AcWeap;
  // A waiting switch lets go of both triggers. If the primary was held, the edge test below then
  // runs OnRelease for the old weapon before the switch takes place.
  if (switched) control.trigger1 = control.trigger2 = false;
  if (!InWeapons(AcWeap)) {
    LogError("ERROR: cWeaponManager::Slot() AcWeap = %d\n", AcWeap);
    AcWeap = gvLaserIDWeap.value;
    control.SetWeapon(AcWeap);
  }
  WeaponDesc* weapon = t ? t->Weap(AcWeap) : nullptr;
  AmmoDesc* ammo = weapon ? t->Ammo(weapon->iAmmo) : nullptr;
  if (control.trigger2 != control.prevTrigger2) {
    if (ammo) Run(control.trigger2 ? ammo->OnPress : ammo->OnRelease);
    // Updated even when there is no ammo type to call, so one edge is handled once.
    control.prevTrigger2 = control.trigger2;
  }
  if (control.trigger1 != control.prevTrigger1) {
    if (weapon) Run(control.trigger1 ? weapon->OnPress : weapon->OnRelease);
    control.prevTrigger1 = control.trigger1;
  }
  // The clock runs up to zero and beyond: from -0.1 with steps of 0.025 fire is allowed again
  // after about four steps.
  FireStamp += dt;
  bool ready = FireStamp >= 0;
  const bool netEntity = IsNetEntity(ship_->GetName());
  // Ships run by the network are not recharged here; TakeAmmoBits corrects their amounts from
  // received bits.
  if (!netEntity && t)
    for (int a = 0; a < nAmmo_; ++a) {
      const AmmoDesc* d = t->Ammo(a);
      ammo_[a] += dt * d->Charger;
      if (ammo_[a] > d->Max) ammo_[a] = d->Max;
    }
  // Read once for both triggers, so ammo spent by the primary OnFire does not stop the secondary
  // in the same step.
  const float amount = weapon ? GetAmmo(weapon->iAmmo) : 0;
  if (control.trigger1 && FireStamp >= 0 && amount > 0 && ship_->isInit && weapon) Run(weapon->OnFire);
  CMStamp += dt;
  ready = ready && CMStamp >= 0;
  if (control.trigger2 && CMStamp >= 0 && amount > 0 && ammo) Run(ammo->OnFire);
  ship_->Cannon().Update(*ship_, dt);
  // A ship the scripts have not set up yet keeps its hits for later.
  if (weapon && ship_->isInit) ship_->HitQueue().FireOnHit(&weapon->OnHit);
  SwitchWeapon(switched, ready);
  if (hookSet_ != lastHookSet_ && gvHookPlugFunc.value.IsSet()) {
    gvHookPlugFunc.value.AddParamString(ship_->GetName());
    gvHookPlugFunc.value.AddParamInt(hookSet_ ? 1 : 0);
    gvHookPlugFunc.value.Execute();
  }
  if (!(AcWeap == gvLaserIDWeap.value && control.trigger2)) StopHookLoopSound(ship_);
  // Remembered even when no callback is set, so a callback set later is not told of an old change.
  lastHookSet_ = hookSet_;
  if (IsSingleOfflineGame())
    for (int i = 0; i < nWeapons_; ++i) weapons_[i].upgradeTime = kMaxUpgradeTime;
}

// Follows one of two paths. For a networked player AcWeap is already the new weapon and PrevAcWeap
// trails behind it, so their difference is the signal. Otherwise the request in the control is the
// signal, and it takes effect only when both fire clocks are ready.
void cWeaponManager::SwitchWeapon(bool switched, bool ready) {
  VehicleControl& control = ship_->Control();
  const bool netEntity = IsNetEntity(ship_->GetName());
  const int user = ship_->GetUserIndex();
  if (netEntity && user >= 0 && user < World::kPlayers) {
    // The server chose the weapon; the local request went to it.
    if (PrevAcWeap == AcWeap) return;
    if (!InWeapons(PrevAcWeap)) {
      LogError("PrevAcWeap = vc->GetPrevAcWeap();\nERROR: cWeaponManager::Slot() PrevAcWeap = %d\n", PrevAcWeap);
      PrevAcWeap = 0;
    }
    RunWeapon(PrevAcWeap, &WeaponDesc::OnEnd);
    PrevAcWeap = AcWeap;
    RunWeapon(AcWeap, &WeaponDesc::OnStart);
    PlayWeaponChangeSound();
    return;
  }
  if (netEntity) control.SetWeapon(AcWeap);
  // A request that comes too early stays in the control and is tried again on the next step.
  if (!switched || !ready) return;
  PrevAcWeap = AcWeap;
  // OnEnd runs while AcWeap still names the old weapon and OnStart after it names the new one, so
  // a script that asks for the active weapon gets the matching answer.
  RunWeapon(AcWeap, &WeaponDesc::OnEnd);
  AcWeap = control.GetAcWeap();
  // The request is first checked against the table here; a bad one falls back to the laser, and
  // the control is corrected so it does not ask again.
  if (!InWeapons(AcWeap)) {
    LogError("AcWeap = vc->GetAcWeap();\nERROR: cWeaponManager::Slot() AcWeap = %d\n", AcWeap);
    AcWeap = gvLaserIDWeap.value;
    control.SetWeapon(AcWeap);
  }
  RunWeapon(AcWeap, &WeaponDesc::OnStart);
  PlayWeaponChangeSound();
}

bool cWeaponManager::TakeNetWeapon(int i) {
  if (!InWeapons(i)) return false;
  if (i == AcWeap) return true;
  RunWeapon(AcWeap, &WeaponDesc::OnEnd);
  AcWeap = i;
  RunWeapon(AcWeap, &WeaponDesc::OnStart);
  return true;
}

int cWeaponManager::GetFixedWeapon(int i) const {
  if (InWeapons(i)) return i;
  LogError("ERROR: GetFixedWeapon() Weap = %d\n", i);
  return gvLaserIDWeap.value;
}

// --- Sounds of the "snd" slots ------------------------------------------------

void cWeaponManager::StartSlot(int n) {
  EntitySound* s = ship_->GetSndInterface().GetSound(n);
  if (!s) return;
  // Taken again from the stored values because PlayWeaponSound silences a loop by setting both to
  // 0.
  s->volume = s->vols[0];
  s->pitch = s->pitches[0];
  s->playing = true;
  s->Place(ship_);
  s->Restart();
}

void cWeaponManager::PlayWeaponChangeSound() { StartSlot(kChangeSoundSlot); }

void cWeaponManager::PlayWeaponSound(int n) {
  // With the trigger up or the ammo gone the wanted slot is -1, whatever was asked for.
  const int wanted = InWeapons(AcWeap) && GetWeaponAmmo(AcWeap) > 0 && ship_->Control().trigger1 ? n : -1;
  // Returning here keeps a held trigger from restarting its sound on each call.
  if (wanted == soundSlot_) return;
  EntitySound* current = ship_->GetSndInterface().GetSound(soundSlot_);
  // Only loops are cut off; a one-shot sound may ring out.
  if (current && current->sound.params.loop) current->volume = current->pitch = 0;
  soundSlot_ = wanted;
  StartSlot(soundSlot_);
}

void cWeaponManager::UpdateWeaponSound() {
  // Asking for the current slot again changes nothing while firing goes on, but stops the sound
  // once the trigger or the ammo is gone.
  PlayWeaponSound(soundSlot_);
  EntitySound* s = ship_->GetSndInterface().GetSound(soundSlot_);
  if (!s || s->sound.params.loop || !(s->times[0] > 0) || !(s->time > s->times[0])) return;
  const int spread = s->ints[1] > 0 ? s->ints[1] : 0;
  // With ints[0] = 2 and ints[1] = 1 the next slot is 2 or 1 further on.
  int offset = s->ints[0] - Random15() % (spread + 1);
  // A drawn 0 is replaced: ints of 0 and 3 can give 0 to -3, and the 0 becomes -3. It stays 0 only
  // when ints[1] is 0 too.
  if (offset == 0) offset = s->ints[0] != 0 ? s->ints[0] : -s->ints[1];
  if (EntitySound* next = ship_->GetSndInterface().GetSound(soundSlot_ + offset)) {
    const float over = s->time - s->times[0];
    // The overrun is handed to the next sound: 0.32 against a mark of 0.30 gives 0.02. More than a
    // whole interval counts as 0.
    next->time = over <= s->times[0] ? over : 0;
  }
  const int target = soundSlot_ + offset;
  // Staying on the same slot must restart it, and PlayWeaponSound would return early if the slot
  // were still the current one.
  if (offset == 0) soundSlot_ = -1;
  PlayWeaponSound(target);
}
