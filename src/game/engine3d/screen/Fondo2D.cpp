/*
 * Keeps a single pending background request and turns it into at most one draw. A request only
 * stores the name and colour; the render call consumes it, changes the image only when the name
 * differs from the one held, and draws in the colour of that request. A frame without a request
 * draws nothing, yet the quad stays allocated for the next one.
 */
#include "game/engine3d/screen/Fondo2D.h"

#include "game/engine3d/core/EngineState.h"
#include "game/engine3d/core/RenderLog.h"
#include "game/engine3d/render/Grafico2D.h"
#include "game/engine3d/render/ScreenFunctions.h"
#include "game/engine3d/util/EngineStrings.h"

#include <strings.h>

namespace {

struct Background {
  char requested[MAX_RUTA] = "";
  D3DCOLOR requestedColor = 0x00FFFFFF;
  bool request = false;
  char current[MAX_RUTA] = "";
  D3DCOLOR currentColor = 0x00FFFFFF;
  Grafico2D* graphic = nullptr;
  int lastFrame = 0;
};
Background gBackground;

} // namespace

void fondo2d_Request(const char* name, D3DCOLOR color) {
  // A null name is stored as an empty one, which the render call takes over as "no background".
  str_copy_bounded(gBackground.requested, name ? name : "", sizeof gBackground.requested);
  gBackground.requestedColor = color;
  gBackground.request = true;
}

void fondo2d_Render() {
  if (!gBackground.request) return;
  RenderCheck(gBackground.lastFrame != EngineTime.frame, "uframe3d != frame3d");
  gBackground.lastFrame = EngineTime.frame;
  gBackground.request = false;
  gBackground.currentColor = gBackground.requestedColor;
  // The colour is taken over before this test, so a request that changes only the colour reuses
  // the loaded image.
  if (strcasecmp(gBackground.requested, gBackground.current) != 0) {
    str_copy_bounded(gBackground.current, gBackground.requested, sizeof gBackground.current);
    // The quad is kept here, so a later name only needs SetImage.
    if (!gBackground.current[0]) return;
    CEngineLog::Info("fondo2d_Render(): nuevo fondo: '%s' (frame: %d)", gBackground.current, EngineTime.frame);
    // A new name gets its own image (the quad is kept).
    if (gBackground.graphic) {
      gBackground.graphic->SetImage(gBackground.current, nullptr, GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
    } else {
      gBackground.graphic = new Grafico2D(gBackground.current, nullptr, GRF2D_VIRTUAL_POS | GRF2D_VIRTUAL_SIZE);
      gBackground.graphic->UnitSize = 1;
      gBackground.graphic->PosX = gBackground.graphic->PosY = 0;
      GetVirtualScreen(gBackground.graphic->ScaleX, gBackground.graphic->ScaleY);
    }
  }
  if (gBackground.current[0] && gBackground.graphic) {
    gBackground.graphic->Color = gBackground.currentColor;
    gBackground.graphic->Render();
  }
}

// An empty current name differs from any real one, so the next such request sets its image again.
void fondo2d_Reset() { gBackground.current[0] = 0; }

void fondo2d_Release() {
  delete gBackground.graphic;
  gBackground.graphic = nullptr;
}
