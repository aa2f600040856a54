// The character agent's frame: the deferred request, the time in state and
// the control. Pauses off screen, random stops, conversations and the
// action button join it with the character kinds.
#include "game/ai/AIChar.h"
#include "game/ai/AICharControl.h"
#include "game/ai/AICharGroup.h"
#include "game/ai/CameraSectors.h"
#include "game/entities/WalkChar.h"

void cAIChar::Update(float step) {
  if (pending.state != NO_PENDING_CHAR && GateOpen()) {
    const AICharStateRecord request = pending;
    ApplyStateRecord(request);
  }
  dt = step;
  routeTime += step;
  if (state == STATIC_CHAR || paused) return;
  cAIAgent::Update(step);
  if (!CheckObjective()) return;
  control->Update(step);
}

void cAIChar::UpdateTime(float step) { cAI::UpdateTime(step); }

bool cAIChar::Reposition(float minDist, float maxDist, bool strict) {
  cAICharGroup* group = TheCharGroup();
  Vector3 point;
  if (!group || !group->GetReposPoint(point, character, minDist, maxDist, strict)) return false;
  control->ClearLastCheckPos();
  repositioningNow = true;
  character->SetPos(point);
  Vector3 camera;
  if (PlayerCameraPosition(camera)) {
    Vector3 away;
    away.Sub(point, camera);
    const Vector3 angles = DirToAngles(away);
    character->SetAng(Vector3{0, angles.y, 0});
  }
  control->ClearInput();
  character->SetVel(Vector3{0, 0, 0});
  if (!character->IsActive()) character->SetActive(true);
  if (!CharRepositionHook || !CharRepositionHook(character)) {
    patrolCentre = point;
    RestartState();
  }
  repositioningNow = false;
  return true;
}
