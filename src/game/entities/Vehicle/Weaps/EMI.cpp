// The EMI: a standing field of interference; a ship that touches it is
// disabled for a time that grows towards the centre, a missile in it loses
// its target. A disabled ship cannot release one.
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/Weaps/Countermeasures.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/global/Random.h"
#include "game/world/World.h"

using namespace weapon_callbacks;

// Dropping a field and reacting to what touches it. EMIFire hands the kEMI description to the
// shared DropFieldFrom, and EMIFinish gives the field its hit callback by name, a name listed in
// the table at the end with EMIOnHit. EMIOnHit writes a ship's EMICounter, which NotDisabled reads
// when that ship wants to release a field itself.
GVarCallback gvCreateEMIFunc("CreateEMIFunc", 0, "", "Function to be called to create the EMI");
GVarCallback gvSetUpEMIFunc("SetUpEMIFunc", 0, "", "Function to be called to set up the EMI properties");
GVarInt gvEMIAmmoNeed("EMIAmmoNeed", 0, 5, "EMI Ammo Need");
GVarFloat gvEMIRechargeTime("EMIRechargeTime", 0, 1.5f, "EMI Recharge Time");
GVarFloat gvEMILifeTime("EMILifeTime", 0, 10.0f, "EMI Life Time");
GVarString gvEMIFile("EMIFile", 0, "Models/Weapons/EMI/EMI.M3D", "default model for the EMI");
GVarFloat gvEMIRadius("EMIRadius", 0, 1250.0f, "EMI Radius");

namespace {

constexpr float kFullDisable = 10, kLongestRenewed = 5;

bool NotDisabled(Car* ship) { return ship->EMICounter <= 0; }
// Read on call, so a changed EMIRechargeTime counts from the next call; the default 1.5 gives
// -1.5.
float EMIStamp() { return -gvEMIRechargeTime.value; }
void EMIFinish(Missile* field) { field->OnHitCallback().SetFunc("!EMIOnHit"); }

const FieldKind kEMI = {"EMIFire", &gvCreateEMIFunc, &gvSetUpEMIFunc, &gvEMIIDAmmo, &gvEMIAmmoNeed, 1,
                        &gvEMILifeTime, NotDisabled, EMIStamp, nullptr, EMIFinish};

void EMIFire(cAbstractFile* params) { DropFieldFrom(kEMI, params, "EMIFire"); }

void EMIOnHit(cAbstractFile* params) {
  FieldHit names;
  if (!ReadFieldHit(params, "EMIOnHit", names, nullptr) || !g_World) return;
  Entity* f = *names.field ? g_World->FindEntity(names.field) : nullptr;
  Entity* e = *names.hit ? g_World->FindEntity(names.hit) : nullptr;
  // Both entities are found by name at the time of the hit, so either may be gone; the type test
  // must come before the cast.
  if (!f || !e || !f->IsType("Missile")) return;
  auto* field = static_cast<Missile*>(f);
  Vector3 a, b, d;
  field->GetPos(a);
  e->GetPos(b);
  const float distance = d.Sub(a, b).Length();
  const float r = field->GetSwarmRadius();
  if (e->IsType("Car")) {
    auto* ship = static_cast<Car*>(e);
    // With a factor of 0.2 and r = 1000, a ship up to 200 from the centre gets the full 10,
    // whatever its counter was.
    if (distance <= gvEMILowRadiusFactor.value * r) {
      ship->EMICounter = kFullDisable;
    } else if (ship->EMICounter < 1) {
      const bool spared = (Random15() & 1) == 0;
      ship->EMICounter = spared || !(r > 0) ? 0 : RandomInRange(0, 1) * distance / r;
    } else if (ship->EMICounter > kLongestRenewed) {
      // A counter from 1 to 5 is left as it is; one of 8 drops to 5.
      ship->EMICounter = kLongestRenewed;
    }
  } else if (e->IsType("Missile") && distance <= r) {
    auto* missile = static_cast<Missile*>(e);
    missile->SetMoveType(Missile::Dumb);
    missile->SetTarget("");
  }
}

NativeCallback g_emiCallbacks[] = {{"EMIFire", EMIFire}, {"EMIOnHit", EMIOnHit}};

} // namespace
