/*
 * Shows a ship of the world inside a menu rectangle by borrowing the live entity for the length of
 * one draw. GetSetVar stores the target name, the camera distance and view angle, and the grid
 * settings; Draw clears the rectangle, makes it the viewport and hands over to RenderShip.
 * RenderShip looks the target up by name on each draw, so no pointer to the ship outlives the
 * frame. It swaps the active camera and the ship's angles and render effect, and puts them back
 * before it returns.
 */
#include "game/menu/FlightHud/HangarShipScorer.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/world/EngCamera.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudAttrs.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScorerKinds.h"
#include "game/world/World.h"

#include <cmath>
#include <strings.h>

namespace {
constexpr float kTurnRate = 0.29670596f; // 17 degrees a second
constexpr float kFullTurn = 6.2831855f;
} // namespace

HangarShipScorer::HangarShipScorer() : camera_(new CEngCamera) {}

HangarShipScorer::~HangarShipScorer() {
  // The active camera is shared, so it must not go on pointing at the camera deleted below.
  if (GetActiveCamera() == camera_) SetActiveCamera(nullptr);
  delete camera_;
  delete grid_;
}

int HangarShipScorer::GetSetVar(const char* varName, bool set, const char** txt, double* number, int* integer) {
  using namespace scorer_var;
  if (!strcasecmp(varName, "GridSpriteIndex")) {
    const int answer = Int(gridFrame_, set, integer);
    if (!set || !answer) return answer;
    // Without a File there is nothing to make the grid from.
    if (file.IsNull() || !*file.Str()) {
      LogError("ERROR: HangarShip '%s': GridSpriteIndex before its File\n", name.Str());
      return answer;
    }
    // The sheet name is read at this moment, so a File set later does not reach the grid until
    // GridSpriteIndex is written again.
    delete grid_;
    grid_ = new CSprite2D(file.Str(), nullptr, 0x60);
    return answer;
  }
  if (const int shift = ColourShift(varName, "GridColor"); shift >= 0) return ColourByte(gridColour_, shift, set, integer);
  if (!strcasecmp(varName, "TargetName")) {
    const int answer = Text(target_, set, txt);
    if (set && answer) targetChanged_ = true;
    return answer;
  }
  if (!strcasecmp(varName, "CamDist")) return Number(camDist_, set, number);
  if (!strcasecmp(varName, "CamFov")) return Number(camFov_, set, number);
  return SpriteScorer::GetSetVar(varName, set, txt, number, integer);
}

void HangarShipScorer::Draw(int player) {
  // A null target leaves the rectangle untouched; a name that finds no ship still gets it cleared.
  if (target_.IsNull()) return;
  HudOut().ClearRect(x, y, w, h);
  HudOut().SetViewport(x, y, w, h);
  RenderShip(player);
  HudOut().ResetViewport();
}

void HangarShipScorer::RenderShip(int player) {
  Entity* entity = g_World && *target_.Str() ? g_World->FindEntity(target_.Str()) : nullptr;
  if (!entity || !entity->IsType("Car")) return;
  CEngCamera* active = GetActiveCamera();
  if (!active) return;
  Car* ship = static_cast<Car*>(entity);
  // The copy comes first, since it would overwrite the settings made below.
  camera_->CopyFrom(*active);
  camera_->SetTargetMode(true);
  // An empty rectangle keeps the square view.
  camera_->aspect = h > 0 && w > 0 ? w / h : 1;
  Vector3 centre;
  ship->GetCenterPos(centre);
  camera_->position.Set(centre.x, centre.y, centre.z - camDist_);
  camera_->target = centre;
  camera_->fov = camFov_ * static_cast<float>(M_PI) / 180;
  SetActiveCamera(camera_);
  Scorer* scorer = GetScorer(player);
  // A new target is first drawn at angle 0; its turn starts with the following draw.
  if (targetChanged_) {
    targetChanged_ = false;
    turn.Set(0, 0, 0);
  } else {
    turn.y += (scorer ? scorer->dt : 0) * kTurnRate;
    // At 17 degrees a second a full turn takes about 21 seconds.
    if (turn.y >= kFullTurn) turn.y -= kFullTurn;
  }
  if (grid_) {
    grid_->Color = gridColour_;
    HudOut().DrawFrame(grid_, gridFrame_, x, y);
  }
  // A ship without a model has nothing to show.
  if (ship->GetModel()->HasModel()) {
    // The ship is still in use by the world, so its own angles and effect are kept for restoring.
    Vector3 saved;
    ship->GetAng(saved);
    const int savedEffect = ship->GetModel()->GetRenderEffect();
    ship->SetAng(turn);
    ship->SetRenderEffect(4);
    ship->ShowPilot(true);
    ship->RenderModel();
    ship->SetAng(saved);
    ship->SetRenderEffect(savedEffect);
  }
  SetActiveCamera(active);
}

namespace {
const ScorerKind g_hangarShipKind("HangarShip", MakeScorerItem<HangarShipScorer>);
} // namespace
