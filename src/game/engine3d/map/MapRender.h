#pragma once

// The map's per-frame draw: the camera sector, the lists of the visible
// sectors by transparency class, the stencil-pass callback and the late
// transparent lists.

#include "game/global/GVar.h"

class CMaterial;

extern GVarInt gvRenderMap, gvRenderSectors, gvMapDrawBySector, gvMapDrawSector, gvMapSortByShader, gvR_ForceLMap,
    gvShowInfoOnSectorError;
extern GVarString gvMapRenderMat, gvMapRenderMap;

// Transparency class of a list's material: 0 opaque (alpha-tested and
// decal-biased transparent surfaces too), 1 transparent drawn early with a
// depth bias, 2 the other transparent surfaces, drawn late.
int MapListClass(const CMaterial* m);

// Draws the lists of a pass kind (0 without stencil shadows, 2 and 3 the
// stencil passes): opaque lists, then `afterOpaque` when given, then the
// overlay and the early transparent lists.
void bsp_render_lists(int passKind, void (*afterOpaque)() = nullptr);
// The map inside the world's draw: its lists, then its model; `afterOpaque`
// is called once after the opaque lists (first when the map draws nothing).
void bsp_render(void (*afterOpaque)() = nullptr);
// True when every opaque-class list of the map draws opaque (see
// MaterialDrawsOpaque): after them, a pixel whose depth is still the cleared
// far plane is one they left untouched.
bool bsp_opaque_lists_cover();
// The stencil-shadow pass's world callback.
void bsp_stencil_callback();
// The late transparent lists, after the stencil shadows.
void bsp_render_late();
// The camera's sector and the visible sectors of this frame.
void bsp_update_camera_sector();
// The camera's sector, -1 without sectors.
int GetCameraSector();
// The map's debug views of the frame.
void bsp_render_debug();

// Settings of the map renderer written each frame by the engine object.
struct MapRenderSettingsData {
  int collisionDisplay = 0;
  int wireframe = 0;
  bool lightmapOnly = false;
  bool noLightmap = false;
  int floorFacesPerSquare = 80;
};
extern MapRenderSettingsData MapRenderSettings;
