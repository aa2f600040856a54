/*
 * Finds the ship a shooter looks at in one pass over the world's entities, keeping the best
 * alignment so far. Type, team and distance are tested first; the line test against the map runs
 * last, just for a candidate that would otherwise win.
 */
#include "game/entities/Vehicle/AimedVehicle.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"

#include <cmath>

namespace {

constexpr int kTeamNone = 3;
constexpr int kTeamKiller = 4;

// An entity without life counts as team none, so such a shooter finds nothing in mode 1.
int TeamOf(Entity* e) { return e->IsType("WithLife") ? static_cast<WithLife*>(e)->Arrow().TgType : kTeamNone; }

bool TeamAccepted(int mode, int candidate, int shooter) {
  switch (mode) {
  case 2: return true;
  case 1: return AreTeamsHostile(candidate, shooter);
  case 0: return candidate != kTeamNone;
  default: return false;
  }
}

} // namespace

bool AreTeamsHostile(int a, int b) {
  // This test comes first, so 3 against 4 is not hostile, while 4 against 4 is.
  if (a == kTeamNone || b == kTeamNone) return false;
  return a != b || a == kTeamKiller;
}

bool AreTeamsFriendly(int a, int b) { return a == b && a != kTeamNone && a != kTeamKiller; }

Car* FindAimedVehicle(Entity* shooter, float range, float* alignment, float* distance, int teamMode,
                      float minAlignment) {
  if (!g_World || !shooter || !shooter->IsType("Obj")) return nullptr;
  Obj* s = static_cast<Obj*>(shooter);
  Vector3 p, a;
  s->GetCamView(p, a);
  a.x += kPi;
  const bool hasAI = s->GetAI() != nullptr;
  // An AI looks only at its objective, which no agent in this build names.
  if (hasAI) return nullptr;
  const int ownTeam = TeamOf(s);
  // The view direction is (sy * cx, -sx, cy * cx). The half turns added to both angles cancel in x
  // and z: camera angles of 0 give (0, 0, 1), and `align` is then uz, the cosine of the angle to
  // the target.
  const float sy = std::sin(a.y + kPi), cy = std::cos(a.y + kPi), cx = std::cos(-a.x), sx = std::sin(-a.x);
  // Starting from the threshold lets one comparison serve both purposes; a tie keeps the earlier
  // ship.
  float best = minAlignment, bestDistance = 0;
  Car* result = nullptr;
  for (Entity* q = g_World->GetFirstEntity(); q; q = q->GetNextInSlot()) {
    if (!q->IsActive() || q == s || !q->IsType("Car")) continue;
    if (!TeamAccepted(teamMode, TeamOf(q), ownTeam)) continue;
    Vector3 d;
    d.Sub(q->GetPosition(), p);
    const float dSq = d.LengthSq();
    if (!(dSq < range * range)) continue;
    const float dist = std::sqrt(dSq);
    if (dist <= 0) continue;
    const float ux = d.x / dist, uy = d.y / dist, uz = d.z / dist;
    const float align = (sy * ux + cy * uz) * cx - sx * uy;
    if (!(align > best)) continue;
    // Copies go into the test, so p stays intact for the next candidate.
    Vector3 from = p, to = q->GetPosition();
    if (WorldLineTest(&from, &to, nullptr, nullptr)) continue;
    best = align;
    bestDistance = dist;
    result = static_cast<Car*>(q);
  }
  // Without a result the two outputs are left unwritten.
  if (result) {
    if (alignment) *alignment = best;
    if (distance) *distance = bestDistance;
  }
  return result;
}
