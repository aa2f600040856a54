// The follow camera without a target: it hops to the next entity worth
// following when its player presses fire, or flies under the player's
// controls.
#include "game/entities/Camera/FCam.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Obj.h"
#include "game/input/ActionSet.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

#include <algorithm>

namespace {

// Units per second of free flight: normal, slow and fast; outside the ship
// controls a quarter of that.
constexpr float kFlySpeed = 8400, kSlowFlySpeed = 2100, kFastFlySpeed = 16800;
constexpr float kWalkSetSpeedFactor = 0.25f;
// Radians per second per unit of turning input.
constexpr float kFlyTurnRate = 2;
constexpr float kFlySphereRadius = 500;

// One player's action values, the ship set's and the walking set's.
class PlayerActions {
public:
  explicit PlayerActions(int player) : player_(player) {}
  float Racer(int action) const { return GetActionValue(SET_RACER, action, player_); }
  float Walk(int action) const { return GetActionValue(SET_WALK, action, player_); }
  bool Held(float value) const { return value > 0.5f; }

private:
  int player_;
};

// Inactive entities are passed over. A car counts only when it is a network entity or has an AI,
// so a car with neither is skipped, while an active walker needs no more than its type.
bool WorthFollowing(Entity* e) {
  if (!e->IsActive()) return false;
  if (e->IsType("Car")) return IsNetEntity(e->GetName()) || e->GetAI();
  return e->IsType("WalkChar");
}

} // namespace

void FCam::Update() {
  if (!freeCam) return;
  // The range test comes first, so Pressed is asked only about a player number within the sets.
  if (UsrControl >= 0 && UsrControl < NUM_PLAYERS_SETS &&
      (GetActionSet(SET_RACER).Set[RACER_FIRE].Pressed(UsrControl) ||
       GetActionSet(SET_WALK).Set[WALK_POSSESSION].Pressed(UsrControl)))
    SetTarget(NextToFollow());
  // The target is read again after the hop, so a press that ran past the last entity starts free
  // flight in the same update.
  if (!GetTarget()) FreeFlight();
}

Obj* FCam::NextToFollow() const {
  // The search starts behind the current target and does not wrap. At the end of the list it
  // returns null, which drops the target, and the next press then starts from the first entity.
  Obj* t = GetTarget();
  for (Entity* e = t ? t->GetNextInSlot() : g_World->GetFirstEntity(); e; e = e->GetNextInSlot())
    if (WorthFollowing(e)) return static_cast<Obj*>(e);
  return nullptr;
}

void FCam::FreeFlight() {
  if (*entityLink || UsrControl < 0 || UsrControl >= NUM_PLAYERS_SETS) return;
  const float d = g_World->Clock().GetDeltaTime();
  const PlayerActions in(UsrControl);
  const bool strafeLock = in.Held(in.Racer(RACER_BOCKSTRAFE)) || in.Held(in.Walk(WALK_BLOCKSTRAFE));
  const bool fast = in.Held(in.Racer(RACER_BOOST)) || in.Held(in.Walk(WALK_USE));
  const bool slow = in.Held(in.Racer(RACER_CM)) || in.Held(in.Walk(WALK_ACTION));

  Vector3& a = camera.angles;
  // Both action sets are added up, so turning with both at once is twice as fast and opposite
  // inputs cancel out. Full input on one set for half a second turns 2 * 0.5 = 1 radian.
  a.x += kFlyTurnRate * d * (in.Racer(RACER_DOWN) - in.Racer(RACER_UP));
  a.x += kFlyTurnRate * d * (in.Walk(WALK_TURNDOWN) - in.Walk(WALK_TURNUP));
  const float turnRight =
      (in.Racer(RACER_RIGHT) - in.Racer(RACER_LEFT)) + (in.Walk(WALK_TURNRIGHT) - in.Walk(WALK_TURNLEFT));
  if (!strafeLock) a.y += kFlyTurnRate * d * turnRight;
  // The pitch stops at straight up and straight down, so the view cannot tip over backwards.
  a.x = std::clamp(a.x, -kPi / 2, kPi / 2);

  const float strafe = (in.Walk(WALK_STRAFERIGHT) - in.Walk(WALK_STRAFELEFT)) +
                       (in.Racer(RACER_STRAFERIGHT) - in.Racer(RACER_STRAFELEFT));
  const float forward =
      (in.Walk(WALK_FORWARD) - in.Walk(WALK_BACKWARD)) + (in.Racer(RACER_FORWARD) - in.Racer(RACER_BACKWARD));
  // Under the strafe lock the turning input moves the camera sideways instead of turning it, and
  // the strafe input itself is ignored.
  Vector3 move{strafeLock ? turnRight : strafe, 0, forward};
  // Slow wins when slow and fast are held together.
  float speed = slow ? kSlowFlySpeed : fast ? kFastFlySpeed : kFlySpeed;
  if (GetCurrentActionSet() != SET_RACER) speed *= kWalkSetSpeedFactor;
  // The move is turned by the angles just updated and its length is not normalised: full forward
  // plus full strafe goes about 1.41 times as fast as forward alone.
  rotate_euler(move, move, a);
  Vector3 wanted;
  wanted.Add(camera.position, move.Scale(move, d * speed));
  if (!gvFreeCameraCollide.value) {
    camera.position = wanted;
    return;
  }
  wanted.y = std::min(wanted.y, gvTopLimit.value);
  // The start is copied because the slide writes its result into camera.position.
  Vector3 from = camera.position;
  WorldSphereCollisionSlide(&from, &wanted, kFlySphereRadius, &camera.position, nullptr);
}
