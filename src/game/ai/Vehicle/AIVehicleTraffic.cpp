// A ship agent as background traffic: the choice of a track type, the legs
// from track point to track point with the ship's own offset from the
// track line, the placement near player 0's camera and the checks that
// move a ship that drifted too far from it (onto a track, or onto the path
// graph for roaming and stopped ships). Indoors the traffic set moves
// waiting ships into the sectors that come into view.
#include "game/ai/AIEntityGroup.h"
#include "game/ai/Vehicle/AIVehicle.h"
#include "game/ai/Vehicle/AIVehicleControl.h"
#include "game/ai/CameraSectors.h"
#include "game/ai/Vehicle/NodesTrafficInDoor.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <algorithm>
#include <cmath>

// Flies a ship along traffic tracks as a chain of straight legs and moves it back near the camera
// when it strays. EnterTraffic picks a track type and a first placement; StartTrafficLeg draws the
// ship's offset and issues the flight request; each ObjectiveReached event then goes through
// FlyToNextTrackPoint, which keeps that offset. The periodic checks compare the ship with the
// camera view and either leave it, place it again or park it as STOPPED, a state from which later
// checks retry. The methods share trafficTrack, trafficPoint, the offset fields, reposDistances
// and placedBehind, so a placement must set the track and point before a leg starts.
GVarFloat gvRadiusObjectiveTraffic("RADIUS_OBJECTIVE_TRAFFIC", 4, 4000.0f, "Radius Points Traffic.\n");
GVarFloat gvRadiusObjectiveTrafficInDoor("RADIUS_OBJECTIVE_TRAFFIC_INDOOR", 4, 4000.0f,
                                         "Radius Points Traffic InDoor.\n");
// Followed-ship speed below which a placement may try behind the camera first; it has no effect on
// the distances used.
GVarFloat gvVelReposBackAI("VelReposBackAI", 4, 3000.0f, "Vel. to repos agent back to camera.\n");
// Followed-ship speed below which CheckReposStateTraffic switches to the separate "Stop" pair of
// in-view distances.
GVarFloat gvVelReposStopAI("VelReposStopAI", 4, 7000.0f, "Vel. to repos agent back to camera.\n");
// Replaces the track's own speed in the turn parameters of light ships on mixed tracks.
GVarFloat gvVelTrafficLightRotAI("VelTrafficLightRotAI", 4, 5556.0f, "Vel. traffic light to rotate.\n");

namespace {

constexpr int kNoTrackType = 5;
constexpr float kHugeCoordinate = 1e15f;
constexpr float kAheadReach = 600000.0f;
// A squared distance, compared without a square root: 1e6 means 1000 units.
constexpr float kEndOfTrackReach2 = 1e6f;
constexpr int kPlacementMask = 17;
constexpr int kInDoorPlacementMask = 1;

bool NearlyZero(const Vector3& v) { return std::fabs(v.x) < 0.1f && std::fabs(v.y) < 0.1f && std::fabs(v.z) < 0.1f; }

// Whether a placement near the camera tries behind it first: by chance while
// the followed ship is slow, unless the last placement was behind already.
bool TriesBehindFirst(const PlayerCameraView& view, bool placedBehind) {
  // A negative followedSpeed fails the test, so the front is then tried first.
  return view.followedSpeed >= 0 && view.followedSpeed < gvVelReposBackAI.value && !placedBehind &&
         (Random15() & 1) != 0;
}

// Tries a spot in front of the camera and one behind it, in the order asked;
// after a placement behind the camera a failed front try gives up. `behind`
// says which one was found.
template <typename Front, typename Behind>
bool FindFrontOrBehind(bool behindFirst, bool placedBehind, Front tryFront, Behind tryBehind, bool& behind) {
  // A set placedBehind rules out the rear in both branches, since TriesBehindFirst refuses it too.
  // The next placement must therefore be in front until a caller clears the flag.
  if (behindFirst) {
    behind = tryBehind();
    return behind || tryFront();
  }
  behind = false;
  if (tryFront()) return true;
  if (placedBehind || !tryBehind()) return false;
  behind = true;
  return true;
}

bool UsablePlacement(const Vector3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) < kHugeCoordinate &&
         std::fabs(v.y) < kHugeCoordinate && std::fabs(v.z) < kHugeCoordinate;
}

// A value uniform in [-m, m] from one 15-bit draw.
float SpreadWithin(float m) { return -m + float(Random15()) / 32767.0f * 2.0f * m; }

// A zero vector comes back unchanged, so callers can test the result with NearlyZero instead of
// dividing by a zero length.
Vector3 UnitOrZero(const Vector3& v) {
  Vector3 out = v;
  if (v.LengthSq() > 0) out.Normalize(v);
  return out;
}

bool IsMixed(int type) { return type == TrafficTrack::kHeavyLight || type == TrafficTrack::kMediumLight; }

bool IsIndoorLevel() { return gvIsMapOutDoor.value == 0; }

cNodesTraffic* TrafficOfLevel() {
  if (IsIndoorLevel()) return TheNodesTrafficInDoor();
  return TheNodesTraffic();
}

// A placement that came out huge or not a number is refused: logged with
// where it came from, never flown to.
bool CheckPlacement(const Vector3& p, const char* where) {
  if (UsablePlacement(p)) return true;
  LogError("%s", where);
  LogError("newObjective: %f %f %f\n", double(p.x), double(p.y), double(p.z));
  return false;
}

} // namespace

float cAIVehicle::SphereRadius() const { return const_cast<Car*>(ship)->Sphere().GetRadius(); }

// On a mixed track the light ships circle the line at a distance while the others fly on the line
// itself. This test selects the offset, the way the next point is found and the turn speed.
bool cAIVehicle::IsLightOnMixedTrack() const {
  return IsMixed(trafficTrackType) && ship->Traffic().Type == VehicleTraffic::kLight;
}

// Only types that have at least one track on this level become candidates, and each candidate is
// equally likely. A heavy ship with both kinds present gets either with a chance of one half; with
// one kind present it gets that one. With no candidate the type becomes kNoTrackType, which also
// keeps the modulo away from zero.
void cAIVehicle::ChooseTrafficTrackType() {
  cNodesTraffic* traffic = TrafficOfLevel();
  int candidates[3];
  int n = 0;
  auto consider = [&](int type) {
    if (traffic && traffic->GetNumTracksOfType(type) > 0) candidates[n++] = type;
  };
  switch (ship->Traffic().Type) {
  case VehicleTraffic::kHeavy:
    consider(TrafficTrack::kHeavy);
    consider(TrafficTrack::kHeavyLight);
    break;
  case VehicleTraffic::kMedium:
    consider(TrafficTrack::kMedium);
    consider(TrafficTrack::kMediumLight);
    break;
  default:
    consider(TrafficTrack::kHeavyLight);
    consider(TrafficTrack::kMediumLight);
    consider(TrafficTrack::kLight);
    break;
  }
  trafficTrackType = n > 0 ? candidates[Random15() % n] : kNoTrackType;
}

// Both turn parameters grow in proportion to the speed: 5556 gives about 1.333 and 0.0333.
void cAIVehicle::SetTrafficSpeed(float trackSpeed) {
  SetTurnParams(2.0f * trackSpeed * 0.0001199904f, trackSpeed * 0.025f * 0.0002399808f);
}

// A ship holds a count on at most one track. countedTrack remembers which one, because a placement
// has already overwritten trafficTrack by the time this runs; the old count is given back before
// the new one is taken.
void cAIVehicle::CountOnTrack(int track) {
  cNodesTraffic* traffic = TrafficOfLevel();
  if (!traffic) return;
  if (countedTrack >= 0) traffic->DecShipsOnTrack(countedTrack);
  countedTrack = track;
  if (track >= 0) traffic->IncShipsOnTrack(track);
}

void cAIVehicle::ReleaseTrack() {
  if (countedTrack >= 0)
    if (cNodesTraffic* traffic = TheLevelTraffic()) traffic->DecShipsOnTrack(countedTrack);
  countedTrack = -1;
}

// Returns false only when no track type fits and the ship has been forced into FREEZE. When not
// allowed it returns true and changes nothing. Outdoors the ship is placed at once; indoors it is
// registered and waits as STOPPED until CheckReposTrafficInDoor finds it a point.
bool cAIVehicle::EnterTraffic(bool allowed) {
  if (!allowed) return true;
  const bool indoor = state == TRAFFIC_INDOOR;
  if (!indoor) repositionEnabled = true;
  ChooseTrafficTrackType();
  ship->Traffic().SetActive(false);
  ship->SetActive(false);
  firstViewCheckDue = false;
  if (trafficTrackType == kNoTrackType) {
    LogError("ERROR PARAM. %s => FREEZE - Entidad: %s - StateAnt: %d - StateInternAnt: %d: Objetivo din\xe1mico = "
             "NULL.\n",
             indoor ? "FIGHTING_INDOOR" : "TRAFFIC", ship->GetName(), prevState, internalState);
    ForceState(FREEZE);
    return false;
  }
  if (indoor) {
    if (cNodesTrafficInDoor* traffic = TheNodesTrafficInDoor()) {
      traffic->RegisterTrafficShip(this);
      registeredInDoor = true;
    }
    SetInternalState(STOPPED);
    return true;
  }
  firstViewCheckDue = true;
  placedBehind = false;
  Vector3 point;
  // The minimum distances are 0 here, so the first placement may be close to the camera. Later
  // placements use the minimums in reposDistances instead.
  if (PlaceOnTrafficNearCamera(point, 0, reposDistances[0], 0, reposDistances[2], gvMaxDistAroundReposAI.value)) {
    StartTrafficLeg(point, gvRadiusObjectiveTraffic.value, true);
  } else {
    ship->SetActive(false);
    SetInternalState(STOPPED);
  }
  return true;
}

// Draws a new offset for the start of a run along a track. On an unmixed track each axis gets its
// own value within m, the track radius less the ship radius. On a mixed track light ships get a
// point at distance m around the line and the others get the line itself.
bool cAIVehicle::GetRandomPosObjectiveTraffic(Vector3& out, const Vector3& point, int track, int index) {
  cNodesTraffic* traffic = TrafficOfLevel();
  if (!traffic) return false;
  const float m = traffic->GetTrackRadius(track) - ship->GetRadius();
  const bool mixed = IsMixed(trafficTrackType);
  if (!mixed) {
    trackOffset = Vector3{SpreadWithin(m), SpreadWithin(m), SpreadWithin(m)};
    out.Add(point, trackOffset);
  } else if (!IsLightOnMixedTrack()) {
    trackOffset = Vector3{0, 0, 0};
    out = point;
  } else {
    Vector3 prev, next, x, y;
    traffic->GetTrackDirections(prev, next, track, index);
    const Vector3 up{0, 1, 0};
    if (NearlyZero(next)) {
      x.Cross(prev, up);
    } else {
      // Both directions lead away from the track point, so their sum lies in the plane that halves
      // the bend. On a straight stretch they cancel out, and a sideways vector from the cross
      // product with up takes over.
      x.Add(prev, next);
      if (NearlyZero(x)) x.Cross(prev, up);
    }
    // A vertical track is parallel to up and gives a zero cross product. With prev (0,1,0) the
    // fallback makes x (1,0,0) and y (0,0,-1), which still span the plane across the track.
    if (NearlyZero(x)) x = Vector3{1, 0, 0};
    x = UnitOrZero(x);
    y.Cross(prev, x);
    y = UnitOrZero(y);
    const float s = SpreadWithin(m), t = SpreadWithin(m);
    Vector3 side;
    side.Scale(x, s).AddTo(Vector3{}.Scale(y, t));
    // The random pair gives only the direction, and the length is always stretched to m. With m
    // 400, s 30 and t 40, the side vector is 50 long, its unit parts are 0.6 and 0.8, and the
    // offset becomes 240 along x and 320 along y.
    trackOffset.Scale(UnitOrZero(side), m);
    Vector3 trackPoint;
    traffic->GetTrackPoint(trackPoint, track, index);
    out.Add(trackPoint, trackOffset);
    // GetNextPosObjectiveTraffic continues from this position, so it must hold the point the ship
    // is really sent to.
    offsetPosition = out;
  }
  return CheckPlacement(out, mixed ? "GetRandomPosObjectiveTraffic: Traffico Mixto\n"
                                   : "GetRandomPosObjectiveTraffic: Traffico No Mixto\n");
}

// Carries the ship's offset over to the next track point without a new draw. On unmixed tracks the
// stored offset is added again, so the path runs parallel to the track. A light ship on a mixed
// track goes straight on from offsetPosition until it meets the plane that halves the bend at the
// next point.
bool cAIVehicle::GetNextPosObjectiveTraffic(Vector3& out, const Vector3& point, int track, int index) {
  cNodesTraffic* traffic = TrafficOfLevel();
  if (!traffic) return false;
  if (!IsMixed(trafficTrackType)) {
    out.Add(point, trackOffset);
    return true;
  }
  if (!IsLightOnMixedTrack()) {
    out = point;
    return true;
  }
  Vector3 prev, next, n;
  traffic->GetTrackDirections(prev, next, track, index);
  // prev points back along the track and next points onward, so their difference follows the track
  // and is the normal of the halving plane. It vanishes only when the track doubles back on
  // itself.
  n.Sub(prev, next);
  n = UnitOrZero(n);
  // Broken track data stops the ship instead of ending the program.
  if (NearlyZero(n)) {
    LogError("ERROR TRACK: Track: %d Node: %d\n", track, index);
    LogError("TRACK_ERRONEO\n");
    return false;
  }
  auto h = [&](const Vector3& v) {
    Vector3 d;
    return Vector3::Dot(n, d.Sub(v, point));
  };
  const Vector3 start = offsetPosition;
  Vector3 end;
  // prev points backwards, so the negative reach sends the line ahead.
  end.Scale(prev, -kAheadReach).AddTo(start);
  const float hs = h(start), he = h(end);
  // The line must cross the plane, so its two ends need heights of opposite sign; equal heights
  // would also make the division below divide by zero.
  if ((hs < 0) == (he < 0) || hs == he) {
    LogError("ERROR TRACK: Track: %d Node: %d\n", track, index);
    LogError("PROBLEMA_TRACK\n");
    return false;
  }
  Vector3 run;
  // The height falls evenly along the line, so hs / (hs - he) is the share of it before the
  // crossing. On a straight track with the start 5000 before the plane, hs is 5000 and he is
  // -595000; the share is 1/120 of 600000, which is 5000.
  run.Sub(end, start).Scale(run, hs / (hs - he));
  out.Add(start, run);
  offsetPosition = out;
  return true;
}

// Expects trafficTrack and trafficPoint to be set already, as it draws the offset, the track speed
// and the ship count from them. If no usable objective comes out, the ship is parked.
void cAIVehicle::StartTrafficLeg(const Vector3& trackPoint, float radius, bool setActive) {
  cNodesTraffic* traffic = TrafficOfLevel();
  Vector3 objectivePoint;
  if (!traffic || !GetRandomPosObjectiveTraffic(objectivePoint, trackPoint, trafficTrack, trafficPoint)) {
    StopTraffic();
    return;
  }
  VehicleTraffic& lane = ship->Traffic();
  if (setActive) lane.SetActive(true);
  if (IsLightOnMixedTrack()) {
    SetTrafficSpeed(gvVelTrafficLightRotAI.value);
  } else if (const TrafficTrack* info = traffic->GetTrackInfo(trafficTrack)) {
    lane.Speed = info->speed;
    SetTrafficSpeed(info->speed);
  }
  lane.Begin = ship->GetPosition();
  lane.End = objectivePoint;
  CountOnTrack(trafficTrack);
  VehicleRequest q;
  q.point = objectivePoint;
  q.radius = radius;
  q.gain = turnGain;
  q.step = turnStep;
  SetInternalState(FINISHING_LINE_DIRECT, q);
}

void cAIVehicle::StopTraffic() {
  ReleaseTrack();
  SetInternalState(STOPPED);
  ship->SetActive(false);
}

// Finds a free spot on a track near the camera, moves the ship there and returns in out the track
// point to fly to, not the ship's position. Nothing about the ship's place changes until the spot
// has passed the checks, but the track type is drawn again even when the search fails.
bool cAIVehicle::PlaceOnTrafficNearCamera(Vector3& out, float minIn, float maxIn, float minOut, float maxOut,
                                          float around) {
  cNodesTraffic* traffic = TheNodesTraffic();
  PlayerCameraView view;
  if (!traffic || !g_World || !GetPlayerCameraView(view)) return false;
  const bool behindFirst = TriesBehindFirst(view, placedBehind);
  ChooseTrafficTrackType();
  Vector3 back;
  back.Negate(view.forward);
  Vector3 found;
  int track = -1, point = -1;
  auto tryFront = [&] {
    return traffic->GetRandomPointAhead(found, trafficTrackType, view.position, minIn, maxIn, around, view.forward,
                                        view.cone, track, point);
  };
  auto tryBehind = [&] {
    // The rear search uses the reversed direction and the angle left over from pi, so it covers
    // exactly what the view cone does not. A cone of 0.6 leaves about 2.54 radians.
    return traffic->GetRandomPointAhead(found, trafficTrackType, view.position, minOut, maxOut, around, back,
                                        float(M_PI) - view.cone, track, point);
  };
  bool behind;
  if (!FindFrontOrBehind(behindFirst, placedBehind, tryFront, tryBehind, behind)) return false;
  if (!CheckPlacement(found, "PlaceOnTrafficNearCamera\n")) return false;
  // The spot is refused if a sphere of three times the ship's radius hits something there.
  if (g_World->TestSphere(ship, kPlacementMask, found, 3.0f * SphereRadius(), nullptr, true, nullptr)) return false;
  control->ClearLastPos();
  placedBehind = behind;
  if (cAIVehicleGroup* group = Group()) group->MarkRepos();
  // Found indices are kept in locals until here, so a refused spot leaves the ship's current track
  // and point as they were.
  trafficTrack = track;
  trafficPoint = point;
  ship->SetActive(false);
  ship->SetActive(true);
  ship->SetPos(found);
  ship->StartAppearEffect();
  traffic->GetTrackPoint(out, track, point);
  Vector3 look;
  // The vector runs from the target back to the ship; ReposTrafficInDoorPoint uses the same order,
  // so the two must stay alike.
  ship->SetAng(DirToAngles(look.Sub(found, out)));
  control->ClearControls();
  ship->SetVel(Vector3{0, 0, 0});
  return true;
}

// A failed reposition parks the ship until a later check finds a place.
void cAIVehicle::ReposOnTrafficFromCamera(const char* where) {
  // In reposDistances the even entries are maximums and the odd ones minimums: 0 and 1 apply in
  // view, 2 and 3 out of view.
  cAIVehicleGroup* group = Group();
  Vector3 point;
  if ((group && !group->CanRepos()) ||
      !PlaceOnTrafficNearCamera(point, reposDistances[1], reposDistances[0], reposDistances[3], reposDistances[2],
                                gvMaxDistAroundReposAI.value)) {
    placedBehind = false;
    ship->SetActive(false);
    if (internalState != STOPPED) SetInternalState(STOPPED);
    return;
  }
  if (!CheckPlacement(point, where)) return;
  StartTrafficLeg(point, gvRadiusObjectiveTraffic.value, internalState == STOPPED);
}

// A stopped ship asks for a new place at every check, while a flying one is first measured against
// the camera. Other internal states are left alone.
void cAIVehicle::CheckReposStateTraffic() {
  if (!repositionEnabled) return;
  if (internalState == STOPPED) {
    cAIVehicleGroup* group = Group();
    // ReposOnTrafficFromCamera asks the group as well, but a refusal there clears placedBehind.
    // Asking first keeps the flag while the ship merely waits its turn.
    if (group && !group->CanRepos()) return;
    ReposOnTrafficFromCamera("CheckReposStateTraffic (STOPPED)\n");
    return;
  }
  if (internalState != FINISHING_LINE_DIRECT) return;
  PlayerCameraView view;
  if (!GetPlayerCameraView(view)) return;
  const bool slow = view.followedSpeed >= 0 && view.followedSpeed < gvVelReposStopAI.value;
  reposDistances[0] = slow ? gvMaxDistReposStopAI.value : gvMaxDistReposAI.value;
  reposDistances[1] = slow ? gvMinDistReposStopAI.value : gvMinDistReposAI.value;
  reposDistances[2] = gvMaxDistReposNotVisAI.value;
  reposDistances[3] = gvMinDistReposNotVisAI.value;
  Vector3 d;
  d.Sub(ship->GetPosition(), view.position);
  const float distance = d.Length();
  // Rounding can push the quotient just past 1, where acos gives not a number, hence the clamp. A
  // ship exactly at the camera counts as straight ahead and so as seen.
  const float cosine = distance > 0 ? std::clamp(Vector3::Dot(view.forward, d) / distance, -1.0f, 1.0f) : 1.0f;
  const bool seen = std::acos(cosine) <= view.cone;
  bool repos;
  // Until its first reposition after entering traffic, the ship is judged by the in-view maximum
  // even when it is outside the cone.
  if (seen || firstViewCheckDue) {
    repos = distance > reposDistances[0];
    if (repos) firstViewCheckDue = false;
  } else {
    // Out of view, the shorter limit counts only for a ship whose sector is not in view. With
    // limits of 8000 and 20000, a ship at 10000 stays if its sector is in view and moves if not;
    // at 21000 it moves either way.
    repos = distance > reposDistances[2] || (distance > reposDistances[3] && !InViewSector());
  }
  if (!repos) return;
  placedBehind = false;
  // The count must go back before the attempt, since a failed reposition sets STOPPED directly and
  // does not release the track.
  ReleaseTrack();
  ReposOnTrafficFromCamera("CheckReposStateTraffic (FINISHING_LINE_DIRECT)\n");
}

// The leg to the next point of the track; false at the end of an open
// track.
bool cAIVehicle::FlyToNextTrackPoint(bool indoor) {
  cNodesTraffic* traffic = TrafficOfLevel();
  Vector3 next, objectivePoint;
  int nextTrack, nextPoint;
  if (!traffic || !traffic->GetNextPoint(next, trafficTrack, trafficPoint, nextTrack, nextPoint)) return false;
  if (!GetNextPosObjectiveTraffic(objectivePoint, next, nextTrack, nextPoint) ||
      !CheckPlacement(objectivePoint, indoor ? "OnEventTrafficInDoor\n" : "OnEventTraffic\n")) {
    // True here means the event has been dealt with, not that a leg began; the callers treat false
    // as the end of the track.
    StopTraffic();
    return true;
  }
  trafficTrack = nextTrack;
  trafficPoint = nextPoint;
  // The new lane segment begins at the old target, not at the ship, which may still be anywhere
  // within the arrival radius.
  ship->Traffic().Begin = targetPoint;
  ship->Traffic().End = objectivePoint;
  VehicleRequest q;
  q.point = objectivePoint;
  q.radius = indoor ? gvRadiusObjectiveTrafficInDoor.value : gvRadiusObjectiveTraffic.value;
  q.gain = turnGain;
  q.step = turnStep;
  SetInternalState(FINISHING_LINE_DIRECT, q);
  return true;
}

bool cAIVehicle::OnEventTraffic(int event) {
  if (state == TRAFFIC_INDOOR) return OnEventTrafficInDoor(event);
  if (event != ObjectiveReached) return false;
  if (!FlyToNextTrackPoint(false)) StopTraffic();
  return true;
}

bool cAIVehicle::OnEventTrafficInDoor(int event) {
  if (event != ObjectiveReached) return false;
  if (FlyToNextTrackPoint(true)) return true;
  // At the end of an open track the ship flies on to its steer point.
  const Vector3& steer = control->GetSteerPoint();
  const Vector3& p = ship->GetPosition();
  const float dx = steer.x - p.x, dz = steer.z - p.z;
  // Height is ignored. With dx 600 and dz 800 the sum is exactly 1e6 and the ship parks; farther
  // out it keeps flying, and a later ObjectiveReached repeats the test.
  if (dx * dx + dz * dz <= kEndOfTrackReach2) StopTraffic();
  return true;
}

// The indoor counterpart of PlaceOnTrafficNearCamera: the caller supplies the spot, there is no
// appear effect and the group is neither asked nor marked. The leg is started here as well.
bool cAIVehicle::ReposTrafficInDoorPoint(int type, const Vector3& position, int track, int point) {
  cNodesTrafficInDoor* traffic = TheNodesTrafficInDoor();
  if (!traffic || !g_World) return false;
  trafficTrackType = type;
  if (!CheckPlacement(position, "ReposTrafficInDoorPoint\n")) return false;
  if (g_World->TestSphere(ship, kInDoorPlacementMask, position, 3.0f * SphereRadius(), nullptr, true, nullptr))
    return false;
  control->ClearLastPos();
  trafficTrack = track;
  trafficPoint = point;
  ship->SetActive(false);
  ship->SetActive(true);
  ship->SetPos(position);
  Vector3 trackPoint, look;
  if (!traffic->GetTrackPoint(trackPoint, track, point) || !CheckPlacement(trackPoint, "ReposTrafficInDoorPoint\n"))
    return false;
  ship->SetAng(DirToAngles(look.Sub(position, trackPoint)));
  control->ClearControls();
  ship->SetVel(Vector3{0, 0, 0});
  StartTrafficLeg(trackPoint, gvRadiusObjectiveTrafficInDoor.value, false);
  // Marks a newly placed ship that has not yet been in view, so that waitingTime alone cannot park
  // it.
  waitingHold = 2;
  return true;
}

bool cAIVehicle::StartTrafficInDoor(int track) {
  cNodesTrafficInDoor* traffic = TheNodesTrafficInDoor();
  Vector3 first;
  if (!traffic || !traffic->GetTrackPoint(first, track, 0)) return false;
  // The ship is put on point 0 and sent towards point 1.
  return ReposTrafficInDoorPoint(trafficTrackType, first, track, 1);
}

void cAIVehicle::CheckReposTrafficInDoor() {
  cNodesTrafficInDoor* traffic = TheNodesTrafficInDoor();
  if (!traffic) return;
  if (internalState == STOPPED) {
    int type, track, point;
    Vector3 position;
    if (traffic->PickReposPoint(this, type, position, track, point))
      ReposTrafficInDoorPoint(type, position, track, point);
    return;
  }
  if (internalState != FINISHING_LINE_DIRECT) return;
  const bool inView = InViewSector();
  // waitingHold is 2 after a placement, 1 once the ship has been in view and 0 when it may be
  // parked. A new ship drops from 2 to 0 only when its track is in no visible sector, while a ship
  // in state 1 drops as soon as it is out of view. In state 0 it returns to 1 if it comes into
  // view, or parks once waitingTime exceeds 1.
  switch (waitingHold) {
  case 0:
    if (inView) waitingHold = 1;
    else if (waitingTime > 1.0f) StopTraffic();
    break;
  case 1:
    if (!inView) waitingHold = 0;
    break;
  default:
    if (inView) waitingHold = 1;
    else if (!traffic->IsTrackInVisibleSector(trafficTrack, trafficTrackType)) waitingHold = 0;
    break;
  }
}

// More than a test: it refreshes the reposDistances that ReposNearCamera searches with and clears
// placedBehind when a move is due. Without a camera view it returns false, with the distances
// already updated.
bool cAIVehicle::NeedsReposition() {
  reposDistances[0] = gvMaxDistReposAI.value;
  reposDistances[1] = gvMinDistReposAI.value;
  reposDistances[2] = gvMaxDistReposNotVisAI.value;
  reposDistances[3] = gvMinDistReposNotVisAI.value;
  PlayerCameraView view;
  if (!GetPlayerCameraView(view)) return false;
  Vector3 d;
  d.Sub(ship->GetPosition(), view.position);
  const float distance = d.Length();
  const float cosine = distance > 0 ? std::clamp(Vector3::Dot(view.forward, d) / distance, -1.0f, 1.0f) : 1.0f;
  const bool seen = std::acos(cosine) <= view.cone;
  const bool repos = seen ? distance > reposDistances[0]
                          : distance > reposDistances[2] || (distance > reposDistances[3] && !InViewSector());
  if (repos) placedBehind = false;
  return repos;
}

// Places the ship at a path graph point instead of a track point and forces it into IN_ROUTE. A
// caller that wants another order must apply it afterwards. On failure the ship stays where it is,
// and parking it is left to the caller.
bool cAIVehicle::ReposNearCamera() {
  cAIVehicleGroup* group = Group();
  CNodesWorld* graph = TheNodesWorld();
  PlayerCameraView view;
  if ((group && !group->CanRepos()) || !graph || !g_World || !GetPlayerCameraView(view)) return false;
  const bool behindFirst = TriesBehindFirst(view, placedBehind);
  Vector3 back, found;
  back.Negate(view.forward);
  auto tryFront = [&] {
    return graph->GetPointVisInCone(found, view.position, reposDistances[1], reposDistances[0], 0, view.forward,
                                    view.cone);
  };
  auto tryBehind = [&] {
    return graph->GetPointVisInCone(found, view.position, reposDistances[3], reposDistances[2], 0, back,
                                    float(M_PI) - view.cone);
  };
  bool behind;
  if (!FindFrontOrBehind(behindFirst, placedBehind, tryFront, tryBehind, behind)) return false;
  if (!CheckPlacement(found, "ReposNearCamera\n")) return false;
  // The clearance is five ship radii here, against three on the tracks.
  if (g_World->TestSphere(ship, kPlacementMask, found, 5.0f * SphereRadius(), nullptr, true, nullptr)) return false;
  control->ClearLastPos();
  placedBehind = behind;
  if (group) group->MarkRepos();
  ship->SetActive(false);
  ship->SetActive(true);
  ship->SetPos(found);
  ship->StartAppearEffect();
  Vector3 look;
  ship->SetAng(DirToAngles(look.Sub(found, view.position)));
  control->ClearControls();
  ship->SetVel(Vector3{0, 0, 0});
  VehicleRequest q;
  q.repos = true;
  q.gain = turnGain;
  q.step = turnStep;
  ForceState(IN_ROUTE, q);
  return true;
}

void cAIVehicle::CheckReposInRoute() {
  if (!repositionEnabled) return;
  if (internalState == FINISHING_LINE_LIFE || internalState == FOLLOW_THE_PATH) {
    // The call order matters, because the search uses the distances that NeedsReposition has just
    // set. If no place is found the ship is parked, and the STOPPED branch tries again at later
    // checks.
    if (NeedsReposition() && !ReposNearCamera()) {
      ship->SetActive(false);
      SetInternalState(STOPPED);
    }
  } else if (internalState == STOPPED) {
    ReposNearCamera();
  }
}

void cAIVehicle::CheckReposFreeze() {
  // Indoors a ship lost outside every sector (made there, or pushed through
  // a wall) sees no point of the path graph to fly back to: however near the
  // camera, it is put back on the graph at once and takes up the order it
  // had, or a newer one that came while it was lost.
  const bool outside = state == FREEZE_LOST && OutsideTheSectors();
  // NeedsReposition stands first so that it runs even for a ship outside the sectors, which needs
  // fresh distances for the search below.
  if (!NeedsReposition() && !outside) return;
  // ReposNearCamera has just forced IN_ROUTE, so the order is applied after it. A frozen ship that
  // had only drifted too far gets no order back and stays in IN_ROUTE.
  if (ReposNearCamera() && outside) ApplyStateRecord(pending.state != STATE_NONE ? pending : saved);
}
