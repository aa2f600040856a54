/*
 * Releases a standing field behind a ship and reads the reports of what it hits, with each
 * weapon's differences supplied by its FieldKind. The clock and sound start on clients too, while
 * the entity is made elsewhere by a script and found again by its new name. Preparation, set-up
 * script and finish then run in that order. Ammo is paid last, by the members the field has left.
 */
#include "game/entities/Vehicle/Weaps/Countermeasures.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/Weaps/MissileWeapons.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/global/Log.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

#include <algorithm>

using namespace missile_weapons;

namespace {

constexpr int kDropSlot = 19;
constexpr int kLaunchSettingsSlot = 9;

} // namespace

void DropField(const FieldKind& kind, const char* shipName) {
  Car* ship = shipName && *shipName ? weapon_callbacks::ShipOrNull(shipName) : nullptr;
  if (!ship) return;
  const int n = WholeAmmo(ship, kind.ammo->value);
  if (n < 1 || !kind.ready(ship)) return;
  ship->Weapons().CMStamp = kind.stamp();
  StartShipSlotAs(ship, kDropSlot, kLaunchSettingsSlot);
  if (weapon_callbacks::IsNetClient()) return;
  char name[weapon_callbacks::kNameSize];
  NewNetEntityName(name, weapon_callbacks::kNameSize);
  Vector3 p, a;
  ship->GetPos(p);
  ship->GetAng(a);
  cPy_Function& create = kind.create->value;
  create.AddParamString(name);
  for (float v : {p.x, p.y, p.z, a.x, a.y, a.z}) create.AddParamFloat(v);
  create.Execute();
  Entity* e = g_World->FindEntity(name);
  // If the script made nothing, the release ends with its clock running but no ammo spent.
  if (!e) return;
  if (!e->IsType("Missile")) {
    LogError("ERROR: %s: the create script made '%s' a %s, not a missile\n", kind.weapon, name, e->GetType());
    return;
  }
  auto* field = static_cast<Missile*>(e);
  ship->Control().SetRumble(0.4f, 0.2f);
  field->SetSpeed(0);
  field->SetTurnSpeed(0);
  if (kind.prepare) kind.prepare(ship, field);
  // With 12 units, a need of 20 and three members per unit this sets 36.
  field->SetSwarmNumber(kind.membersPerAmmo * std::min(n, std::max(0, kind.ammoNeed->value)));
  cPy_Function& setUp = kind.setUp->value;
  setUp.AddParamString(name);
  setUp.Execute();
  if (kind.finish) kind.finish(field);
  field->SetLifeTime(kind.lifeTime->value - 0.2f);
  // Read back after the scripts, so a changed member count changes the price: 36 members at three
  // per unit cost 12.
  const int spent = field->GetSwarmNumber() / kind.membersPerAmmo;
  ship->Weapons().SetAmmo(kind.ammo->value, static_cast<float>(std::max(0, n - spent)));
}

void DropFieldFrom(const FieldKind& kind, cAbstractFile* params, const char* native) {
  char name[weapon_callbacks::kNameSize];
  weapon_callbacks::CallbackReader in(params, native);
  in.Name(name);
  if (in.Complete()) DropField(kind, name);
}

bool ReadFieldHit(cAbstractFile* params, const char* native, FieldHit& out, int* flag) {
  weapon_callbacks::CallbackReader in(params, native);
  in.Name(out.field);
  in.Name(out.parent);
  in.Name(out.hit);
  if (!in.Complete()) return false;
  // The missile's own report carries three names; the flag then counts as 0.
  if (flag) *flag = in.HasMore() ? in.Int() : 0;
  return true;
}
