// The cloud layer seen from inside: while a player's camera flies near the
// atmosphere limit, its view is tinted by a gradient whose corners take the
// cloud colour at the heights of a plane turned with the camera.
#include "game/engine3d/screen/Sprite2D.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/Cam.h"
#include "game/menu/Scorer.h"
#include "game/menu/ScreenEffects.h"
#include "game/world/World.h"

#include <cmath>

GVarFloat gvCameraCloudDistance("CameraCloudDistance", 0, 4000.0f, "Distance over which the cloud colour fades out");
GVarFloat gvCameraCloudPlaneSize("CameraCloudPlaneSize", 0, 1000.0f, "Half size of the cloud plane around the camera");
GVarFloat gvCameraCloudThickness("CameraCloudThickness", 0, 500.0f, "Half thickness of the cloud layer");
GVarInt gvCameraCloudAlpha("CameraCloudAlpha", 0, 240, "Cloud alpha inside the layer");
GVarInt gvCameraCloudRed("CameraCloudRed", 0, 255, "Cloud colour red");
GVarInt gvCameraCloudGreen("CameraCloudGreen", 0, 255, "Cloud colour green");
GVarInt gvCameraCloudBlue("CameraCloudBlue", 0, 255, "Cloud colour blue");

// Full alpha inside the layer, then a straight fall to 0 across the fade distance. With the
// default values, a point 2500 above the limit is 2000 outside the layer, half the fade distance,
// and gets 120.
int CameraCloudAlphaAt(float height) {
  const float d = std::fabs(height - gvAtmosphereLimit) - gvCameraCloudThickness;
  if (d < 0) return gvCameraCloudAlpha;
  if (d > gvCameraCloudDistance) return 0;
  return static_cast<int>((1 - d / gvCameraCloudDistance) * gvCameraCloudAlpha);
}

void DrawCameraClouds(int player) {
  if (!g_World) return;
  Entity* e = g_World->FindEntity(g_World->GetCamName(player));
  CSprite2D* white = ScorerWhiteSprite();
  // The entity was found by name and could be of another type, so the type is checked before the
  // cast.
  if (!e || !e->IsType("Cam") || !white) return;
  const CEngCamera& camera = static_cast<Cam*>(e)->EngineCamera();
  const float y = camera.position.y;
  // Skips heights where no corner could pick up colour. A corner lies about 1.414 half sizes from
  // the camera, which the factor 1.5 covers; the defaults give a limit of 6250.
  if (std::fabs(y - gvAtmosphereLimit) >
      (gvCameraCloudPlaneSize + gvCameraCloudThickness) * 1.5f + gvCameraCloudDistance)
    return;
  const float p = gvCameraCloudPlaneSize;
  // The order must match kCorners, since each offset colours the screen corner of the same index.
  const Vector3 offsets[4] = {{p, p, 0}, {-p, p, 0}, {-p, -p, 0}, {p, -p, 0}};
  const unsigned rgb = (static_cast<unsigned>(gvCameraCloudRed.value & 0xFF) << 16) |
                       (static_cast<unsigned>(gvCameraCloudGreen.value & 0xFF) << 8) |
                       static_cast<unsigned>(gvCameraCloudBlue.value & 0xFF);
  D3DCOLOR colours[4];
  for (int i = 0; i < 4; ++i) {
    Vector3 turned;
    rotate_euler(turned, offsets[i], camera.angles);
    // Only the turned corner's height counts, so a rolled camera tilts the gradient.
    colours[i] = (static_cast<unsigned>(CameraCloudAlphaAt(y + turned.y) & 0xFF) << 24) | rgb;
  }
  static constexpr float kCorners[8] = {0, 0, 640, 0, 640, 480, 0, 480};
  static constexpr float kTexCoords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  // The sprite may still carry another user's placement, so it is reset before the full 640 by 480
  // screen is covered.
  white->PosX = white->PosY = 0;
  white->PivotX = white->PivotY = 0;
  white->ScaleX = white->ScaleY = 1;
  white->DrawPrimitive(kCorners, kTexCoords, colours, 4, D3DPT_TRIANGLEFAN);
}

// Read-only variables keep their values.
void ResetCameraClouds() {
  for (GVarFloat* v : {&gvCameraCloudDistance, &gvCameraCloudPlaneSize, &gvCameraCloudThickness})
    if (!v->IsReadOnly()) v->value = v->def;
  for (GVarInt* v : {&gvCameraCloudAlpha, &gvCameraCloudRed, &gvCameraCloudGreen, &gvCameraCloudBlue})
    if (!v->IsReadOnly()) v->value = v->def;
}
