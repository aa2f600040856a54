/*
 * Finds player 0's camera by name in the world and answers visibility and view questions from it.
 * A missing world, name or camera makes the position and view queries return false, while the
 * visibility test falls back to true, so that doubt counts as seen.
 */
#include "game/ai/CameraSectors.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Obj.h"
#include "game/world/World.h"

bool PlayerCameraPosition(Vector3& position) {
  if (!g_World) return false;
  const char* name = g_World->GetCamName(0);
  Cam* cam = dynamic_cast<Cam*>(name && name[0] ? g_World->FindEntity(name) : nullptr);
  if (!cam) return false;
  cam->GetCamPos(position);
  return true;
}

bool SeenFromPlayerCamera(int sector, const Vector3& position) {
  Vector3 camPos;
  // The camera position is fetched in the condition itself, after the sector check, and is valid
  // from here on.
  if (sector < 0 || !PlayerCameraPosition(camPos)) return true;
  const int cameraSector = GetCameraSector();
  const int camPosSector = GetWorldSector(camPos);
  if (cameraSector < 0 || camPosSector < 0 || sector == cameraSector || sector == camPosSector) return true;
  const int reached = WorldSectorTrace(sector, &position, &camPos, true);
  return reached == cameraSector || reached == camPosSector;
}

bool GetPlayerCameraView(PlayerCameraView& view) {
  if (!g_World) return false;
  const char* name = g_World->GetCamName(0);
  Cam* cam = dynamic_cast<Cam*>(name && name[0] ? g_World->FindEntity(name) : nullptr);
  if (!cam) return false;
  cam->GetCamPos(view.position);
  CEngCamera& engineCamera = cam->EngineCamera();
  rotate_euler(view.forward, Vector3{0, 0, 1}, engineCamera.angles);
  // A zero vector has no direction and is left as it is, since normalising would divide by zero.
  if (view.forward.LengthSq() > 0) view.forward.Normalize(view.forward);
  view.cone = 0.75f * engineCamera.fov;
  // A negative speed marks a camera that follows nothing, which keeps it apart from a followed
  // entity standing still at 0.
  view.followedSpeed = -1;
  if (auto* follow = dynamic_cast<FCam*>(cam))
    if (Obj* target = follow->GetTarget()) {
      Vector3 v;
      target->GetVel(v);
      view.followedSpeed = v.Length();
    }
  return true;
}
