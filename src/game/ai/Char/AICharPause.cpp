// Characters the player cannot see: an agent far from the camera pauses
// (its control and button stay idle), and an unseen wanderer may be put
// back at a reposition point in front of the camera.
#include "game/ai/Char/AIChar.h"
#include "game/ai/Char/AICharControl.h"
#include "game/ai/Char/AICharGroup.h"
#include "game/ai/CameraSectors.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

#include <cmath>

namespace {

// A character without a loaded model counts as not drawn.
bool CharModelDrawn(WalkChar* c) {
  CEngModel* model = c->GetModel();
  return model && model->HasModel() && model->IsVisible();
}

// Without a world all heights share floor 0, so the floor tests below then pass.
int FloorOfHeight(float y) { return g_World ? g_World->Floors().GetFloor(y) : 0; }

float PauseDistance(const Vector3& a, const Vector3& b) { return std::sqrt(graphgeom::SquaredDistance(a, b)); }

} // namespace

// Switching the check off must also wake a paused agent, because CheckPause then returns before it
// could do so.
void cAIChar::SetPauseCheck(bool on) {
  pauseCheck = on;
  if (!on && paused) SetPaused(false);
}

// Each expiry settles the pause afresh: a drawn character or a missing camera wakes the agent,
// then comes the patrol exception, then the distance bands.
void cAIChar::CheckPause() {
  if (!pauseCheck) return;
  pauseCountdown.Step(dt);
  while (pauseCountdown.Expired(nullptr)) {
    if (CharModelDrawn(character)) {
      SetPaused(false);
      continue;
    }
    Vector3 camera;
    if (!PlayerCameraPosition(camera)) {
      SetPaused(false);
      continue;
    }
    const Vector3 p = character->GetPosition();
    const bool sameFloor = FloorOfHeight(camera.y) == FloorOfHeight(p.y);
    // A patroller is judged by its zone, not by where it stands: with a patrol radius of 500 and a
    // margin of 1000, a camera on its floor less than 1500 from the centre keeps it awake.
    if (state == PATROL_ZONE_CHAR && sameFloor &&
        PauseDistance(camera, patrolCentre) < gvDistRadPauseCharAI.value + patrolRadius) {
      SetPaused(false);
      continue;
    }
    // From the maximum on it pauses regardless of view. Between the limits only the view sector
    // counts. At the minimum or nearer it pauses only if it is both on another floor and outside
    // the sector.
    const float d = PauseDistance(p, camera);
    if (d >= gvDistMaxCheckPauseAI.value)
      SetPaused(true);
    else if (d > gvDistMinCheckPauseAI.value)
      SetPaused(!InViewSector());
    else
      SetPaused(!sameFloor && !InViewSector());
  }
}

// Update calls this before the pause test, so a paused agent can still be moved.
void cAIChar::CheckReposition() {
  if (!repositionEnabled) return;
  reposCountdown.Step(dt);
  while (reposCountdown.Expired(nullptr)) {
    if (!CanReposition(state) || CharModelDrawn(character)) continue;
    Vector3 camera;
    if (!PlayerCameraPosition(camera)) continue;
    const Vector3 p = character->GetPosition();
    const bool seen = FloorOfHeight(camera.y) == FloorOfHeight(p.y) || InViewSector();
    // Within the maximum, sharing the camera's floor or being in its view sector is enough to
    // stay. Beyond it the character is moved either way.
    if (PauseDistance(p, camera) < gvDistMaxCheckReposAI.value && seen) continue;
    Reposition(gvDistMinCheckReposAI.value, gvDistMaxCheckReposAI.value, true);
  }
}

bool cAIChar::Reposition(float minDist, float maxDist, bool strict) {
  cAICharGroup* group = TheCharGroup();
  Vector3 point;
  // Failure leaves the character untouched, since nothing is changed before a point is granted.
  if (!group || !group->GetReposPoint(point, character, minDist, maxDist, strict)) return false;
  control->ClearLastCheckPos();
  repositioningNow = true;
  character->SetPos(point);
  Vector3 camera;
  if (PlayerCameraPosition(camera)) {
    Vector3 away;
    away.Sub(point, camera);
    // The direction runs from the camera to the point, so the character faces away from the
    // camera. Only the yaw is kept, which leaves it upright.
    const Vector3 angles = DirToAngles(away);
    character->SetAng(Vector3{0, angles.y, 0});
  }
  control->ClearInput();
  character->SetVel(Vector3{0, 0, 0});
  Vector3 floor;
  // The point may hang above the ground, so the character is set FloorDist above the floor found
  // below it. If none is found it stays at the point itself.
  if (CNodesWorld2D::FloorBelow(point, floor))
    character->SetPos(Vector3{floor.x, floor.y + character->FloorDist, floor.z});
  if (!character->IsActive()) character->SetActive(true);
  ResumeAfterReposition();
  // A hook that returns true takes over: the patrol centre is then kept and the state is not
  // restarted here.
  if (!CharRepositionHook || !CharRepositionHook(character)) {
    patrolCentre = character->GetPosition();
    RestartState();
  }
  repositioningNow = false;
  return true;
}

// The partner stays behind at the old place, so a conversation is ended before the walk goes on.
void cAIChar::ResumeAfterReposition() {
  if ((state == IN_ROUTE_CHAR || state == PATROL_ZONE_CHAR) && controlState == TALK_TO_CHAR) EndTalk();
}
