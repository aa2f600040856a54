#include "game/logic/Chars/KindSteps.h"

#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/world/World.h"

const char* BodyActionOf(WalkChar* character) {
  cActCtrl* ctrl = character->GetActCtrl();
  return ctrl ? ctrl->GetChannelAction(0) : "";
}

bool BodyActionStartsWith(WalkChar* character, const char* prefix) {
  return TextStartsWith(BodyActionOf(character), prefix);
}

namespace {

// The edit camera last found, and in which world.
struct EditCameraFound {
  EntityLink camera{this};
  const World* world = nullptr;
};

EditCameraFound& LastEditCamera() {
  static EditCameraFound found;
  return found;
}

} // namespace

// Asked by the platform characters at every step. Names never change, so
// while the camera found last lives it is still the entity of that name:
// only its absence is asked of the world again.
Entity* FindEditCamera() {
  if (!g_World) return nullptr;
  EditCameraFound& found = LastEditCamera();
  if (found.world == g_World && found.camera.Get()) return found.camera.Get();
  found.camera.Set(g_World->FindEntity("EditCamera"));
  found.world = g_World;
  return found.camera.Get();
}

Entity* FindEditPlatform() { return g_World ? g_World->FindEntity("DM_Door_EditShip_00") : nullptr; }

void LogNoEditPlatform(const char* asker) {
  LogError("ERROR: '%s': platform && \"La plataforma no existe\": no entity 'DM_Door_EditShip_00'\n", asker);
}

void PlayForcedWithLoop(WalkChar* character, const char* action, const char* loop) {
  cActCtrl* ctrl = character->GetActCtrl();
  if (!ctrl) return;
  ctrl->SetAction(action, true, 1.0f);
  ctrl->SetDefLoop(loop, true);
}

Vector3 AnglesOf(Entity* entity) {
  Vector3 angles{0, 0, 0};
  if (entity->IsType("Obj")) static_cast<Obj*>(entity)->GetAng(angles);
  return angles;
}

Vector3 TurnedBy(Entity* entity, Vector3 forward) {
  const Vector3 angles = AnglesOf(entity);
  return RotatePitchYaw(forward, angles.x, angles.y);
}

void OrderGoTo(WalkChar* character, const Vector3& point, const Vector3& direction, double radius, double speed) {
  cAIChar* ai = character->GetCharAI();
  if (!ai) return;
  ai->SetState(GO_TO_CHAR, point.x, point.y, point.z, direction.x, direction.y, direction.z, radius, speed);
}
