/*
 * Keeps a group of entities twice: as links embedded in the entities, newest first, and as an
 * array of their character logics in joining order. AddMember and RemoveMember change both
 * together and raise the revision, so neither may be changed alone. The nearest-member search and
 * the script attributes walk the links.
 */
#include "game/world/NamedEntityList.h"

#include "game/entities/Entity.h"
#include "game/world/World.h"

#include <cfloat>
#include <cmath>
#include <strings.h>

namespace {

// The default creator, so that CreateLocalLogic can call without a null check.
cLogic* NoLocalLogic(Entity*) { return nullptr; }

// Squared units that one floor between two points counts as.
constexpr float kFloorPenalty = 400000000.0f;

} // namespace

NamedEntityList::NamedEntityList(const char* listName) : name(listName), creator(NoLocalLogic) {
  members.InitHead(this, &numElems);
}

NamedEntityList::~NamedEntityList() { members.Clear(); }

void NamedEntityList::AddMember(Entity& entity, Nto1Link& node, cLogic* logic) {
  Nto1Link::Link(members, node);
  // The character logic is looked up once, on joining; the entry keeps that pointer until the
  // member leaves.
  memberLogics.push_back({&entity, logic ? logic->AsCharLogic() : nullptr});
  ++revision;
}

void NamedEntityList::RemoveMember(Entity& entity, Nto1Link& node) {
  Nto1Link::Unlink(node);
  for (auto m = memberLogics.begin(); m != memberLogics.end(); ++m) {
    if (m->member != &entity) continue;
    // Erasing in place keeps the others in joining order.
    memberLogics.erase(m);
    break;
  }
  ++revision;
}

Entity* NamedEntityList::GetFirst() const { return static_cast<Entity*>(members.First()); }

// The distance given back includes the floor penalty. A member 1000 units away but one floor up
// counts as about 20025, so one on the same floor at 15000 wins. Without a world all points share
// one floor.
Entity* NamedEntityList::GetNearest(const Vector3& point, const Entity* excluded, float* distance) const {
  const int floor = g_World ? g_World->Floors().GetFloor(point.y) : 1;
  float best = FLT_MAX;
  Entity* nearest = nullptr;
  for (const Nto1Link* n = members.next; n->node; n = n->next) {
    auto* member = static_cast<Entity*>(n->node);
    if (member == excluded) continue;
    Vector3 p, d;
    member->GetPos(p);
    d.Sub(p, point);
    const int memberFloor = g_World ? g_World->Floors().GetFloor(p.y) : 1;
    const float value = d.LengthSq() + std::abs(floor - memberFloor) * kFloorPenalty;
    if (value < best) {
      best = value;
      nearest = member;
    }
  }
  if (distance) *distance = std::sqrt(best);
  return nearest;
}

// When reading, the non-null output pointer tells which type the caller wants; when setting, text
// must point to a string pointer.
int NamedEntityList::GetSetVar(const char* var, bool set, const char** text, double*, int* integer) {
  if (set) {
    if (!*text) return kNotHandled;
    if (strcasecmp(var, "OnDeath") == 0) {
      OnDeath.SetFunc(*text);
      return kText;
    }
    if (strcasecmp(var, "OnDamage") == 0) {
      OnDamage.SetFunc(*text);
      return kText;
    }
    return kNotHandled;
  }
  if (text) {
    if (strncasecmp(var, "Near", 4) == 0) {
      *text = "";
      // "NearGuard" asks for the member nearest to the entity "Guard", which is itself left out.
      const char* entityName = var + 4;
      Entity* from = *entityName && g_World ? g_World->FindEntity(entityName) : nullptr;
      if (from) {
        Vector3 p;
        from->GetPos(p);
        if (Entity* nearest = GetNearest(p, from, nullptr)) *text = nearest->GetName();
      }
      return kText;
    }
    if (strcasecmp(var, "First") == 0) {
      Entity* first = GetFirst();
      *text = first ? first->GetName() : "";
      return kText;
    }
  }
  if (integer && strcasecmp(var, "Num") == 0) {
    *integer = numElems;
    return kInt;
  }
  return kNotHandled;
}
