#include "game/logic/Chars/MaintenanceLogic.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/entities/TypeName.h"
#include "game/logic/Chars/KindSteps.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

GVarFloat gvMaintenanceTimeToNextPos("MaintenanceTimeToNextPos", 0, 8.0f, "Maintenance time to next pos in cube");
GVarFloat gvMaintenanceSphereRadiusFactor("MaintenanceSphereRadiusFactor", 0, 1.0f,
                                          "Maintenance sphere radius factor");

namespace {

constexpr double kCornerArrival = 100.0;
constexpr double kCornerSpeed = 0.5;
constexpr float kAbovePlatform = 100.0f;
constexpr int kRingSize = 4;

// The first active ship of the world's list, found again only when that can
// have changed: entities join at the head of the list and turn active or
// not by SetActive alone, so while the head is the same entity, the ship
// found lives and is active, and each inactive ship before it is still
// inactive, the walk would stop at the same ship (or still find none).
class FirstActiveShip {
public:
  Entity* Get() {
    if (!Holds()) Walk();
    return found_.Get();
  }

private:
  bool Holds() const {
    Entity* head = g_World->GetFirstEntity();
    if (!head || head != head_.Get()) return false;
    if (foundAny_ && !(found_.Get() && found_.Get()->IsActive())) return false;
    for (const std::unique_ptr<EntityLink>& idle : idle_)
      if (!idle->Get() || idle->Get()->IsActive()) return false;
    return true;
  }

  // The exact type is one comparison where the type chain would be several
  // (no kind derives from the ship).
  void Walk() {
    head_.Set(g_World->GetFirstEntity());
    found_.Set(nullptr);
    foundAny_ = false;
    idle_.clear();
    for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot()) {
      if (std::strcmp(e->GetType(), "Car") != 0) continue;
      if (e->IsActive()) {
        found_.Set(e);
        foundAny_ = true;
        return;
      }
      idle_.push_back(std::make_unique<EntityLink>(this));
      idle_.back()->Set(e);
    }
  }

  EntityLink head_{this};
  EntityLink found_{this};
  bool foundAny_ = false;
  std::vector<std::unique_ptr<EntityLink>> idle_;
};

// What every robot shares: the ship it works around, the one the work began
// with, and the last answer of the world for the ship under edit. All robots
// of a group step ask at one world time, so the answer is made once then.
struct RobotsShared {
  EntityLink currentShip{this};
  EntityLink shipAtStart{this};
  EntityLink scannedShip{this};
  const World* scannedWorld = nullptr;
  float scannedAt = -1;
  FirstActiveShip firstShip;
};
RobotsShared& Robots() {
  static RobotsShared shared;
  return shared;
}

void ForgetShips() {
  RobotsShared& robots = Robots();
  robots.currentShip.Set(nullptr);
  robots.shipAtStart.Set(nullptr);
  robots.scannedWorld = nullptr;
}

// The first active ship of the world's list unless its model shows a render
// effect (a ship on display, not under edit).
Entity* ScanForEditedShip() {
  Entity* e = Robots().firstShip.Get();
  if (!e) return nullptr;
  const CEngModel* model = static_cast<Obj*>(e)->GetModel();
  return model->Model && model->GetRenderEffect() != 0 ? nullptr : e;
}

float ShipRadius(Entity* ship) { return ship->IsType("Obj") ? static_cast<Obj*>(ship)->GetRadius() : 0.0f; }

} // namespace

cMaintenanceLogic::cMaintenanceLogic(WalkChar* parent)
    : cPlatformCharLogic(parent), timeToNextCorner_(gvMaintenanceTimeToNextPos.value) {
  ForgetShips();
  SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
}

cMaintenanceLogic::~cMaintenanceLogic() { ForgetShips(); }

Entity* cMaintenanceLogic::ShipUnderEdit() {
  if (!g_World) return nullptr;
  RobotsShared& robots = Robots();
  if (robots.scannedWorld != g_World || robots.scannedAt != g_World->GetTime()) {
    robots.scannedShip.Set(ScanForEditedShip());
    robots.scannedWorld = g_World;
    robots.scannedAt = g_World->GetTime();
  }
  return robots.scannedShip.Get();
}

void cMaintenanceLogic::BuildCorners(const Vector3& centre, float shipRadius) {
  const float r = shipRadius * gvMaintenanceSphereRadiusFactor.value;
  for (int k = 0; k < kCorners; ++k) {
    const float sx = k == 2 || k == 3 || k == 6 || k == 7 ? -r : r;
    const float sy = k < kRingSize ? r : -r;
    const float sz = k % 2 == 1 ? -r : r;
    corners_[k] = Vector3{centre.x + sx, centre.y + sy, centre.z + sz};
  }
  // Without the platform the lower corners are left where the cube puts them.
  Entity* platform = FindEditPlatform();
  if (!platform) {
    LogNoEditPlatform(parent_->GetName());
    return;
  }
  const float floor = platform->GetPosition().y + parent_->GetRadius() + kAbovePlatform;
  for (int k = kRingSize; k < kCorners; ++k) corners_[k].y = std::fmax(corners_[k].y, floor);
}

void cMaintenanceLogic::NextCorner() {
  if (cornerIndex_ < 0) {
    // The first corner stands for all when no distance compares (a cube of
    // a ship whose radius is not a number).
    cornerIndex_ = 0;
    float best = FLT_MAX;
    for (int k = 0; k < kCorners; ++k) {
      const float d = Vector3().Sub(corners_[k], parent_->GetPosition()).LengthSq();
      if (d < best) {
        best = d;
        cornerIndex_ = k;
      }
    }
  } else {
    const int ring = cornerIndex_ < kRingSize ? 0 : kRingSize;
    const int inRing = cornerIndex_ - ring;
    switch (static_cast<int>(RandomUnit() * 2.999f)) {
    case 0: cornerIndex_ = ring + (inRing + 1) % kRingSize; break;
    case 1: cornerIndex_ = ring + (inRing + 3) % kRingSize; break;
    default: cornerIndex_ = ring == 0 ? cornerIndex_ + kRingSize : cornerIndex_ - kRingSize; break;
    }
  }
  Entity* ship = Robots().currentShip.Get();
  const Vector3 centre = ship ? ship->GetPosition() : corners_[cornerIndex_];
  const Vector3& corner = corners_[cornerIndex_];
  Vector3 toShip;
  toShip.Sub(centre, corner);
  OrderGoTo(parent_, corner, toShip, kCornerArrival, kCornerSpeed);
  Vector3 out;
  out.Sub(corner, centre);
  if (out.LengthSq() > 0) out.Normalize(out);
  const float reach = (ship ? ShipRadius(ship) : 0.0f) + parent_->GetRadius();
  repositionPoint_.Add(centre, Vector3().Scale(out, reach));
}

void cMaintenanceLogic::StartWork() {
  NextCorner();
  PlayForcedWithLoop(parent_, "WorkEnd", "Walk");
}

bool cMaintenanceLogic::SetState(int state, Entity* target) {
  if (state == GENCHAR_SPECIAL_BEHAVIOUR_1) {
    TakeRouteState(state, target);
  } else if (state == GENCHAR_SPECIAL_BEHAVIOUR_2) {
    cBaseLogic::SetState(state, target);
    StartWork();
  } else {
    cGenCharLogic::SetState(state, target);
  }
  return true;
}

void cMaintenanceLogic::Update(float dt) {
  if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_1) {
    if (!FindEditCamera()) return;
    Entity* ship = ShipUnderEdit();
    Robots().currentShip.Set(ship);
    Robots().shipAtStart.Set(ship);
    if (!ship) return;
    BuildCorners(ship->GetPosition(), ShipRadius(ship));
    SetState(GENCHAR_SPECIAL_BEHAVIOUR_2, nullptr);
  } else if (state_ == GENCHAR_SPECIAL_BEHAVIOUR_2) {
    UpdateWork(dt);
  } else {
    cGenCharLogic::Update(dt);
  }
}

void cMaintenanceLogic::UpdateWork(float dt) {
  Entity* ship = ShipUnderEdit();
  Robots().currentShip.Set(ship);
  if (!ship || !FindEditCamera() || ship != Robots().shipAtStart.Get()) {
    cornerIndex_ = -1;
    SetState(GENCHAR_SPECIAL_BEHAVIOUR_1, nullptr);
    return;
  }
  timeToNextCorner_ -= dt;
  if (timeToNextCorner_ <= 0) {
    timeToNextCorner_ = gvMaintenanceTimeToNextPos.value;
    StartWork();
    return;
  }
  cAIChar* ai = parent_->GetCharAI();
  if (ai && ai->GetState() == STATIC_CHAR && !BodyActionStartsWith(parent_, "Work"))
    PlayForcedWithLoop(parent_, "WorkInit", "Work");
}

bool cMaintenanceLogic::GetSetVector(const char* name, double* x, double* y, double* z, bool set) {
  if (set || std::strcmp(name, "RepositionPoint") != 0) return cGenCharLogic::GetSetVector(name, x, y, z, set);
  *x = repositionPoint_.x;
  *y = std::fabs(repositionPoint_.y);
  *z = repositionPoint_.z;
  return true;
}
