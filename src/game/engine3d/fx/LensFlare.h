#pragma once
#include "game/engine3d/collision/Suelo.h"
#include "game/global/Maths3D.h"

#include <cstdint>

class GVarInt;

// Lens flares: chains of textured quads laid along the line from a light's
// screen position through the screen centre, taken from one sprite atlas
// ("BMP/LensFlare.bmp") in one of four preset layouts. Active lens flares
// sit in a list of at most eight that the frame draws in one pass after the
// trails.

constexpr int MAX_LENSFLARE_RENDER = 8;
constexpr int kLensFlareTypes = 4;

extern GVarInt gvR_LensFlare;

class CLensFlare {
public:
  CLensFlare() = default;
  ~CLensFlare();
  CLensFlare(const CLensFlare&) = delete;
  CLensFlare& operator=(const CLensFlare&) = delete;

  void SetPosition(float x, float y, float z) { position.Set(x, y, z); }
  // Enters or leaves the list (a full list leaves it out until it is
  // switched on again); switching on notes the engine clock.
  void SetActive(bool on);
  void Deactivate() { SetActive(false); }
  // One drawing step with the view and projection kept by the pass.
  void Draw(const Matrix4& view, const Matrix4& projection);

  unsigned char active = 0;
  int IndiceRender = -1;
  Vector3 position{0, 0, 0}; // a world point, or an offset from the camera when directional
  float scale = 1.0f;
  float intensity = 1.0f;    // factor of the sprites' alpha; at 0 or below nothing is drawn
  int type = 0;              // preset layout 0..3; others draw nothing
  float edgeBand = 0.2f;     // clip units beyond the screen edge where it fades out
  float screen[2] = {0, 0};  // clip x and y of the last step
  unsigned char directional = 0;
  float occlusionPeriod = 0; // seconds between line tests and of a full fade; 0 none
  float countdown = 0;
  float fade = 1.0f;
  unsigned char clear = 0;
  CollisionHitRef hitRef;
  uint32_t lastTime = 0;
  float visibility = 0;      // the sprites' alpha factor of the last step; 0 when nothing was drawn

private:
  void DrawSprite(float t, int sprite, float size, float r, float g, float b, float alpha);
};

void lensflares_init();
void lensflares_create_device_objects();
void lensflares_shutdown();
void lensflares_render();
// Adds a switched-on lens flare to the list or takes a switched-off one out.
void lensflares_update_registration(CLensFlare* lensflare);
int lensflares_listed();
CLensFlare* lensflares_listed_at(int index);
// Sprites drawn by the last pass.
int lensflares_last_sprites();
