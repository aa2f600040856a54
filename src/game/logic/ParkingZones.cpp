/*
 * Keeps lists of occupied and free parking zones and checks them a little at a time. On a timer,
 * CheckZones takes the next zone of a list and, if it is far enough from the player, queries a
 * sphere there; when the result contradicts the list, a script callback is told. CheckZones itself
 * moves no zone between the lists. Query results arrive through a native callback in two file-wide
 * pointers, so each Query must be read before the next. FindParked shares that query, while
 * PutOnFloor works alone.
 */
#include "game/logic/ParkingZones.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Char/WalkChar.h"
#include "game/filesys/CallParams.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/World.h"

#include <cfloat>
#include <cstring>

GVarFloat gvParkingCharCheckDistance("ParkingCharCheckDistance", 0, 20000.0f,
                                     "At this distance, the parking will be check.");
GVarFloat gvParkingVehiCheckDistance("ParkingVehiCheckDistance", 0, 100000.0f,
                                     "At this distance, the parking will be check.");
GVarFloat gvParkingCheckRadius("ParkingCheckRadius", 0, 200.0f, "Spere to check the position of the item or ship.");
GVarCallback gvOnParkingOccupied("OnParkingOccupied", 0, "", "Callback when a parking zone is occupied.");
GVarCallback gvOnParkedOut("OnParkedOut", 0, "", "Callback when a occupied parking zone is free.");

namespace {

constexpr int kVehicleAndItemMask = 5;
constexpr float kFloorDepth = 10000.0f;

// What the last zone query found; each report replaces the one of its class.
// Read only right after the query, before any entity can go.
Entity* foundShip = nullptr;
Entity* foundItem = nullptr;

void ParkingZoneCollect(cAbstractFile* params) {
  char name[Entity::kMaxNameLength + 1];
  CallParams in(params, "ParkingZoneCollect");
  in.Name(name);
  // Incomplete parameters, or a name the world does not find, leave the earlier result as it is.
  Entity* e = in.Complete() && g_World ? g_World->FindEntity(name) : nullptr;
  if (!e) return;
  // Whatever is not a ship lands in foundItem, so its readers still test for the type "item"
  // before using it as one.
  if (e->IsType("Car")) foundShip = e;
  else foundItem = e;
}
NativeCallback parkingZoneCollect("ParkingZoneCollect", ParkingZoneCollect);

// Squared to spare the root; compare it only with squared distances.
float DistSq(const Vector3& a, const Vector3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

// A ship wins over an item when the query found both.
const char* FoundName() {
  if (Entity* ship = foundShip) return ship->GetName();
  Entity* item = foundItem;
  return item && item->IsType("item") ? item->GetName() : nullptr;
}

// The floor below the entity, if any.
bool FloorBelow(Entity* e, Vector3& hit) {
  Vector3 from = e->GetPosition(), to = from;
  to.y -= kFloorDepth;
  return WorldLineTest(&from, &to, &hit, nullptr);
}

} // namespace

void cParkingZones::AddZone(bool occupied, const Vector3& position, const char* name) {
  ParkingZone zone;
  zone.position = position;
  zone.name.Assign(name ? name : "");
  List& list = occupied ? occupied_ : free_;
  // The cursor is put back after the insertion, so adding a zone does not disturb the round that
  // Advance is making.
  List::Node* cursor = list.Act;
  list.AddFirst(zone);
  list.Act = cursor;
}

// Clearing first means that a query without hits, or without a world, reads as nothing found
// instead of repeating the last result.
void cParkingZones::Query(const Vector3& position) {
  foundShip = nullptr;
  foundItem = nullptr;
  if (!g_World) return;
  SharedCallback.SetNative(ParkingZoneCollect);
  g_World->SphereQuery(kVehicleAndItemMask, position, gvParkingCheckRadius.value, SharedCallback, true);
}

// The order is what the script receives: entity name, x, y, z, zone name.
void cParkingZones::RunCallback(cPy_Function& callback, const char* entityName, const ParkingZone& zone) {
  callback.AddParamString(entityName);
  callback.AddParamFloat(zone.position.x);
  callback.AddParamFloat(zone.position.y);
  callback.AddParamFloat(zone.position.z);
  callback.AddParamString(zone.name.Str());
  callback.Execute();
}

// Walks the circular list one zone per call, starting at the root when there is no cursor. Zones
// A, B, C come out as A, B, C, A; an empty list gives null.
ParkingZone* cParkingZones::Advance(List& list) {
  if (!list.Root) return nullptr;
  list.Act = list.Act && list.Act->next != list.Root ? list.Act->next : list.Root;
  return &list.Act->value;
}

void cParkingZones::Update(float step) {
  timer_ -= step;
  if (timer_ > 0) return;
  // The wait runs from 1 second, for a random 0, to 2 seconds, for 32767. When CheckZones returns
  // true it shrinks to between 0.25 and 0.5 seconds and a second check follows at once.
  const float wait = static_cast<float>(Random15()) / 32767.0f + 1.0f;
  if (CheckZones()) {
    timer_ = wait * 0.25f;
    CheckZones();
  } else {
    timer_ = wait;
  }
}

// Returns false only for a driving player, which selects the slower pace. Driving checks one
// occupied and one free zone; on foot only a free one is checked.
bool cParkingZones::CheckZones() {
  Entity* player = g_World ? g_World->GetPlayer(0) : nullptr;
  if (!player) return true;
  if (!player->IsType("WithLife")) {
    LogError("ERROR : player 0 '%s' has no life, no parking is checked\n", player->GetName());
    return true;
  }
  const bool driving = player->IsType("Car");
  if (!driving && !player->IsType("WalkChar")) return true;
  const float distance = driving ? gvParkingVehiCheckDistance.value : gvParkingCharCheckDistance.value;
  // A distance of 0 switches the checks off but keeps the pace for the player's type.
  if (distance == 0) return !driving;
  const float distanceSq = distance * distance;
  const Vector3 at = player->GetPosition();
  if (driving) {
    ParkingZone* zone = Advance(occupied_);
    // Only zones beyond the distance are queried. With the default of 100000 a ship at 90000 from
    // the zone leaves it unchecked.
    if (zone && DistSq(zone->position, at) > distanceSq) {
      Query(zone->position);
      Entity* item = foundItem;
      // An occupied zone is reported as left only when an item lies there and no ship does; an
      // empty sphere reports nothing.
      if (!foundShip && item && item->IsType("item")) RunCallback(gvOnParkedOut.value, item->GetName(), *zone);
    }
  }
  ParkingZone* zone = Advance(free_);
  if (zone && DistSq(zone->position, at) > distanceSq) {
    Query(zone->position);
    // The reverse case: a ship stands in a free zone and nothing else was found beside it.
    if (!foundItem && foundShip) RunCallback(gvOnParkingOccupied.value, foundShip->GetName(), *zone);
  }
  return !driving;
}

const char* cParkingZones::FindParked(bool occupied, const Vector3& from, Vector3& zonePos, bool farthest) {
  List& list = occupied ? occupied_ : free_;
  const ParkingZone* best = nullptr;
  // The farthest search uses a strict comparison from 0, so a zone exactly at the start point is
  // not chosen. The nearest search accepts equal distances, so the later of two equals wins.
  float bestDist = farthest ? 0.0f : FLT_MAX;
  List::Node* node = list.Root;
  // The list is circular, so the count, not a null link, ends the walk.
  for (int i = 0; node && i < list.Count(); ++i, node = node->next) {
    const ParkingZone& zone = node->value;
    // Only the search for free zones leaves out those with this name.
    if (!occupied && std::strcmp(zone.name.Str(), "_Junkyard") == 0) continue;
    const float d = DistSq(zone.position, from);
    if (farthest ? d > bestDist : d <= bestDist) {
      bestDist = d;
      best = &zone;
    }
  }
  if (!best) return nullptr;
  // Only the chosen zone is queried. If nothing usable is there, the result is null, zonePos stays
  // unchanged and no second-best zone is tried.
  Query(best->position);
  const char* name = FoundName();
  if (name) zonePos = best->position;
  return name;
}

bool PutOnFloor(Entity* entity) {
  if (!entity) return false;
  Vector3 hit;
  if (entity->IsType("WalkChar")) {
    WalkChar* walker = static_cast<WalkChar*>(entity);
    // The floor is searched only kFloorDepth below the entity; without a hit it stays where it
    // was.
    if (!FloorBelow(walker, hit)) {
      LogError("B R U T A L    E R R O R : %s was created in an invalid position.\n", walker->GetName());
      return false;
    }
    hit.y += walker->FloorDist;
    walker->SetPos(hit);
  } else if (entity->IsType("Car")) {
    Car* ship = static_cast<Car*>(entity);
    if (!FloorBelow(ship, hit)) {
      LogError("B R U T A L    E R R O R : Parked Ship %s was created in an invalid position.\n", ship->GetName());
      return false;
    }
    // Raises the ship's centre by its radius: a floor at 100 and a radius of 300 give 400.
    hit.y += ship->GetRadius();
    ship->SetPos(hit);
    Vector3 angles;
    ship->GetAng(angles);
    // Keeps the heading and clears the other two angles, so the ship stands level.
    ship->SetAng(Vector3{0, angles.y, 0});
  }
  return false;
}
