/*
 * Runs two groups of lair-bound ships with one class, told apart by the group name, which picks
 * the settings and the logic object that holds the lairs. A ship's LairPos attribute stores its
 * lair by ship name; Update reads it on each tick, and a death or an arrival home erases it.
 * DealOut then sends each free ship home, at the intruder, or at a vehicle gathered by a sphere
 * query through CollectIntruder. The gathered list is shared by both groups, so Update empties it
 * before dealing.
 */
#include "game/logic/Ships/OlvexyardLogic.h"

#include "game/ai/Vehicle/AIVehicle.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/CallParams.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/logic/Ships/ShipGroupParams.h"
#include "game/logic/Ships/ShipOrders.h"
#include "game/world/World.h"

#include <climits>
#include <cmath>
#include <cstring>

GVarInt gvMaxMosquitos("MaxMosquitos", 0, 10, "Max mosquitos");
GVarFloat gvMaxMosquitosDist("MaxMosquitosDist", 0, 30000.0f, "Max mosquitos dist");
GVarFloat gvMinPercMosquitosAttackingIntruder("MinPercMosquitosAttackingIntruder", 0, 0.3f,
                                              "Min perc mosquitos attacking intruder");
GVarString gvMosquitosTriggeredShipName("MosquitosTriggeredShipName", 0, "",
                                        "Ship name that triggers mosquitos appearance");
GVarInt gvOnMosquitoDeathMoney("OnMosquitoDeathMoney", 0, 100, "Mosquito death money reward");
GVarInt gvMaxMadHunters("MaxMadHunters", 0, 2, "Max mad hunters");
GVarFloat gvMaxMadHuntersDist("MaxMadHuntersDist", 0, 70000.0f, "Max mad hunters dist");
GVarFloat gvMinPercMadHuntersAttackingIntruder("MinPercMadHuntersAttackingIntruder", 0, 0.5f,
                                               "Min perc mad hunters attacking intruder");
GVarString gvMadHuntersTriggeredShipName("MadHuntersTriggeredShipName", 0, "",
                                         "Ship name that triggers mad hunters appearance");
GVarInt gvOnMadHunterDeathMoney("OnMadHunterDeathMoney", 0, 300, "Mad hunter death money reward");

namespace {

// The vehicles the lair queries of one tick found (both groups share it).
struct IntruderList {
  Entity* entries[cOlvexyardLogic::kMaxIntruders] = {};
  int count = 0;
};

IntruderList& Intruders() {
  static IntruderList list;
  return list;
}

bool IsMosquitoGroup(const char* name) { return name && std::strcmp(name, "Mosquitos") == 0; }

cLogic* CreateLairShipLogic(Entity* e) {
  if (!e || !e->IsType("Car")) {
    LogError("ERROR: a junkyard defender must be a ship: '%s'\n", e ? e->GetName() : "");
    return nullptr;
  }
  return new cLairShipLogic(e);
}

} // namespace

cOlvexyardLogic::cOlvexyardLogic(const char* groupName) : cShipGroupLogic(groupName), name_(groupName) {
  intruderQuery_.SetNative(CollectIntruder);
}

bool cOlvexyardLogic::IsMosquitos() const { return IsMosquitoGroup(name_.c_str()); }

// Any name but "Mosquitos", null included, leads to the mad hunters, so a ship must already be in
// its group when its lair is set or looked up.
cOlvexyardLogic& DefendersOfGroup(const char* groupName) {
  cLogicManager& logic = g_World->Logic();
  return IsMosquitoGroup(groupName) ? logic.Mosquitos() : logic.MadHunters();
}

void cOlvexyardLogic::Bind(World& world) {
  NamedEntityList* list = BindList(world);
  if (!list) return;
  list->OnDeath.SetNative(OnDeath);
  list->SetLocalLogicCreator(CreateLairShipLogic);
}

const Vector3* cOlvexyardLogic::FindLair(const char* shipName) const {
  auto found = lairs_.find(shipName);
  return found != lairs_.end() ? &found->second : nullptr;
}

float cOlvexyardLogic::Reach() const {
  return IsMosquitos() ? gvMaxMosquitosDist.value : gvMaxMadHuntersDist.value;
}

// A share the settings make NaN, negative or huge sends no ship, or all.
int cOlvexyardLogic::Quota() const {
  // The product is cut down to a whole number: a maximum of 10 with a share of 0.3 gives 3 ships,
  // and 2 with 0.5 gives 1.
  const float share = IsMosquitos() ? float(gvMaxMosquitos.value) * gvMinPercMosquitosAttackingIntruder.value
                                    : float(gvMaxMadHunters.value) * gvMinPercMadHuntersAttackingIntruder.value;
  // Written as a negation so that NaN, which fails every comparison, also ends up at 0.
  if (!(share >= 1)) return 0;
  // Converting a float beyond the int range is undefined in C++, so the limit is tested before the
  // cast.
  return share >= float(INT_MAX) ? INT_MAX : int(share);
}

int cOlvexyardLogic::IntruderCount() { return Intruders().count; }

void cOlvexyardLogic::OnDeath(cAbstractFile* params) {
  ShipGroupNames names;
  if (!g_World || !ReadShipGroupNames(params, "Junkyard defender death", names)) return;
  Car* dead = ShipByName(names.first);
  if (!dead) return;
  const bool mosquito = IsMosquitoGroup(dead->GetEntityListName());
  SaveVarInc(mosquito ? "Stats.Mosquito" : "Stats.MadHunter", 1);
  g_World->Money().money += mosquito ? gvOnMosquitoDeathMoney.value : gvOnMadHunterDeathMoney.value;
  // Without this, a later ship of the same name would inherit the dead one's lair.
  DefendersOfGroup(dead->GetEntityListName()).ForgetLair(dead->GetName());
}

void cOlvexyardLogic::CollectIntruder(cAbstractFile* params) {
  IntruderList& list = Intruders();
  char name[ShipGroupNames::kNameSize] = "";
  CallParams in(params, "CollectIntruder");
  in.Name(name);
  // Once the list is full, further vehicles of the tick are dropped.
  if (list.count >= kMaxIntruders || !g_World || !in.Complete()) return;
  Entity* e = g_World->FindEntity(name);
  // Player 0 is let in without an AI; anything else needs one. Members of Mosquitos are left out
  // whichever group is asking.
  if (!e || (!e->GetAI() && e != g_World->GetPlayer(0)) || IsMosquitoGroup(e->GetEntityListName())) return;
  list.entries[list.count++] = e;
}

bool cOlvexyardLogic::OnLairReached(cAIVehicle* ai) {
  Car* ship = ai->GetShip();
  // The lair is keyed by the ship's name and filed under its group, so both are read before the
  // ship is deleted.
  DefendersOfGroup(ship->GetEntityListName()).ForgetLair(ship->GetName());
  ship->Delete();
  return true;
}

// The trigger ship takes precedence over the player's. With neither present Update stops early,
// and even ships that strayed get no order in that tick.
Car* cOlvexyardLogic::Intruder() const {
  const GVarString& trigger = IsMosquitos() ? gvMosquitosTriggeredShipName : gvMadHuntersTriggeredShipName;
  if (Car* ship = ShipByName(trigger.Str())) return ship;
  return PlayerShip();
}

void cOlvexyardLogic::Update(float dt) {
  if (!tick_.Advance(dt) || Count() == 0 || !g_World) return;
  // Entries are bare pointers, so those of an earlier tick must not survive into this one.
  Intruders().count = 0;
  Car* intruder = Intruder();
  if (!intruder) return;
  int attackers = 0;
  ForEachShip([&](Car* ship, cAIVehicle* ai) {
    // A ship in GO_TO is already flying home and keeps that order. Any other ship without a lair
    // is deleted, so LairPos has to be set before the group's next tick.
    if (ai->GetState() != GO_TO) {
      if (!FindLair(ship->GetName())) {
        ship->Delete();
        return;
      }
      DealOut(ship, ai, intruder, attackers);
    }
    ApplyWalkingPlayerRule(ai);
  });
}

// The caller must have checked that the ship has a lair, as the lookup is dereferenced directly. A
// chasing ship is left alone only while player 0 has no ship; once he flies again it is dealt out
// like a free one.
void cOlvexyardLogic::DealOut(Car* ship, cAIVehicle* ai, Car* intruder, int& attackers) {
  // Copied, because the pointer leads into the map and would dangle if the entry were erased.
  const Vector3 lair = *FindLair(ship->GetName());
  const float reach = Reach();
  const int state = ai->GetState();
  // The distance itself is compared, not its square, so a negative reach stays negative and every
  // ship counts as strayed. A NaN reach sends none home.
  if (std::sqrt(DistanceSq(lair, ship->GetPosition())) > reach) {
    OrderGoTo(ai, lair, kHomeRadius, true);
    ai->SetGoToHook(OnLairReached);
  } else if (state == FIGHTING || (state == CHASE && !PlayerShip())) {
    // Busy: it keeps its fight.
  } else if (attackers < Quota()) {
    // Only ships ordered in this tick are counted; those already fighting take no place in the
    // quota.
    ++attackers;
    OrderFighting(ai, intruder);
  } else {
    // A reach the settings make NaN or negative covers no one.
    if (reach > 0)
      g_World->SphereQuery(1, lair, reach, intruderQuery_, true);
    // The list keeps growing from ship to ship within a tick, so this one may draw a vehicle found
    // around an earlier ship's lair. With nothing found it joins the attack on the intruder.
    const IntruderList& found = Intruders();
    OrderFighting(ai, found.count > 0 ? found.entries[Random15() % found.count] : intruder);
  }
}

// Answers false for any other attribute name. Reading a ship that has no lair still succeeds and
// gives 0, 0, 0.
bool cLairShipLogic::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  if (std::strcmp(name, "LairPos") != 0 || !g_World) return false;
  Entity* ship = GetShip();
  cOlvexyardLogic& logic = DefendersOfGroup(ship->GetEntityListName());
  if (set) {
    logic.SetLair(ship->GetName(), Vector3{float(*x), float(*y), float(*z)});
    return true;
  }
  const Vector3* lair = logic.FindLair(ship->GetName());
  *x = lair ? lair->x : 0;
  *y = lair ? lair->y : 0;
  *z = lair ? lair->z : 0;
  return true;
}
